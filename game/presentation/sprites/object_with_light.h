#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// Keeps an object's child light switched on only while the object's renderer
// (on the same object) is visible to a camera. The light is the direct child
// named "Light"; without one nothing is switched.
class ObjectWithLight : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _light;

  void Visit(engine::FieldVisitor& v) override { v.Field("_light", _light); }
  void Awake() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};
