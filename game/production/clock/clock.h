#pragma once
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

// A time of day as the wall clock reads it.
struct ClockTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (60 on a leap second)
};

// The device's local time now.
ClockTime DeviceLocalTime();

// The store's wall clock: minute and hour hands at the device's local time,
// moved on every full minute.
class Clock : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hand1;  // minute hand, pivot at the clock's centre
  engine::Ref<engine::GameObject> hand2;  // hour hand
  ClockTime date;                         // the time of the last update

  // Where the time comes from; the device's clock unless replaced (tests).
  static inline std::function<ClockTime()> timeSource = DeviceLocalTime;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;

  void checkClock();

  // Hand angles in degrees about z, clockwise from twelve (negative).
  static float MinuteAngle(const ClockTime& t);
  static float HourAngle(const ClockTime& t);
  // Seconds until the next full minute.
  static float SecondsToNextMinute(const ClockTime& t);

  const engine::TweenHandle& nextTick() const { return next_; }

 private:
  engine::TweenHandle next_;
};
