#pragma once
#include <algorithm>
#include <vector>

#include "game/ui/unlocks/unlock_box.h"

class Caldron;
class PotionSlot;

// The recipe unlock list: every recipe of the cauldron in unlock order, sold
// one at a time from 225 coins up; a badge tells that the next one is
// affordable. The record's `methLV` is the number of recipes owned.
class PotionBox : public UnlockBox {
 public:
  int priceMultiply = 225;
  engine::Ref<Caldron> caldron;
  engine::Ref<engine::GameObject> noti;
  std::vector<PotionSlot*> slots;
  int index = -1;
  PotionSlot* currentSlot = nullptr;
  PotionSlot* preSlot = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show();
  void SelectSlot(PotionSlot* slot);
  void CheckAvailableBuy();
  bool AllUnlocked();

  // Recipe `i` (0-based) costs priceMultiply x (i - 2). The first three come
  // with a new game; a record owning fewer never gets coins for them.
  int PriceOf(int i) const { return std::max(0, priceMultiply * (i - 2)); }

 private:
  void BuyItem(PotionSlot* slot);
};
