#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// Frame timing as components see it. Scaled time stops when timeScale is 0;
// unscaled time always runs (pause saves, title checks and the like use it).
class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Starts a frame that lasted `unscaledDt` seconds of real (or stepped) time.
  void BeginFrame(float unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  float timeScale_ = 1;
  uint64_t frameCount_ = 0;
  int targetFrameRate_ = 60;
};

// Where frame durations come from: the wall clock in a window, fixed steps headless.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Duration of the frame that just ended, in seconds.
  virtual float NextDelta() = 0;
};

// Fixed steps, so headless runs and tests are exact and fast.
class SteppedClock : public FrameClock {
 public:
  explicit SteppedClock(float step = 1.0f / 60.0f) : step_(step) {}
  float NextDelta() override { return step_; }
  float step() const { return step_; }

 private:
  float step_;
};

// Wall clock; long stalls (a debugger, a dragged window) count as at most maxDelta.
class RealClock : public FrameClock {
 public:
  explicit RealClock(float maxDelta = 0.1f) : maxDelta_(maxDelta), last_(std::chrono::steady_clock::now()) {}
  float NextDelta() override {
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt > maxDelta_ ? maxDelta_ : dt;
  }

 private:
  float maxDelta_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
