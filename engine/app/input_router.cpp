/*
 * Routes a tap through up to three stages: the canvas, then the world-tap listeners, then the
 * topmost collider, stopping once one of them takes it. The layer mask and the record of the last
 * tap live in services of the World, so each world has its own. TapWorld and WorldTapPoint share
 * the same mask and hit test, which keeps a predicted tap point in line with where a tap lands.
 * Presses, moves and releases go straight to UiInput and leave the tap record alone.
 */
#include "engine/app/input_router.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

namespace engine::input {
namespace {

// The layers that take taps, as the program set them; all until then.
struct TapLayers : WorldService {
  explicit TapLayers(World&) {}
  uint32_t mask = ~0u;
};

uint32_t TapMask(World& world) { return world.Service<TapLayers>().mask; }

// The last tap and the components that hear of taps reaching the world.
struct WorldTaps : WorldService {
  explicit WorldTaps(World&) {}
  LastTap last;
  struct Listener {
    Ref<Component> owner;
    std::function<void(Vec2)> fn;
  };
  std::vector<Listener> listeners;

  void Notify(Vec2 worldPoint) {
    // Listeners are dropped here, on the next tap after their owner is gone, so owners need not
    // unregister.
    std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
    // A listener may add another or destroy an owner: run over a copy.
    std::vector<Listener> now = listeners;
    // The owner is tested again for each listener, since an earlier one may have destroyed it. A
    // disabled owner is skipped but stays registered. Taking the tap does not stop the remaining
    // listeners.
    for (Listener& l : now)
      if (Component* c = l.owner.get(); c && c->isActiveAndEnabled()) l.fn(worldPoint);
  }
};

}  // namespace

void UseDrawOrderForTaps(World& world, uint32_t tapLayers) {
  world.Service<TapLayers>().mask = tapLayers;
  world.Service<Physics2D>().SetOrderKey([](const GameObject* obj) {
    // y is negated so the lower object wins: with equal layer and order, y = 1 gives -1 and y = 3
    // gives -3, so the first is on top.
    DrawOrder o = DrawOrderKey(obj);
    // Greater is on top: later layers and orders, then lower on the screen.
    return SortKey{static_cast<double>(o.layer), static_cast<double>(o.order), -static_cast<double>(o.y)};
  });
}

bool TapWorld(World& world, Vec2 screenPoint) {
  Camera* cam = Camera::main(world);
  if (!cam) return false;
  Vec3 p = cam->ScreenToWorldPoint(Vec3(screenPoint, 0));
  std::vector<GameObject*> hits = world.Service<Physics2D>().HitTestTap(p.xy(), TapMask(world));
  if (hits.empty()) return false;
  // A hit counts as taken whether or not a component reacts to it.
  world.SendTap(hits.front());
  return true;
}

std::optional<Vec2> WorldTapPoint(World& world, GameObject& obj) {
  Camera* cam = Camera::main(world);
  if (!cam) return std::nullopt;
  Vec2 screen = cam->WorldToScreenPoint(obj.transform().position()).xy();
  // Only a point where the tap really lands on this object counts.
  Vec3 back = cam->ScreenToWorldPoint(Vec3(screen, 0));
  // Runs the same test as a real tap, so an object covered by another, or on a layer outside the
  // mask, gives no point.
  std::vector<GameObject*> hits = world.Service<Physics2D>().HitTestTap(back.xy(), TapMask(world));
  if (hits.empty() || hits.front() != &obj) return std::nullopt;
  return screen;
}

bool Tap(World& world, Vec2 screenPoint) {
  WorldTaps& taps = world.Service<WorldTaps>();
  // The record is reset before delivery, so listeners can read this tap through LastTapOf and an
  // earlier TakeTap does not block it. Taps the canvas takes are counted too.
  taps.last.screenPoint = screenPoint;
  taps.last.reachedWorld = false;
  taps.last.taken = false;
  ++taps.last.count;
  if (world.Service<UiInput>().Tap(screenPoint).target) return true;
  taps.last.reachedWorld = true;
  if (!taps.listeners.empty())
    if (Camera* cam = Camera::main(world)) taps.Notify(cam->ScreenToWorldPoint(Vec3(screenPoint, 0)).xy());
  if (taps.last.taken) return true;
  return TapWorld(world, screenPoint);
}

const LastTap& LastTapOf(World& world) { return world.Service<WorldTaps>().last; }

std::optional<Vec3> LastTapWorldPoint(World& world, float z) {
  const LastTap& last = LastTapOf(world);
  Camera* cam = Camera::main(world);
  if (last.count == 0 || !cam) return std::nullopt;
  // Projects with the camera as it stands now, so the result can change after the tap if the
  // camera moves.
  Vec3 p = cam->ScreenToWorldPoint(Vec3(last.screenPoint, 0));
  p.z = z;
  return p;
}

void TakeTap(World& world) { world.Service<WorldTaps>().last.taken = true; }

void OnWorldTap(World& world, Component* owner, std::function<void(Vec2)> fn) {
  // An empty function would throw when called, so it is never stored.
  if (!owner || !fn) return;
  world.Service<WorldTaps>().listeners.push_back({Ref<Component>(owner), std::move(fn)});
}

void PointerDown(World& world, Vec2 screenPoint, int64_t id) { world.Service<UiInput>().PointerDown(screenPoint, id); }
void PointerMove(World& world, Vec2 screenPoint, int64_t id) { world.Service<UiInput>().PointerMove(screenPoint, id); }
void PointerUp(World& world, Vec2 screenPoint, int64_t id) { world.Service<UiInput>().PointerUp(screenPoint, id); }

std::optional<Vec2> TapPoint(World& world, GameObject& obj) {
  if (std::optional<Vec2> p = ScreenPositionOf(&obj)) return p;
  return WorldTapPoint(world, obj);
}

}  // namespace engine::input
