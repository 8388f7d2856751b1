/*
 * Gathers frames until their time fills the window, then publishes frames per second and starts an
 * empty window.
 */
#include "game/presentation/screen/frame_rate_bands.h"

bool AveragedFrameRate::Add(float deltaTime) {
  // Written as a negated test so that a NaN time is skipped too.
  if (!(deltaTime > 0)) return false;
  seconds_ += deltaTime;
  ++frames_;
  if (seconds_ < kWindowSeconds) return false;
  // Divides by the time really gathered, which may exceed the window: 31 frames in 1.03 s give
  // about 30.1.
  rate_ = static_cast<float>(frames_) / seconds_;
  seconds_ = 0;
  frames_ = 0;
  return true;
}
