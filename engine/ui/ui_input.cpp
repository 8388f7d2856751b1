/*
 * Finds the canvas element under a point and lets it react. HitTest refreshes the layout, takes
 * the topmost element that accepts the point and climbs from it to the nearest enabled control.
 * Tap acts on that result at once, while the pointer calls remember one pressing pointer and use
 * it to drag a slider. TapCanvasPath sends an element's screen position through Tap and logs why
 * it was not reached.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_pointers.h"

namespace engine {

namespace {

bool TakesPress(const UiNode& n, Vec2 p) {
  if (!n.blocksRaycasts) return false;
  // Tested before the rectangle, so a blocker needs neither a RectTransform nor a Graphic and
  // ignores the point.
  if (n.object->FirstComponentOf<InputBlocker>([](InputBlocker* b) { return b->enabled(); })) return true;
  if (!n.rect) return false;
  return n.object->FirstComponentOf<Graphic>([&](Graphic* g) {
    if (!g->enabled() || !g->raycastTarget) return false;
    // The clip is compared in screen pixels, while the rectangle below is tested in the element's
    // own space, which keeps turned and scaled elements exact.
    if (g->maskable && n.clipped && !n.clip.Contains(p)) return false;
    return n.rect->rect().Contains(n.toScreen.Inverse().Apply(p));
  }) != nullptr;
}

Selectable* EnabledControl(const GameObject* obj) {
  return obj->FirstComponentOf<Selectable>([](Selectable* s) { return s->enabled(); });
}

bool IsInside(const GameObject* obj, const GameObject* ancestor) {
  for (const GameObject* g = obj; g; g = g->transform().parent())
    if (g == ancestor) return true;
  return false;
}

}  // namespace

UiHit UiInput::HitTest(Vec2 p) {
  UiSystem& ui = world_.Service<UiSystem>();
  ui.Layout();
  const auto& nodes = ui.nodes();
  for (size_t i = nodes.size(); i-- > 0;) {
    if (!TakesPress(nodes[i], p)) continue;
    UiHit hit;
    hit.target = nodes[i].object;
    hit.receiver = hit.target;
    // Starts with the target's own group state and is replaced by the control's if one is found,
    // since the control is what would react.
    bool groupsAllow = nodes[i].interactable;
    for (int k = static_cast<int>(i); k >= 0; k = nodes[static_cast<size_t>(k)].parent) {
      if (Selectable* s = EnabledControl(nodes[static_cast<size_t>(k)].object)) {
        hit.receiver = nodes[static_cast<size_t>(k)].object;
        hit.control = s;
        groupsAllow = nodes[static_cast<size_t>(k)].interactable;
        break;
      }
    }
    // A control that may not react is still returned with its target, so the caller sees the point
    // as taken.
    hit.interactable = groupsAllow && (!hit.control || hit.control->interactable);
    return hit;
  }
  return {};
}

UiHit UiInput::Tap(Vec2 p) {
  UiHit hit = HitTest(p);
  if (!hit.target) return hit;
  if (!hit.interactable) return hit;
  // Taken before any handler runs. If onClick destroys the control, control.get() is null and the
  // casts below simply fail.
  Ref<GameObject> target(hit.target), receiver(hit.receiver);
  Ref<Selectable> control(hit.control);
  if (auto* button = dynamic_cast<Button*>(hit.control)) button->onClick.Invoke();
  if (auto* toggle = dynamic_cast<Toggle*>(control.get())) toggle->OnPressed();
  if (auto* slider = dynamic_cast<Slider*>(control.get())) slider->SetFromScreenPoint(p);
  if (GameObject* r = receiver.get()) world_.SendTap(r);
  // A handler may have destroyed what was hit at once: report only what is still there.
  hit.target = target.get();
  hit.receiver = receiver.get();
  hit.control = control.get();
  return hit;
}

bool UiInput::PointerDown(Vec2 p, int64_t id) {
  UiHit hit = HitTest(p);
  // Reported before the early return, so WorldPointers hears of extra fingers too.
  world_.Service<WorldPointers>().Press(id, p, hit.target != nullptr);
  if (down_) return hit.target != nullptr;  // another finger holds the canvas
  down_ = true;
  pressId_ = id;
  pressControl_.Reset(hit.control);
  pressInteractable_ = hit.interactable;
  if (hit.interactable)
    if (auto* slider = dynamic_cast<Slider*>(hit.control)) slider->SetFromScreenPoint(p);
  return hit.target != nullptr;
}

void UiInput::PointerMove(Vec2 p, int64_t id) {
  world_.Service<WorldPointers>().Move(id, p);
  if (!down_ || id != pressId_ || !pressInteractable_) return;
  if (auto* slider = dynamic_cast<Slider*>(pressControl_.get())) slider->SetFromScreenPoint(p);
}

void UiInput::PointerUp(Vec2 p, int64_t id) {
  // A last move first, so a held slider ends at the release point even if no move was reported
  // there.
  PointerMove(p, id);
  world_.Service<WorldPointers>().Release(id, p);
  // The release of another finger must not let go of the held control.
  if (!down_ || id != pressId_) return;
  down_ = false;
  pressControl_.Reset();
  pressInteractable_ = false;
}

Selectable* UiInput::pressed() const { return down_ ? pressControl_.get() : nullptr; }

bool TapCanvasPath(World& world, const std::string& path) {
  GameObject* obj = world.Find(path);
  if (!obj) {
    LogWarning("tap: no object \"" + path + "\"");
    return false;
  }
  std::optional<Vec2> at = ScreenPositionOf(obj);
  if (!at) {
    LogWarning("tap: \"" + path + "\" is not an active canvas element");
    return false;
  }
  UiHit hit = world.Service<UiInput>().Tap(*at);
  if (!hit.target) {
    LogWarning("tap: nothing on the canvas takes taps at the centre of \"" + path + "\"");
    return false;
  }
  if (IsInside(hit.target, obj) || hit.receiver == obj) return true;
  LogWarning("tap: \"" + path + "\" is covered by \"" + hit.target->Path() + "\"");
  return false;
}

}  // namespace engine
