/*
 * Sells the cauldron's recipes strictly in order, with the number owned, methLV, as the only saved
 * progress. Init builds and marks the slots once; after that BuyItem alone moves the sale forward,
 * and it refreshes the badge that CheckAvailableBuy controls.
 */
#include "game/ui/unlocks/potion_box.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/unlocks/potion_slot.h"

using namespace engine;

void PotionBox::Visit(FieldVisitor& v) {
  VisitBox(v);
  v.Field("priceMultiply", priceMultiply);
  v.Field("caldron", caldron);
  v.Field("noti", noti);
  v.Field("index", index);
}

void PotionBox::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("Hide", [this] { Hide(); });
}

void PotionBox::Awake() {
  // The base hides the panel; the badge then stays off until CheckAvailableBuy first finds the
  // next recipe affordable.
  UnlockBox::Awake();
  if (GameObject* b = noti.get()) b->SetActive(false);
}

void PotionBox::Init() {
  CacheRefs();
  // A cauldron set on the component wins over the game manager's.
  Caldron* c = caldron ? caldron.get() : (gm ? gm->caldron.get() : nullptr);
  if (!c || !save) return;
  const std::vector<RecipeData>& recipes = c->Recipes();
  for (size_t i = 0; i < recipes.size(); ++i) {
    const int at = static_cast<int>(i);
    PotionSlot* slot = MakeSlot<PotionSlot>(at);
    if (!slot) return;
    const RecipeData& r = recipes[i];
    slot->potionBox = this;
    slot->index = at;
    slot->SetPotion(r.ingredients.size() > 0 ? r.ingredients[0] : "", r.ingredients.size() > 1 ? r.ingredients[1] : "",
                    r.potionName, PriceOf(at));
    // With methLV 3, recipes 0 to 2 are owned, recipe 3 goes on sale at 225 x (3 - 2) = 225 and
    // recipe 4 is locked at 450. A null preSlot means that no slot is on sale yet.
    if (at < save->data.methLV) {
      slot->Unlocked();
    } else if (!preSlot) {
      index = at;
      preSlot = slot;
      slot->PreLocked();
    } else {
      slot->Locked();
    }
    slots.push_back(slot);
  }
}

void PotionBox::Show() { OpenPanel("~ Potion ~", "~ ยา ~"); }

void PotionBox::SelectSlot(PotionSlot* slot) {
  if (!slot || slot->status != UnlockSlot::kPreLocked) return;
  CacheRefs();
  currentSlot = slot;
  UIManager* ui = gm ? gm->ui : nullptr;
  if (!save || !ui) return;
  if (save->data.money < slot->price) {
    if (ui->alertBox) ui->alertBox->NotEnoughMoney();
  } else if (ui->confirmBox) {
    // The question is about this slot, whatever is tapped while it is open.
    ui->confirmBox->UnlockPotion([this, slot] { BuyItem(slot); });
  }
}

void PotionBox::BuyItem(PotionSlot* slot) {
  // Rejects a late or repeated answer: once a slot is bought, preSlot has moved on and the status
  // is no longer PreLocked.
  if (!slot || slot != preSlot || slot->status != UnlockSlot::kPreLocked) return;
  if (!Pay(slot->price)) return;
  slot->Unlocked();
  // Turns a 0-based index into a count: buying recipe 3 makes four owned.
  save->data.methLV = slot->index + 1;
  Reveal(slot->potionName);
  currentSlot = nullptr;
  preSlot = OfferNext(slots, index);
  // Has to follow OfferNext, since the badge depends on the price of the new preSlot; with none
  // left it goes off.
  CheckAvailableBuy();
  PlayUiSound("purchase");
}

void PotionBox::CheckAvailableBuy() {
  CacheRefs();
  if (GameObject* b = noti.get()) b->SetActive(preSlot && save && save->data.money >= preSlot->price);
}

bool PotionBox::AllUnlocked() {
  CacheRefs();
  return save && save->data.methLV >= static_cast<int>(slots.size());
}
