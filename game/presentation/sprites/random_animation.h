#pragma once
#include "engine/anim/animator.h"
#include "engine/scene/component.h"

// Starts the animator on the same object at a random point of its current
// state, so that copies of an animated decoration do not move in step.
// Without an animator it does nothing.
class RandomAnimation : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;

  void Visit(engine::FieldVisitor& v) override { v.Field("anim", anim); }
  void Awake() override;
};
