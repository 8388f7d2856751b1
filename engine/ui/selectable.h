#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class Image;
class RectTransform;

// Base of the canvas controls. The target graphic (the Image of the same
// object when `targetGraphic` is unset) is tinted by the control's state:
// `normalColor`, `pressedColor` while the pointer holds it, `disabledColor`
// when the control or a CanvasGroup above it is not interactable. The tint
// multiplies the graphic's own colour.
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Image> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Image* graphic() const;
  // Interactable itself and under every CanvasGroup above it.
  bool IsInteractable() const;

 protected:
  void VisitSelectable(FieldVisitor& v);
};

// Runs `onClick` when tapped (pressed and released over it) while interactable.
class Button : public Selectable {
 public:
  Event onClick;

  void Visit(FieldVisitor& v) override;
};

// Lets at most one of its toggles be on; with `allowSwitchOff` all may be off.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void Visit(FieldVisitor& v) override;
};

// An on/off switch: a tap flips `isOn`; `graphic` (a check mark) is enabled
// exactly while on. `onValueChanged` runs on every change, and bindings
// without an argument of their own receive the new value (a bool).
class Toggle : public Selectable {
 public:
  bool isOn = false;
  Ref<Image> graphic;
  Ref<ToggleGroup> group;
  Event onValueChanged;

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // What a tap does: flips, unless the group must keep this one on.
  void OnPressed();
  // Shows the check mark as `isOn` says (also run every layout).
  void SyncGraphic();
};

// A value between `minValue` and `maxValue` (whole numbers when
// `wholeNumbers`), shown by stretching `fillRect` from the left to the value
// and placing `handleRect` at it (their anchors are set), left to right.
// Pressing sets the value under the pointer, dragging follows it.
// `onValueChanged` runs on each change; bindings without an argument of
// their own receive the new value (a number).
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event onValueChanged;

  void Visit(FieldVisitor& v) override;
  void Methods(MethodTable& m) override;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  // Sets the value under a screen point (pixels, y up), as a press or drag does.
  void SetFromScreenPoint(Vec2 screenPx);
  // Sets the anchors of the fill and the handle from the value (also run every layout).
  void SyncVisuals();

 private:
  float Clean(float v) const;
};

}  // namespace engine
