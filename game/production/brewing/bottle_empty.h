#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

// One bottle place of the crate. A bottle is at home (available, full size),
// in the pot (still available, scaled to nothing) or used up (hidden).
class BottleEmpty : public engine::Component {
 public:
  engine::Ease easeX = engine::Ease::Linear;
  engine::AnimationCurve easeY;
  float time = 0.7f;  // a flight lasts 0.7 of this

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;

  bool Available() const { return _available; }
  // Back home at full size, shown exactly when available.
  void SetAvailable(bool value);
  // Flies from home to `pos`; `callback` runs with this bottle once it is in the pot.
  void MoveToCaldron(engine::Vec2 pos, std::function<void(BottleEmpty*)> callback);
  engine::Vec2 home() const { return _position; }
  bool InPot() const;

 private:
  void MoveToPot();
  void KillFlight();

  bool _available = false;
  engine::Vec2 _position{};
  std::function<void(BottleEmpty*)> moveEvent;
  engine::TweenHandle flightX_, flightY_;
};
