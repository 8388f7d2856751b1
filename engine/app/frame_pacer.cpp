#include "engine/app/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::Clock::time_point FramePacer::NextDeadline(int fps, Clock::time_point now) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  if (fps != fps_ || next_ == Clock::time_point{}) {
    // A new rate (or the first frame) counts from now.
    fps_ = fps;
    next_ = now;
  }
  next_ += period;
  if (next_ < now - period) next_ = now;  // far behind: do not rush to catch up
  return next_;
}

void FramePacer::Wait(int fps) {
  if (fps <= 0) return;
  Clock::time_point now = Clock::now();
  Clock::time_point due = NextDeadline(fps, now);
  if (due > now) std::this_thread::sleep_until(due);
}

}  // namespace engine
