#pragma once
#include "engine/scene/component.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

// Keeps a sprite of the demo scene alive: an endless bob up and down and a
// gentle scale pulse, both from scene data. The tweens die with the object.
class DemoBob : public engine::Component {
 public:
  float bobHeight = 0.2f;  // world units above the resting place
  float bobTime = 1;       // seconds up (and as long down)
  float pulseScale = 1.05f;
  float pulseTime = 0.8f;
  engine::Ease ease = engine::Ease::InOutSine;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  engine::TweenHandle bob_, pulse_;
};

void RegisterDemoComponents(engine::ComponentRegistry& registry);
