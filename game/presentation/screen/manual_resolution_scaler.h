#pragma once
#include <array>

#include "engine/scene/component.h"
#include "game/presentation/screen/frame_rate_bands.h"

// Sets the resolution the game renders at by the frame rate, averaged over
// about a second: half the display's size below 30 frames a second, 3/4
// below 60, else the full size. Always from the display's own size; the
// resolution is set only when the choice changes.
class ManualResolutionScaler : public engine::Component {
 public:
  static constexpr std::array<float, 2> kThresholds{30, 60};

  void Update() override;
  int band() const { return band_; }
  // The resolution of `band` for a display of w x h pixels.
  static void SizeFor(int band, int w, int h, int* outW, int* outH);

 private:
  AveragedFrameRate rate_;
  int band_ = 2;
};
