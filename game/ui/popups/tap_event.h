#pragma once
#include "engine/scene/component.h"

// Runs its bindings when its object is tapped in the world (through its collider).
class TapEvent : public engine::Component {
 public:
  engine::Event onTap;

  void Visit(engine::FieldVisitor& v) override { v.Field("onTap", onTap); }
  void OnTap() override { onTap.Invoke(); }
};
