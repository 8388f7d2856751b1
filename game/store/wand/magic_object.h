#pragma once
#include "engine/scene/component.h"

class MagicFX;

// The bolt's moving child with its trigger hit box: a demon it touches takes
// the hit and ends the bolt's flight.
class MagicObject : public engine::Component {
 public:
  engine::Ref<MagicFX> fx;

  void Visit(engine::FieldVisitor& v) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
