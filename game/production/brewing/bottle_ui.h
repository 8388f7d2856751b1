#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
}

class BottleCrate;

// The money side of the bottle crate: refills charge 4 coins per owned
// bottle. The cauldron refills through it when a brew finds no bottle.
class BottleUI : public engine::Component {
 public:
  static constexpr int kFillPricePerBottle = 4;

  engine::Ref<BottleCrate> crate;
  engine::Ref<engine::Button> fillButton;
  int fillPrice = 0;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // Charges the refill (no balance check: the balance may go below zero) and refills.
  void FillBottles();
  // The refill a brew with no bottle asks for.
  void AutoFillBottles();
  void EnableFillButton();
};
