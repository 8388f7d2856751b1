#pragma once
#include "engine/scene/component.h"

class Witch;

// Holds the store's one witch ("Witches") and dresses her at start-up.
class WitchManager : public engine::Component {
 public:
  engine::Ref<Witch> middleWitch;

  void Visit(engine::FieldVisitor& v) override;
  void Init();
};
