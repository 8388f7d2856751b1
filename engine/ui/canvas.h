#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// The root of a screen-space canvas tree, drawn over the world after every
// world pass. Canvases are drawn by `sortingOrder` (higher in front; equal
// orders in hierarchy order); inside a canvas, elements are drawn in hierarchy
// order, each after its parent and its earlier siblings, so the last sibling
// is in front. A Canvas below another Canvas is not a root of its own: it is
// drawn as part of the outer tree, and its sorting order is not read.
//
// Layout places the canvas object itself: its Transform's local position is
// the screen centre (pixels, y up from the bottom edge) and its local scale is
// the canvas scale (screen pixels per canvas unit); its rectangle covers the
// screen. Canvas units per screen pixel are therefore 1 / transform x scale.
class Canvas : public Component {
 public:
  int sortingOrder = 0;

  void Visit(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Screen pixels per canvas unit after the last layout (1 before it).
  float scaleFactor() const { return scale_; }

 private:
  friend class UiSystem;
  float scale_ = 1;
};

// Scales a canvas with the screen: the canvas is laid out as if the screen
// were `referenceResolution` canvas units, matched on the width
// (`matchWidthOrHeight` 0), the height (1) or between the two (blended in log
// space, so a screen twice as wide and half as tall at 0.5 keeps scale 1).
// Sits on the Canvas object; without one a canvas unit is one screen pixel.
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;

  void Visit(FieldVisitor& v) override;

  // Screen pixels per canvas unit for a screen of w x h pixels.
  float ScaleFor(int screenWidth, int screenHeight) const;
};

// Fades and gates a whole sub-tree: `alpha` multiplies the alpha of every
// graphic below (nested groups multiply); with `interactable` false no control
// below reacts (taps on them are still swallowed); with `blocksRaycasts` false
// taps go through the sub-tree to whatever lies beneath.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Visit(FieldVisitor& v) override;
};

// Clips the children of its object to its rectangle, both for drawing and for
// taps; nested masks intersect. The clip is the screen-aligned bounding box of
// the rectangle (a rotated mask clips to its bounds). With `showMaskGraphic`
// false the object's own Image is not drawn (it still takes taps).
class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  void Visit(FieldVisitor& v) override;
};

// While active, swallows every tap on the screen below it in the draw order,
// whatever its rectangle: elements drawn after it still take their taps.
class InputBlocker : public Component {
 public:
  void Visit(FieldVisitor& v) override {}
};

}  // namespace engine
