#pragma once
#include "engine/anim/animator.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

// The seed bag of a garden plot: hidden from the plot's creation, shown with
// its shake and a shower of seeds for 2 s (unscaled) at each Play. Every Play
// schedules its own hiding, and none is cancelled: a second Play within 2 s
// is cut short by the first one's hiding, and hidden again 2 s after itself.
class SeedBagFX : public engine::Component {
 public:
  static constexpr float kShowSeconds = 2;  // unscaled

  engine::Ref<engine::Animator> bag;              // on the bag object
  engine::Ref<engine::ParticleSystem> seedParticles;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;

  void Play();

 private:
  void HideSeedBag();
};
