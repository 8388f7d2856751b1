#include <gtest/gtest.h>

#include <chrono>

#include "engine/app/frame_pacer.h"

using engine::FramePacer;
using namespace std::chrono;

// Deadlines on a made-up clock: no sleeping, no wall-clock figures.
TEST(FramePacerTest, DeadlinesAdvanceByExactPeriodsAndALateFrameStartsAfresh) {
  FramePacer pacer;
  const FramePacer::Clock::time_point t0{seconds(100)};
  const auto period = duration_cast<FramePacer::Clock::duration>(duration<double>(1.0 / 60));

  // Frames that finish early all sleep to the next whole period: 60 of them
  // take one second from the first, exactly.
  FramePacer::Clock::time_point due = t0;
  for (int i = 0; i < 60; ++i) due = pacer.NextDeadline(60, t0 + milliseconds(i / 4));
  EXPECT_LE(abs(due - (t0 + seconds(1))), microseconds(1));

  // A frame a little late keeps the schedule (the next deadline is not pushed back).
  FramePacer::Clock::time_point late = due + milliseconds(5);
  EXPECT_EQ(pacer.NextDeadline(60, late), due + period);

  // Far behind (a long stall): no burst of frames to catch up.
  FramePacer::Clock::time_point stall = due + seconds(2);
  EXPECT_EQ(pacer.NextDeadline(60, stall), stall);
  EXPECT_EQ(pacer.NextDeadline(60, stall), stall + period);

  // Another rate counts from now.
  EXPECT_EQ(pacer.NextDeadline(20, stall), stall + duration_cast<FramePacer::Clock::duration>(duration<double>(0.05)));
}
