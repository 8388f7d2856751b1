#include "engine/app/input_router.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

namespace engine::input {
namespace {
constexpr uint32_t kTapMask = ~(1u << kIgnoreTapsLayer);
}

void UseDrawOrderForTaps(World& world) {
  world.Service<UiInput>().SetWorldTapHandler([&world](Vec2 screenPx) {
    int h = world.Service<RenderSettings>().screenHeight();
    return TapWorld(world, ScreenToSdl(screenPx, h), h);
  });
  world.Service<Physics2D>().SetOrderKey([](const GameObject* obj) {
    DrawOrder o = DrawOrderKey(obj);
    // Greater is on top: later layers and orders, then lower on the screen.
    return SortKey{static_cast<double>(o.layer), static_cast<double>(o.order), -static_cast<double>(o.y)};
  });
}

bool TapWorld(World& world, Vec2 sdlPixel, int screenHeight) {
  Camera* cam = Camera::main(world);
  if (!cam) return false;
  Vec3 p = cam->ScreenToWorldPoint(Vec3(SdlToScreen(sdlPixel, screenHeight), 0));
  std::vector<GameObject*> hits = world.Service<Physics2D>().HitTestTap(p.xy(), kTapMask);
  if (hits.empty()) return false;
  world.SendTap(hits.front());
  return true;
}

std::optional<Vec2> WorldTapPoint(World& world, GameObject& obj, int screenWidth, int screenHeight) {
  Camera* cam = Camera::main(world);
  if (!cam) return std::nullopt;
  Vec2 sdl = ScreenToSdl(cam->WorldToScreenPoint(obj.transform().position()).xy(), screenHeight);
  // Only a point where the tap really lands on this object counts.
  Vec3 back = cam->ScreenToWorldPoint(Vec3(SdlToScreen(sdl, screenHeight), 0));
  std::vector<GameObject*> hits = world.Service<Physics2D>().HitTestTap(back.xy(), kTapMask);
  if (hits.empty() || hits.front() != &obj) return std::nullopt;
  return sdl;
}

bool Tap(World& world, Vec2 sdlPixel, int screenHeight) {
  UiHit hit = world.Service<UiInput>().Tap(SdlToScreen(sdlPixel, screenHeight));
  return hit.taken();
}

void PointerDown(World& world, Vec2 sdlPixel, int screenHeight, int64_t id) {
  world.Service<UiInput>().PointerDown(SdlToScreen(sdlPixel, screenHeight), id);
}
void PointerMove(World& world, Vec2 sdlPixel, int screenHeight, int64_t id) {
  world.Service<UiInput>().PointerMove(SdlToScreen(sdlPixel, screenHeight), id);
}
void PointerUp(World& world, Vec2 sdlPixel, int screenHeight, int64_t id) {
  world.Service<UiInput>().PointerUp(SdlToScreen(sdlPixel, screenHeight), id);
}

std::optional<Vec2> TapPoint(World& world, GameObject& obj, int screenWidth, int screenHeight) {
  if (std::optional<Vec2> p = ScreenPositionOf(&obj)) return ScreenToSdl(*p, screenHeight);
  return WorldTapPoint(world, obj, screenWidth, screenHeight);
}

}  // namespace engine::input
