/*
 * Changes the state of the canvas controls and shows it through other components: a toggle enables
 * or disables its graphic, a slider moves anchors that layout later turns into rectangles. A
 * setter stores the new state, then updates the visuals, then invokes the event, so handlers read
 * finished state. The WithoutNotify setters stop before the event.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

// ---------------------------------------------------------------- Selectable

void Selectable::VisitSelectable(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

Image* Selectable::graphic() const {
  if (Image* g = targetGraphic.get()) return g;
  // A reference that is set but no longer resolves gives no graphic; the object's own Image stands
  // in only when none was set.
  return targetGraphic.IsSet() ? nullptr : GetComponent<Image>();
}

bool Selectable::IsInteractable() const {
  if (!interactable || !gameObject()) return false;
  // The walk starts at the control's own object, so a CanvasGroup beside it counts too. Disabled
  // groups are ignored.
  for (const GameObject* g = gameObject(); g; g = g->transform().parent())
    if (g->FirstComponentOf<CanvasGroup>([](CanvasGroup* cg) { return cg->enabled() && !cg->interactable; }))
      return false;
  return true;
}

// ---------------------------------------------------------------- Button

void Button::Visit(FieldVisitor& v) {
  VisitSelectable(v);
  v.Field("onClick", onClick);
}

// ---------------------------------------------------------------- Toggle

void ToggleGroup::Visit(FieldVisitor& v) { v.Field("allowSwitchOff", allowSwitchOff); }

void Toggle::Visit(FieldVisitor& v) {
  VisitSelectable(v);
  v.Field("isOn", isOn);
  v.Field("graphic", graphic);
  v.Field("group", group);
  v.Field("onValueChanged", onValueChanged);
}

void Toggle::OnEnable() { SyncGraphic(); }

void Toggle::SyncGraphic() {
  if (Image* g = graphic.get())
    if (g->enabled() != isOn) g->SetEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  SyncGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // Held as Refs because a handler run below may destroy a toggle that is still waiting for its
  // turn.
  std::vector<Ref<Toggle>> switchedOff;
  if (on)
    if (ToggleGroup* grp = group.get())
      for (Toggle* t : world().FindComponents<Toggle>())
        if (t != this && t->group.get() == grp && t->isOn) {
          // Switched off silently first, so no handler runs while two toggles of the group are on;
          // the events follow once every state is set.
          t->SetIsOnWithoutNotify(false);
          switchedOff.push_back(t);
        }
  SetIsOnWithoutNotify(on);
  for (auto& t : switchedOff)
    if (Toggle* o = t.get()) o->onValueChanged.InvokeWith(false);
  onValueChanged.InvokeWith(on);
}

void Toggle::OnPressed() {
  if (isOn) {
    ToggleGroup* grp = group.get();
    if (grp && !grp->allowSwitchOff) return;  // a group keeps one switch on
    SetIsOn(false);
  } else {
    SetIsOn(true);
  }
}

// ---------------------------------------------------------------- Slider

void Slider::Visit(FieldVisitor& v) {
  VisitSelectable(v);
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("value", value);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  v.Field("onValueChanged", onValueChanged);
}

void Slider::Methods(MethodTable& m) {
  m.AddWithArg("SetValue", [this](const Json& a) {
    if (a.is_number()) SetValue(a.get<float>());
  });
}

float Slider::Clean(float v) const {
  // The limits may be given in reverse, and std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN and both infinities become the low end.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clean(v);
  SyncVisuals();
}

void Slider::SetValue(float v) {
  float nv = Clean(v);
  // The compare uses the stored value as it is: with range 0 to 1 and a stored 5, SetValue(5)
  // cleans to 1, stores it and notifies.
  if (nv == value) return;
  value = nv;
  SyncVisuals();
  onValueChanged.InvokeWith(value);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also works reversed: min 10, max 0, value 2.5 gives -7.5 / -10 = 0.75.
  return Clamp01((Clean(value) - minValue) / (maxValue - minValue));
}

void Slider::SetFromScreenPoint(Vec2 screenPx) {
  // The track is the parent of the handle (or of the fill): the area they move in.
  GameObject* track = nullptr;
  if (RectTransform* h = handleRect.get()) track = h->gameObject()->transform().parent();
  if (!track)
    if (RectTransform* f = fillRect.get()) track = f->gameObject()->transform().parent();
  if (!track) track = gameObject();
  UiSystem& ui = world().Service<UiSystem>();
  const UiNode* node = ui.NodeOf(track);
  RectTransform* rt = track->GetComponent<RectTransform>();
  if (!node || !rt) return;
  Vec2 local = node->toScreen.Inverse().Apply(screenPx);
  // The rectangle is relative to the pivot: a 200 wide track with a centred pivot starts at -100,
  // so local x 50 gives 0.75.
  Rect r = rt->rect();
  if (r.w <= 0) return;
  float t = Clamp01((local.x - r.x) / r.w);
  SetValue(Lerp(minValue, maxValue, t));
}

void Slider::SyncVisuals() {
  float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = t;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin.x = t;
    h->anchorMax.x = t;
  }
}

}  // namespace engine
