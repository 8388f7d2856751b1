#pragma once
#include <array>

#include "engine/scene/component.h"
#include "game/presentation/screen/frame_rate_bands.h"

// Scales the render buffer of the world by the frame rate, averaged over
// about a second: 0.75 x 0.75 below 30 frames a second, 0.9 x 0.9 below 50,
// else full size. The scale is set only when the choice changes.
class DynamicResolutionScaler : public engine::Component {
 public:
  static constexpr std::array<float, 2> kThresholds{30, 50};
  static constexpr std::array<float, 3> kFactors{0.75f, 0.9f, 1.0f};

  void Start() override;
  void Update() override;
  float factor() const { return kFactors[static_cast<size_t>(band_)]; }

 private:
  AveragedFrameRate rate_;
  int band_ = 2;
};
