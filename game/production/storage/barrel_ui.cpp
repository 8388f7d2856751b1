/*
 * Sells the storage barrels one at a time. Progress is the saved storageUpgrade count, which
 * indexes both the price list and the barrel objects. Init restores the bought barrels, Show
 * refreshes the price and the button before opening, and BuyUpgradeBarrel charges, raises the
 * count and has the storage panel add slots. CheckAvailableBuy compares money with the cached
 * price, so Init must have set that price first.
 */
#include "game/production/storage/barrel_ui.h"

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/device_number.h"

using namespace engine;

namespace {
constexpr float kGrowSeconds = 0.5f;
}

void BarrelUI::Visit(FieldVisitor& v) {
  VisitPopup(v);
  v.Field("upgradeButton", upgradeButton);
  v.Field("PriceText", PriceText);
  v.Field("noti", noti);
  v.Field("boxCollider2D", boxCollider2D);
  v.Field("prices", prices);
  v.Field("barrels", barrels);
  v.Field("price", price);
  v.Field("fullUpgrade", fullUpgrade);
}

void BarrelUI::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("BuyUpgradeBarrel", [this] { BuyUpgradeBarrel(); });
  m.Add("Hide", [this] { Hide(); });
}

void BarrelUI::Awake() {
  AnchoredPopup::Awake();
  if (GameObject* b = noti.get()) b->SetActive(false);
  for (const Ref<GameObject>& b : barrels)
    if (b) b->SetActive(false);
}

int BarrelUI::Level() {
  CacheRefs();
  const int count = static_cast<int>(prices.size());
  // Without a save the level equals the length of the price list, so callers see everything as
  // bought and sell nothing. With four prices, a saved 7 gives 4 and a saved -1 gives 0.
  return save ? std::clamp(save->data.storageUpgrade, 0, count) : count;
}

void BarrelUI::SetTapArea(bool on) {
  if (BoxCollider2D* c = boxCollider2D.get()) c->SetEnabled(on);
}

void BarrelUI::Init() {
  const int level = Level();
  if (level < static_cast<int>(prices.size())) {
    price = prices[static_cast<size_t>(level)];
  } else {
    fullUpgrade = true;
    SetTapArea(false);
  }
  // Both bounds are needed because the lists may differ in length: level 3 with two barrel objects
  // shows two.
  for (int i = 0; i < level && i < static_cast<int>(barrels.size()); ++i)
    if (GameObject* b = barrels[static_cast<size_t>(i)].get()) b->SetActive(true);
  Hide();
}

void BarrelUI::Show() {
  const int level = Level();
  if (fullUpgrade || level >= static_cast<int>(prices.size())) return;
  price = prices[static_cast<size_t>(level)];
  if (Text* t = PriceText.get()) t->text = DeviceN0(world(), price);
  if (Button* b = upgradeButton.get()) b->interactable = save && save->data.money >= price;
  Open();
}

void BarrelUI::BuyUpgradeBarrel() {
  const int level = Level();
  if (!save || fullUpgrade || level >= static_cast<int>(prices.size())) return;
  price = prices[static_cast<size_t>(level)];
  // Tested again although Show set the button, since that state dates from the moment the popup
  // opened.
  if (save->data.money < price) {
    if (gm && gm->ui && gm->ui->alertBox) gm->ui->alertBox->NotEnoughMoney();
    return;
  }
  GameObject* barrel = level < static_cast<int>(barrels.size()) ? barrels[static_cast<size_t>(level)].get() : nullptr;
  // Flat on Y while still hidden, so the tween at the end can grow it to full height.
  if (barrel) barrel->transform().SetLocalScale({1, 0, 1});
  if (gm && gm->ui && gm->ui->money) gm->ui->money->AddMoney(-price);
  save->data.storageUpgrade = level + 1;
  if (level + 1 < static_cast<int>(prices.size())) {
    price = prices[static_cast<size_t>(level + 1)];
  } else {
    fullUpgrade = true;
    // Hidden here by hand, because CheckAvailableBuy returns early once fullUpgrade is set.
    if (GameObject* b = noti.get()) b->SetActive(false);
    SetTapArea(false);
  }
  // Must follow the switch to the next price: with prices 100 and 250, buying at level 0 makes the
  // badge answer for 250.
  CheckAvailableBuy();
  if (gm && gm->ui && gm->ui->storageBox) gm->ui->storageBox->AddStorageSlot(kSlotsPerBarrel);
  PlayUiSound("purchase");
  PlayUiSound("reveal");
  Hide();
  if (barrel) {
    barrel->SetActive(true);
    Tweens(world()).KillTweens(barrel);
    TweenScaleY(barrel, 1.0f, kGrowSeconds).SetEase(Ease::OutBack);
  }
}

void BarrelUI::CheckAvailableBuy() {
  if (fullUpgrade) return;
  CacheRefs();
  if (GameObject* b = noti.get()) b->SetActive(save && save->data.money >= price);
}
