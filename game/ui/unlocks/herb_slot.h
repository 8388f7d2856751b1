#pragma once
#include <string>

#include "game/ui/unlocks/unlock_slot.h"

class HerbBox;

// One herb kind of the herb list: its picture and unlock price.
class HerbSlot : public UnlockSlot {
 public:
  engine::Ref<engine::Image> image;
  HerbBox* herbBox = nullptr;
  std::string herbName;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void SetHerb(const std::string& name, int value);
  void SelectSlot();
};
