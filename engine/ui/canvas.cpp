/*
 * Connects canvases to the world's UI service and works out their scale. Enabling a canvas
 * registers it with the service and disabling removes it, while ScaleFor turns a screen size into
 * pixels per canvas unit.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Visit(FieldVisitor& v) { v.Field("sortingOrder", sortingOrder); }

void Canvas::Awake() { world().Service<UiSystem>(); }
void Canvas::OnEnable() { world().Service<UiSystem>().AddCanvas(this); }
void Canvas::OnDisable() {
  // Unlike OnEnable, this tolerates a null service and then skips the removal.
  if (auto* ui = world().FindService<UiSystem>()) ui->RemoveCanvas(this);
}

void CanvasScaler::Visit(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  // The negated comparisons also reject NaN, so the divisions and logarithms below get positive
  // sizes.
  if (screenWidth <= 0 || screenHeight <= 0 || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
  float match = Clamp01(matchWidthOrHeight);
  // Blending the two ratios in log space keeps the result symmetric: halving
  // the width and doubling the height at 0.5 leaves the scale unchanged.
  float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs 1 and 0 blend to 0.5,
  // giving about 1.41.
  return std::exp2(Lerp(logW, logH, match));
}

void CanvasGroup::Visit(FieldVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
}

void Mask::Visit(FieldVisitor& v) { v.Field("showMaskGraphic", showMaskGraphic); }

}  // namespace engine
