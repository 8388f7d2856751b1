#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class Owl;

// The owl in flight: out of the store into the sky when a boost starts, and
// back to its perch when it ends. Hidden while the owl sits on its perch.
class OwlFly : public engine::Component {
 public:
  // Where the flight out ends, where the way back starts, and how long that takes.
  static constexpr engine::Vec2 kOutTo{-8.0f, 22.8f};
  static constexpr engine::Vec3 kAway{10.0f, 22.0f, 0.0f};
  static constexpr float kComeTime = 10.0f;

  // Scene data.
  engine::AnimationCurve easeX;              // horizontal easing of the flight out
  engine::Ease easeY = engine::Ease::Linear; // vertical easing of the flight out
  float flyTime = 2.5f;                      // seconds of the flight out
  engine::Ref<engine::ParticleSystem> papers;  // papers that fly as the owl leaves
  engine::Ref<Owl> owl;                        // the perch

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  bool IsReady() const { return ready; }
  void FlyOut();
  void ComeIn();

  engine::Vec2 homePosition() const { return oriPosition; }
  bool isFlying() const;

 private:
  void flyOutCompleted();
  void comeCompleted();
  // Each flight ends whatever the other one still has running.
  void KillFlights();
  void PlayFlap();
  void PlaySound(const char* name);

  engine::Ref<engine::Animator> animator;
  engine::Vec2 oriPosition{};
  bool ready = true;
  engine::TweenHandle twX, twY;   // the flight out, one tween per axis
  engine::TweenHandle twCome;     // the way back
  engine::TweenHandle flySound;   // the wing beats a second into the flight out
};
