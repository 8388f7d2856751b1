#pragma once
#include <array>
#include <cstddef>

// The frame rate averaged over about a second of scaled time. Frames of no
// time (a time scale of 0, a pause) are skipped, so they neither divide by
// zero nor count as an infinitely fast frame.
class AveragedFrameRate {
 public:
  static constexpr float kWindowSeconds = 1.0f;

  // Adds one frame; true when a new average is ready (about once a second).
  bool Add(float deltaTime);
  float rate() const { return rate_; }

 private:
  float seconds_ = 0;
  int frames_ = 0;
  float rate_ = 0;
};

// Picks a band of frame rates with hysteresis. `thresholds` rise from the
// first band (slowest) to the last (fastest): band i holds the rates from
// thresholds[i-1] up to thresholds[i]. A rate leaves the current band
// downwards only when it is below 90% of the band's lower threshold, and
// upwards only when it reaches 95% of the next threshold, so a rate that
// straddles a threshold does not flip the choice. The fastest band is the start.
template <std::size_t N>
int PickRateBand(const std::array<float, N>& thresholds, int current, float rate) {
  int band = current;
  while (band > 0 && rate < thresholds[band - 1] * 0.9f) --band;
  while (band < static_cast<int>(N) && rate >= thresholds[band] * 0.95f) ++band;
  return band;
}
