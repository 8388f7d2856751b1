#include "game/production/clock/clock.h"

#include <ctime>

#include "engine/scene/world.h"

using namespace engine;

ClockTime DeviceLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

void Clock::Visit(FieldVisitor& v) {
  v.Field("hand1", hand1);
  v.Field("hand2", hand2);
  v.Field("hour", date.hour);
  v.Field("minute", date.minute);
  v.Field("second", date.second);
}

void Clock::Awake() { checkClock(); }

// Real division throughout: whole-number division would park the minute hand
// on twelve for the whole hour and the hour hand on the full hour.
float Clock::MinuteAngle(const ClockTime& t) { return t.minute / 60.0f * -360.0f; }
float Clock::HourAngle(const ClockTime& t) { return (t.minute / 60.0f + t.hour) / -12.0f * 360.0f; }

float Clock::SecondsToNextMinute(const ClockTime& t) {
  // At least a second: a leap second (60) would otherwise ask again at once,
  // frame after frame, until it passed.
  return static_cast<float>(t.second < 59 ? 60 - t.second : 1);
}

void Clock::checkClock() {
  date = timeSource ? timeSource() : DeviceLocalTime();
  if (GameObject* m = hand1.get()) m->transform().SetLocalRotation(MinuteAngle(date));
  if (GameObject* h = hand2.get()) h->transform().SetLocalRotation(HourAngle(date));
  // Unscaled, so the clock keeps time through a pause save; bound to the
  // clock, so it ends with the scene that holds it.
  next_.Kill();  // one chain of ticks, however often it is asked
  next_ = Tweens(world()).DelayedCall(SecondsToNextMinute(date), [this] { checkClock(); }, true, this);
}
