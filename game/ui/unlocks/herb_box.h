#pragma once
#include <vector>

#include "game/core/data/data_assets.h"
#include "game/ui/unlocks/unlock_box.h"

class HerbSlot;

// The herb unlock list of one garden bed: every herb kind in order, sold one
// at a time per bed. The record's `unlock_herb` holds, per bed, the highest
// kind unlocked there; the same slots are marked again for the other bed.
class HerbBox : public UnlockBox {
 public:
  static constexpr int kBeds = 2;

  std::vector<HerbSlot*> slots;
  int index = -1;      // kind on sale next on the bed shown; -1 when it has every herb
  int plotIndex = -1;  // bed the slots are marked for
  HerbSlot* currentSlot = nullptr;
  HerbSlot* preSlot = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Init();
  void Show(int bed);
  void SelectSlot(HerbSlot* slot);
  bool CheckPreSlotCanBuy(int bed);
  bool AllUnlocked();

  // The herb kinds in kind order.
  const std::vector<HerbItemData>& Herbs();
  // Highest kind unlocked on `bed` (a new game's 1 when the record has no entry).
  int UnlockedOn(int bed);

 private:
  void CheckUnlockSlots();
  void BuyItem(HerbSlot* slot, int bed);
};
