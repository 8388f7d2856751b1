#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

// Runs its bindings for every tap that reaches the world (no canvas element
// took it) inside the world rectangle from `areaMin` to `areaMax`, whatever collider lies under it;
// the tapped object still gets its own tap.
class WorldTapEvent : public engine::Component {
 public:
  engine::Vec2 areaMin{-14, -4}, areaMax{14, 14};  // the world rectangle's corners
  engine::Event onTap;

  void Visit(engine::FieldVisitor& v) override {
    v.Field("areaMin", areaMin);
    v.Field("areaMax", areaMax);
    v.Field("onTap", onTap);
  }
  void Start() override;
};
