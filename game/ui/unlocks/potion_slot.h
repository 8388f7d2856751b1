#pragma once
#include <string>

#include "game/ui/unlocks/unlock_slot.h"

class PotionBox;

// One recipe of the recipe list: its two herbs, the potion and its price.
class PotionSlot : public UnlockSlot {
 public:
  engine::Ref<engine::Image> herb1;
  engine::Ref<engine::Image> herb2;
  engine::Ref<engine::Image> image;
  PotionBox* potionBox = nullptr;
  std::string potionName;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void SetPotion(const std::string& herb1Name, const std::string& herb2Name, const std::string& potionName, int price);
  void SelectSlot();
};
