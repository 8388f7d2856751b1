#pragma once
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

// Destroys its object delayTime seconds (unscaled) after the component
// starts. Disabling it cancels the removal for good: enabled again, it does
// not start over, and the object stays until something else removes it.
class Remover : public engine::Component {
 public:
  float delayTime = 2;
  engine::TweenHandle tw;  // the pending removal; empty when none

  void Visit(engine::FieldVisitor& v) override { v.Field("delayTime", delayTime); }
  void Start() override;
  void OnDisable() override;
};
