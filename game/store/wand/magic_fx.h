#pragma once
#include "engine/pool/object_pool.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

class GameManager;
class MagicObject;

// A magic bolt from the object factory's pool: flies 30 units along its up
// axis in `speed` seconds, swaying sideways by `curveX`, and goes back to the
// pool at the end of its flight or at its first hit, once.
class MagicFX : public engine::Component, public engine::IPoolable {
 public:
  GameManager* gm = nullptr;
  engine::Ref<MagicObject> tf;  // the moving child with the hit box
  engine::AnimationCurve curveX = engine::AnimationCurve::EaseInOut();
  engine::AnimationCurve curveY = engine::AnimationCurve::Linear();
  float speed = 3;
  engine::TweenHandle tw1, tw2;

  void Visit(engine::FieldVisitor& v) override;
  void OnDespawn() override {
    KillFlight();
    flying_ = false;
  }
  void OnDestroy() override { KillFlight(); }

  void Move();
  // Ends the flight; only the first call of a flight returns the bolt.
  void moveComplete();
  bool flying() const { return flying_; }

 private:
  void KillFlight();
  bool flying_ = false;
};
