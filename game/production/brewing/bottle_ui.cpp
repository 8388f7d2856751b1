/*
 * Sells new bottles and refills for the crate against the balance in the save record. Show works
 * out both prices and the state of the buttons, then opens the popup. BuyUpgradeBottle and Refill
 * work their price out again from the save record before they charge, since the balance or the
 * number of bottles may have changed meanwhile. A tapped refill passes the check in FillBottles
 * first, while AutoFillBottles goes straight to Refill.
 */
#include "game/production/brewing/bottle_ui.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include <algorithm>

#include "game/presentation/sound/sound_manager.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/device_number.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void BottleUI::Visit(FieldVisitor& v) {
  VisitPopup(v);
  v.Field("upgradeButton", upgradeButton);
  v.Field("bottle", bottle);
  v.Field("fillButton", fillButton);
  v.Field("fillText", fillText);
  v.Field("bottlePriceText", bottlePriceText);
  v.Field("fillPriceText", fillPriceText);
  v.Field("noti", noti);
  v.Field("bottlePrice", bottlePrice);
  v.Field("fillPrice", fillPrice);
}

void BottleUI::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("BuyUpgradeBottle", [this] { BuyUpgradeBottle(); });
  m.Add("FillBottles", [this] { FillBottles(); });
  m.Add("Hide", [this] { Hide(); });
}

// The crate set in the scene wins; the game manager's crate is the fallback. The result can be
// null, so callers test it.
BottleCrate* BottleUI::Crate() {
  if (BottleCrate* c = bottle.get()) return c;
  return GameManager::Ins ? GameManager::Ins->bottleCrate.get() : nullptr;
}

bool BottleUI::CanAddBottle(int owned) {
  // The crate's places bound the offer as much as the price list does.
  BottleCrate* c = Crate();
  // With 20 places in the crate, an owner of 19 is offered one more bottle and an owner of 20 is
  // not. Without a crate the limit is kMaxBottles.
  int places = c ? std::min(c->slotCount(), kMaxBottles) : kMaxBottles;
  return owned < places;
}

void BottleUI::Show() {
  if (TutorialRuns() || !save) return;
  const int n = save->data.bottleNum;
  const int money = save->data.money;
  if (Button* up = upgradeButton.get()) {
    bool offered = CanAddBottle(n);
    up->gameObject()->SetActive(offered);
    if (offered) {
      // The price follows the bottles owned before the purchase: 150 at 10, 300 at 11.
      bottlePrice = BottlePrice(n);
      if (Text* t = bottlePriceText.get()) t->text = DeviceN0(world(), bottlePrice);
      up->interactable = money >= bottlePrice;
      if (GameObject* b = noti.get()) b->SetActive(money >= bottlePrice);
    }
  }
  fillPrice = kFillPricePerBottle * n;
  if (Text* t = fillPriceText.get()) t->text = DeviceN0(world(), fillPrice);
  // A refill is offered only when no bottle is left; without a crate the button keeps its state.
  if (Button* f = fillButton.get())
    if (BottleCrate* c = Crate()) f->interactable = c->NumAvailableBottles() == 0;
  CheckText();
  Open();
}

void BottleUI::BuyUpgradeBottle() {
  CacheRefs();
  if (!save) return;
  const int n = save->data.bottleNum;
  if (!CanAddBottle(n)) return;
  // The price of the bottle bought now, against the balance now.
  bottlePrice = BottlePrice(n);
  if (save->data.money < bottlePrice) {
    if (gm && gm->ui && gm->ui->alertBox) gm->ui->alertBox->NotEnoughMoney();
    return;
  }
  if (gm && gm->ui && gm->ui->money) gm->ui->money->AddMoney(-bottlePrice);
  if (BottleCrate* c = Crate()) c->UpgradeBottle();
  PlayUiSound("purchase");
  Hide();
}

void BottleUI::FillBottles() {
  // A tap that reaches a refill button left usable while bottles came back
  // would pay for bottles already standing ready.
  BottleCrate* c = Crate();
  // While a refill runs this test lets the tap through, and Refill turns it away itself.
  if (c && !c->refilling() && c->NumAvailableBottles() > 0) return;
  Refill();
}

void BottleUI::AutoFillBottles() { Refill(); }

void BottleUI::Refill() {
  CacheRefs();
  BottleCrate* c = Crate();
  // One refill at a time: a second request inside the refill's short window
  // would charge for bottles that are already being filled.
  if (!c || c->refilling()) return;
  // Worked out here because an automatic refill can come without Show having run; 10 bottles cost
  // 40.
  if (save) fillPrice = kFillPricePerBottle * save->data.bottleNum;
  if (gm && gm->ui && gm->ui->money) gm->ui->money->AddMoney(-fillPrice);
  c->FillBottles();
  PlayUiSound("purchase");
  Hide();
}

void BottleUI::EnableFillButton() {
  if (Button* b = fillButton.get()) b->interactable = true;
}

void BottleUI::CheckText() {
  CacheRefs();
  if (LanguageSelector* t = fillText.get()) t->SetText(save && save->lang == "TH" ? "เติม\nขวดยา" : "fill bottles");
}
