#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

// Keeps a full-screen canvas rectangle clear of the screen's cut-outs: the
// rectangle shrinks to the safe area the platform reports, and three lists of
// its children are corrected: rectangles that keep covering the whole screen,
// and bottom-anchored rectangles moved down by the bottom or by the top inset.
//
// The safe area is in screen pixels; the rectangles are in canvas units, so
// the insets are divided by the canvas scale. The fitting runs when the
// component starts and again whenever the screen size, the safe area, the
// resolution or the canvas scale changes. An empty safe area (a platform
// that reports none) changes nothing.
class UISafeArea : public engine::Component {
 public:
  std::vector<engine::Ref<engine::RectTransform>> fullRectTransform;
  std::vector<engine::Ref<engine::RectTransform>> buttomRectTransform;
  std::vector<engine::Ref<engine::RectTransform>> buttomRalateTopTransform;

  // What one fitting writes, in canvas units.
  struct Fit {
    engine::Vec2 ownMin, ownMax;    // the own rectangle's lower-left and upper-right offsets
    engine::Vec2 fullMin, fullMax;  // the same for each full-screen rectangle
    engine::Vec2 bottomPos;         // anchored position of each bottom rectangle
    engine::Vec2 topPos;            // anchored position of each rectangle moved by the top inset
  };
  // `safe` in screen pixels (origin bottom-left) on a W x H screen, drawn at
  // `pixelsPerUnit` screen pixels per canvas unit.
  static Fit Compute(const engine::Rect& safe, float W, float H, float pixelsPerUnit);
  // Lower-left and upper-right offsets of a rectangle from its anchors' span.
  static void SetOffsets(engine::RectTransform& rt, engine::Vec2 min, engine::Vec2 max);
  static engine::Vec2 OffsetMin(const engine::RectTransform& rt);
  static engine::Vec2 OffsetMax(const engine::RectTransform& rt);

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  void CheckUI();
  float PixelsPerUnit() const;

  engine::Ref<engine::CanvasScaler> scaler_;  // of the canvas above, found when started
  unsigned seenChanges_ = ~0u;
  float seenScale_ = -1;
};
