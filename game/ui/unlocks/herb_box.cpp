/*
 * Sells herb kinds one at a time for each garden bed, using a single set of slots that is marked
 * afresh when another bed is shown. Init builds the slots and has to run before the first Show,
 * because Show marks them only when the bed changes. A tap goes from the slot to SelectSlot, then
 * through the confirm box to BuyItem, which charges, writes the save record and puts the next kind
 * on sale. The record is the source of truth; slot states, index and preSlot are derived from it
 * for the bed in plotIndex.
 */
#include "game/ui/unlocks/herb_box.h"

#include <algorithm>

#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/unlocks/herb_slot.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/plant_manager.h"

using namespace engine;

namespace {
constexpr int kNewGameUnlocked = 1;  // kinds 0 and 1
}

void HerbBox::Visit(FieldVisitor& v) {
  VisitBox(v);
  v.Field("index", index);
  v.Field("plotIndex", plotIndex);
}

void HerbBox::Methods(MethodTable& m) {
  // An argument that is not an integer opens bed 0.
  m.AddWithArg("Show", [this](const Json& a) { Show(a.is_number_integer() ? a.get<int>() : 0); });
  m.Add("Hide", [this] { Hide(); });
}

const std::vector<HerbItemData>& HerbBox::Herbs() {
  // Gives callers a valid reference to an empty list while neither the plant manager nor a loaded
  // database is there.
  static const std::vector<HerbItemData> none;
  CacheRefs();
  if (gm && gm->plant) return gm->plant->herb();
  return gm && gm->db && gm->db->ok() ? gm->db->catalogue().herbs : none;
}

// With a record of {3}, bed 0 gives 3 and bed 1, which has no entry, gives 1. Without a save, or
// for a negative bed, the result is -1: no kind is owned.
int HerbBox::UnlockedOn(int bed) {
  CacheRefs();
  if (!save || bed < 0) return -1;
  const auto& unlocked = save->data.unlock_herb;
  return bed < static_cast<int>(unlocked.size()) ? unlocked[static_cast<size_t>(bed)] : kNewGameUnlocked;
}

void HerbBox::Init() {
  CacheRefs();
  const auto& herbs = Herbs();
  for (size_t i = 0; i < herbs.size(); ++i) {
    HerbSlot* slot = MakeSlot<HerbSlot>(static_cast<int>(i));
    if (!slot) return;
    slot->herbBox = this;
    // Equal to the slot's position in `slots`; OfferNext steps through the vector by this number.
    slot->index = static_cast<int>(i);
    slot->SetHerb(herbs[i].name, herbs[i].value);
    slots.push_back(slot);
  }
}

void HerbBox::Show(int bed) {
  if (bed != plotIndex) {
    plotIndex = bed;
    CheckUnlockSlots();
  }
  OpenPanel("Herbal", "พืชสมุนไพร");
}

// With five kinds and 1 as the highest unlocked, slots 0 and 1 become owned, slot 2 goes on sale
// (index 2) and slots 3 and 4 are locked. With 4 as the highest, index stays -1 and preSlot null.
void HerbBox::CheckUnlockSlots() {
  const int a = UnlockedOn(plotIndex);
  index = -1;
  preSlot = nullptr;
  for (HerbSlot* slot : slots) {
    if (slot->index <= a) {
      slot->Unlocked();
    } else if (index == -1) {
      index = slot->index;
      preSlot = slot;
      slot->PreLocked();
    } else {
      slot->Locked();
    }
  }
}

void HerbBox::SelectSlot(HerbSlot* slot) {
  if (!slot) return;
  // A second tap on the slot on sale must pass, so the player can be asked again after declining.
  if (currentSlot == slot && slot->status != UnlockSlot::kPreLocked) return;
  currentSlot = slot;
  if (slot->status != UnlockSlot::kPreLocked) return;
  CacheRefs();
  UIManager* ui = gm ? gm->ui : nullptr;
  if (!save || !ui) return;
  if (save->data.money < slot->price) {
    if (ui->alertBox) ui->alertBox->NotEnoughMoney();
  } else if (ui->confirmBox) {
    // The question is about this herb on this bed, whatever happens while it is open.
    const int bed = plotIndex;
    ui->confirmBox->UnlockHerb([this, slot, bed] { BuyItem(slot, bed); });
  }
}

void HerbBox::BuyItem(HerbSlot* slot, int bed) {
  // The answer comes later than the tap, so everything is checked again: the list may show another
  // bed by now, or the slot may already be bought.
  if (!slot || bed != plotIndex || slot != preSlot || slot->status != UnlockSlot::kPreLocked || bed < 0) return;
  if (!Pay(slot->price)) return;
  slot->Unlocked();
  // Pay has returned true, which it does only with a save present, so `save` can be used here.
  auto& unlocked = save->data.unlock_herb;
  // A short record gets the other beds' entries as a new game has them.
  while (static_cast<int>(unlocked.size()) <= bed) unlocked.push_back(kNewGameUnlocked);
  // Buying kind 2 on bed 1 with an empty record first pads it to {1, 1}, then makes it {1, 2}.
  unlocked[static_cast<size_t>(bed)] = slot->index;
  Reveal(slot->herbName);
  currentSlot = nullptr;
  preSlot = OfferNext(slots, index);
  PlayUiSound("purchase");
  if (gm && gm->plant)
    if (HerbUI* popup = gm->plant->herbUI.get()) popup->CheckAvailableBuy();
}

// Works from the record instead of the slots, so it can answer for a bed that is not shown. Coins
// equal to the price are enough.
bool HerbBox::CheckPreSlotCanBuy(int bed) {
  const auto& herbs = Herbs();
  const int next = UnlockedOn(bed) + 1;
  // Every herb owned (or a record beyond the list): nothing is on sale.
  if (next < 0 || next >= static_cast<int>(herbs.size()) || !save) return false;
  return save->data.money >= herbs[static_cast<size_t>(next)].value;
}

bool HerbBox::AllUnlocked() {
  CacheRefs();
  if (!save) return false;
  // Taken from the slots built, so Init has to run first. With five slots, {4, 4} passes and {4,
  // 3} does not.
  const int last = static_cast<int>(slots.size()) - 1;
  const auto& unlocked = save->data.unlock_herb;
  if (unlocked.size() < static_cast<size_t>(kBeds)) return false;
  return unlocked[0] >= last && unlocked[1] >= last;
}
