#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// The rectangle of a canvas element, placed relative to its parent's rectangle.
//
// Canvas units, y up. The anchors are fractions of the parent's rectangle
// (0,0 its bottom-left, 1,1 its top-right); equal anchors pin the element to
// one point of the parent, spread anchors stretch it with the parent. The
// element's size is the anchors' span plus `sizeDelta`; its pivot (a fraction
// of its own rectangle) sits `anchoredPosition` away from the point the pivot
// would take inside the anchors' span.
//
// Layout (once per frame, and on ForceLayout) writes the pivot's place into the
// object's Transform local position, so the Transform's scale and rotation turn
// and scale the element about its pivot (a box opening by tweening its vertical
// scale). A move of the Transform made since the last layout (a tween, game
// code) is taken into `anchoredPosition` instead of being lost.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  void Visit(FieldVisitor& v) override;

  // The last laid-out rectangle in the element's own space: x, y relative to the pivot.
  Rect rect() const { return rect_; }
  Vec2 size() const { return {rect_.w, rect_.h}; }
  bool laidOut() const { return laidOut_; }
  // How many times layout has computed the rectangle: it does so only when
  // the size, anchors, pivot, position, the parent's rectangle or the screen changed.
  uint64_t layoutCount() const { return layouts_; }

 private:
  friend class UiSystem;
  Rect rect_{};
  bool laidOut_ = false;
  Vec2 lastLayoutPos_{};
  // What the last layout was computed from.
  Rect lastParentRect_{};
  Vec2 lastAnchorMin_{}, lastAnchorMax_{}, lastPivot_{}, lastAnchoredPosition_{}, lastSizeDelta_{};
  uint64_t layouts_ = 0;
};

}  // namespace engine
