// The store's wall clock: hand angles and the minute ticks, with the time injected.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/production/clock/clock.h"

namespace {

// Gives the clock a settable time and counts how often it is read, which lets the tests see a tick
// even when the hands would not move.
struct ClockFixture : ::testing::Test {
  void SetUp() override {
    // timeSource is static and this lambda holds a pointer to the fixture. TearDown has to put the
    // device time back, or later clocks would call into a destroyed object.
    Clock::timeSource = [this] {
      ++reads;
      return now;
    };
  }
  void TearDown() override { Clock::timeSource = DeviceLocalTime; }

  // Both hands must be attached before checkClock runs, because that call turns them to the
  // current time and schedules the first tick.
  Clock* MakeClock(engine::World& world) {
    engine::GameObject* face = world.CreateObject("Clock");
    auto* clock = face->AddComponent<Clock>();
    clock->hand1.Reset(world.CreateObject("Minute", face));
    clock->hand2.Reset(world.CreateObject("Hour", face));
    clock->checkClock();
    return clock;
  }
  static void Step(engine::World& world, double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses no
    // frame: 14.9 seconds become 894 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Step(1.0f / 60.0f);
  }

  ClockTime now{15, 30, 45};
  int reads = 0;
};

}  // namespace

TEST(ClockHands, AnglesAtGivenTimes) {
  struct Case {
    ClockTime t;
    float minute, hour, wait;
  };
  // For 15:30:45 the minute hand stands at -(30 * 6) = -180, the hour hand at -(15 * 30 + 30 *
  // 0.5) = -465, and 60 - 45 = 15 seconds remain.
  const Case cases[] = {
      {{15, 30, 45}, -180, -465, 15},  // the same as -105: half past three
      {{0, 0, 0}, 0, 0, 60},
      {{6, 15, 59}, -90, -187.5f, 1},
      {{12, 59, 30}, -354, -389.5f, 30},  // whole-number division would leave the minute hand on twelve
      {{23, 1, 60}, -6, -690.5f, 1},      // a leap second still waits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t.hour << ":" << c.t.minute << ":" << c.t.second);
    EXPECT_FLOAT_EQ(Clock::MinuteAngle(c.t), c.minute);
    EXPECT_FLOAT_EQ(Clock::HourAngle(c.t), c.hour);
    EXPECT_FLOAT_EQ(Clock::SecondsToNextMinute(c.t), c.wait);
  }
}

TEST_F(ClockFixture, SetsItsHandsAndTicksOnTheFullMinuteOnUnscaledTime) {
  engine::World world;
  Clock* clock = MakeClock(world);
  EXPECT_FLOAT_EQ(clock->hand1->transform().localRotation(), -180);
  EXPECT_FLOAT_EQ(clock->hand2->transform().localRotation(), -465);
  EXPECT_EQ(clock->date.second, 45);

  world.time().SetTimeScale(0);  // a pause save does not stop the clock
  // Set before stepping, as the tick reads the time when it fires. That tick is due after 15
  // seconds, between the 14.9 and 15.1 checked below.
  now = {15, 31, 0};
  int before = reads;
  Step(world, 14.9);
  EXPECT_EQ(reads, before);
  Step(world, 0.2);
  EXPECT_EQ(reads, before + 1);
  EXPECT_FLOAT_EQ(clock->hand1->transform().localRotation(), -186);
  EXPECT_NEAR(clock->hand2->transform().localRotation(), -465.5f, 1e-3);
  EXPECT_TRUE(clock->nextTick().IsActive());
}

TEST_F(ClockFixture, StopsTickingWithItsObject) {
  engine::World world;
  Clock* clock = MakeClock(world);
  // The handle is copied first because the clock must not be touched once its object is destroyed.
  engine::TweenHandle tick = clock->nextTick();
  world.Destroy(clock->gameObject());
  world.Step(1.0f / 60.0f);
  EXPECT_FALSE(tick.IsActive());
  int before = reads;
  // Longer than a full minute, so a tick that survived would have shown itself by now.
  Step(world, 61);
  EXPECT_EQ(reads, before);
}
