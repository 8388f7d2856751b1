/*
 * Feeds each frame's time into an average and, when a new average moves to another band, resizes
 * the render buffer by that band's factor.
 */
#include "game/presentation/screen/dynamic_resolution_scaler.h"

#include "engine/render/render_settings.h"
#include "engine/scene/world.h"

using namespace engine;

void DynamicResolutionScaler::Start() {
  band_ = 2;
  world().Service<RenderSettings>().SetRenderScale(1, 1);
}

void DynamicResolutionScaler::Update() {
  if (!rate_.Add(time().deltaTime())) return;
  // The bands have slack, so the current one counts: from full size, 46 frames a second changes
  // nothing (the limit is 45), while 40 drops to 0.9.
  int band = PickRateBand(kThresholds, band_, rate_.rate());
  if (band == band_) return;
  // Must come before the next line, since factor() reads `band_`.
  band_ = band;
  world().Service<RenderSettings>().SetRenderScale(factor(), factor());
}
