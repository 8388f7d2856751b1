/*
 * Turns the platform's safe area into offsets for the component's own rectangle and its three
 * lists. Compute does the arithmetic without touching the scene, and CheckUI gathers the inputs
 * and writes the results. LateUpdate polls the device's change counter and the canvas scale, and
 * calls CheckUI again only when one differs from what the last fitting saw.
 */
#include "game/presentation/screen/ui_safe_area.h"

#include "engine/platform/device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

void UISafeArea::Visit(FieldVisitor& v) {
  v.Field("fullRectTransform", fullRectTransform);
  v.Field("buttomRectTransform", buttomRectTransform);
  v.Field("buttomRalateTopTransform", buttomRalateTopTransform);
}

UISafeArea::Fit UISafeArea::Compute(const Rect& safe, float W, float H, float pixelsPerUnit) {
  // A scale of zero or less would break the division, so pixels then count as units.
  float k = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
  float x = safe.x, y = safe.y, w = safe.w, h = safe.h;
  // Example: a 1000 x 2000 screen at 2 pixels per unit, safe area y = 60, h = 1840. The insets are
  // 30 units below and 50 above, so ownMin.y = 30, ownMax.y = -50, fullMin.y = -30, fullMax.y =
  // 50, topPos.y = -50 and bottomPos.y = -30. The full offsets negate the own ones, which cancels
  // the parent's shrinking.
  Fit f;
  f.ownMin = Vec2{x, y} * k;
  f.ownMax = Vec2{x + w - W, y + h - H} * k;
  f.fullMin = Vec2{-x, -y} * k;
  f.fullMax = Vec2{W - (x + w), H - (y + h)} * k;
  f.topPos = Vec2{0, (y + h - H) * k};
  f.bottomPos = Vec2{0, -y * k};
  return f;
}

Vec2 UISafeArea::OffsetMin(const RectTransform& rt) {
  return {rt.anchoredPosition.x - rt.sizeDelta.x * rt.pivot.x, rt.anchoredPosition.y - rt.sizeDelta.y * rt.pivot.y};
}

Vec2 UISafeArea::OffsetMax(const RectTransform& rt) {
  return {rt.anchoredPosition.x + rt.sizeDelta.x * (1 - rt.pivot.x),
          rt.anchoredPosition.y + rt.sizeDelta.y * (1 - rt.pivot.y)};
}

void UISafeArea::SetOffsets(RectTransform& rt, Vec2 min, Vec2 max) {
  // The size must be written first, because the position below is worked out from it and the
  // pivot.
  rt.sizeDelta = {max.x - min.x, max.y - min.y};
  rt.anchoredPosition = {min.x + rt.sizeDelta.x * rt.pivot.x, min.y + rt.sizeDelta.y * rt.pivot.y};
}

void UISafeArea::Start() {
  // The search begins at the parent and stops at the nearest scaler.
  for (GameObject* g = transform().parent(); g && !scaler_; g = g->transform().parent())
    scaler_ = g->GetComponent<CanvasScaler>();
  CheckUI();
}

void UISafeArea::LateUpdate() {
  const DeviceInfo* device = world().FindService<DeviceInfo>();
  if (!device) return;
  if (device->changes() == seenChanges_ && PixelsPerUnit() == seenScale_) return;
  CheckUI();
}

float UISafeArea::PixelsPerUnit() const {
  const DeviceInfo* device = world().FindService<DeviceInfo>();
  const CanvasScaler* cs = scaler_.get();
  if (!cs || !device) return 1;
  return cs->ScaleFor(device->screenWidth(), device->screenHeight());
}

void UISafeArea::CheckUI() {
  DeviceInfo& device = world().Service<DeviceInfo>();
  // Both values are recorded before the empty-area test, so an empty area is not tried again each
  // frame, only after the next change.
  seenChanges_ = device.changes();
  seenScale_ = PixelsPerUnit();
  Rect safe = device.SafeArea();
  if (safe.w <= 0 || safe.h <= 0) return;
  Fit f = Compute(safe, static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight()), seenScale_);
  if (RectTransform* own = GetComponent<RectTransform>()) SetOffsets(*own, f.ownMin, f.ownMax);
  for (auto& r : fullRectTransform)
    if (RectTransform* rt = r.get()) SetOffsets(*rt, f.fullMin, f.fullMax);
  for (auto& r : buttomRalateTopTransform)
    if (RectTransform* rt = r.get()) rt->anchoredPosition = f.topPos;
  for (auto& r : buttomRectTransform)
    if (RectTransform* rt = r.get()) rt->anchoredPosition = f.bottomPos;
}
