/*
 * Feeds each frame's time into a running average and, whenever that yields a reading, picks a band
 * from the rate and a render size from the band.
 */
#include "game/presentation/screen/manual_resolution_scaler.h"

#include "engine/platform/device.h"
#include "engine/scene/world.h"

using namespace engine;

void ManualResolutionScaler::SizeFor(int band, int w, int h, int* outW, int* outH) {
  // Integer division drops fractions: band 1 on a 1125 x 2436 display gives 843 x 1827.
  if (band <= 0) {
    *outW = w / 2, *outH = h / 2;
  } else if (band == 1) {
    *outW = (w * 3) / 4, *outH = (h * 3) / 4;
  } else {
    *outW = w, *outH = h;
  }
}

void ManualResolutionScaler::Update() {
  if (!rate_.Add(time().deltaTime())) return;
  int band = PickRateBand(kThresholds, band_, rate_.rate());
  if (band == band_) return;
  band_ = band;
  DeviceInfo& device = world().Service<DeviceInfo>();
  int w = 0, h = 0;
  SizeFor(band_, device.displayWidth(), device.displayHeight(), &w, &h);
  device.SetResolution(w, h, true);
}
