/*
 * Registers a world tap handler at Start that invokes onTap for points inside the rectangle, edges
 * included.
 */
#include "game/ui/popups/world_tap_event.h"

#include "engine/app/input_router.h"

void WorldTapEvent::Start() {
  engine::input::OnWorldTap(world(), this, [this](engine::Vec2 p) {
    if (p.x >= areaMin.x && p.x <= areaMax.x && p.y >= areaMin.y && p.y <= areaMax.y) onTap.Invoke();
  });
}
