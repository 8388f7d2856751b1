#pragma once
#include <chrono>

namespace engine {

// Holds a loop to a frame rate. Deadlines advance by exact periods, so the
// average rate is the target (not the 61-62 fps of sleeping whole
// milliseconds), and the sleep lasts to the microsecond. A frame that runs
// late by more than a period starts the schedule anew instead of rushing the
// following frames to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Sleeps until the next frame of a loop at `fps` frames a second is due.
  void Wait(int fps);
  // The deadline the next Wait sleeps to, for a rate (tests).
  Clock::time_point NextDeadline(int fps, Clock::time_point now);

 private:
  Clock::time_point next_{};
  int fps_ = 0;
};

}  // namespace engine
