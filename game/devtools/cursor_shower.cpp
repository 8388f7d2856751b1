/*
 * Start decides whether the component runs at all; after that, Update moves the object and swaps
 * the sprite on press and release. `image` may be unset: the object then still follows the
 * pointer.
 */
#include "game/devtools/cursor_shower.h"

#include "engine/platform/input_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/world_pointers.h"
#include "game/devtools/capture_folder.h"

using namespace engine;

void CursorShower::Visit(FieldVisitor& v) {
  v.Field("finger", finger);
  v.Field("press", press);
  v.Field("image", image);
}

void CursorShower::Start() {
  if (!DevelopmentRun(world())) {
    if (Image* img = image.get()) img->gameObject()->SetActive(false);
    // Stops Update as well, so the hidden picture is not moved or changed.
    SetEnabled(false);
    return;
  }
  if (Image* img = image.get()) img->sprite = finger;
}

void CursorShower::Update() {
  const InputState& input = world().Service<InputState>();
  // Until a pointer position is known the object stays where the scene put it. Its own z is kept.
  if (input.pointerKnown()) {
    Vec2 p = input.pointerPosition();
    transform().SetPosition({p.x, p.y, transform().position().z});
  }
  Image* img = image.get();
  if (!img) return;
  const WorldPointers::Primary& pointer = world().Service<WorldPointers>().primary();
  if (pointer.pressedThisFrame)
    img->sprite = press;
  else if (pointer.releasedThisFrame)
    img->sprite = finger;
}
