/*
 * Moves one bottle between its home place and the cauldron. The available flag and the scale
 * together give its state: a flight ends by shrinking the bottle to nothing while it stays
 * available, which is what InPot tests. SetAvailable stops all movement and puts the bottle back
 * home, shown or hidden.
 */
#include "game/production/brewing/bottle_empty.h"

#include "engine/scene/game_object.h"

using namespace engine;

void BottleEmpty::Visit(FieldVisitor& v) {
  v.Field("easeX", easeX);
  v.Field("easeY", easeY);
  v.Field("time", time);
  v.Field("_available", _available);
}

void BottleEmpty::Awake() {
  Vec3 p = transform().position();
  // Taken once, before any flight; every later return goes to this point.
  _position = {p.x, p.y};
}

// Only the x scale tells: a bottle popping in starts with y at 0 but x at 1.
bool BottleEmpty::InPot() const { return _available && transform().localScale().x == 0; }

void BottleEmpty::KillFlight() {
  flightX_.Kill();
  flightY_.Kill();
}

void BottleEmpty::SetAvailable(bool value) {
  // A refill or a used-up bottle ends whatever flight or pop-in it was in.
  KillFlight();
  Tweens(world()).KillTweens(gameObject());
  _available = value;
  transform().SetLocalScale({1, 1, 1});
  transform().SetPosition({_position.x, _position.y, transform().position().z});
  gameObject()->SetActive(value);
}

void BottleEmpty::MoveToCaldron(Vec2 pos, std::function<void(BottleEmpty*)> callback) {
  moveEvent = std::move(callback);
  KillFlight();
  transform().SetPosition({_position.x, _position.y, transform().position().z});
  float d = time * 0.7f;
  flightX_ = TweenMoveX(gameObject(), pos.x, d).SetEase(easeX);
  flightY_ = TweenMoveY(gameObject(), pos.y, d);
  if (!easeY.empty()) flightY_.SetCurve(easeY);
  // Both tweens last equally long, so the vertical one alone reports the arrival.
  flightY_.OnComplete([this] { MoveToPot(); });
}

void BottleEmpty::MoveToPot() {
  transform().SetLocalScale({0, 0, 1});
  // Moved out before the call, so a flight started inside the callback can store its own without
  // losing it.
  auto ev = std::move(moveEvent);
  moveEvent = nullptr;
  if (ev) ev(this);
}
