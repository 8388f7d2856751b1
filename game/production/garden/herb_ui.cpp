/*
 * Fills and drives the popup of one garden bed. The bed sets plant and selectedPlant before it
 * calls Show, which prices both offers against the current balance and opens the popup. Upgrade
 * charges here, while Seeding sends the mole and leaves payment to the bed. A finished purchase or
 * sowing order ends in Hide, which drops plant but keeps selectedPlant, so the herb list and its
 * badge still have a bed to work on.
 */
#include "game/production/garden/herb_ui.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/garden/plant_herb.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/device_number.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/unlocks/herb_box.h"

using namespace engine;

void HerbUI::Visit(FieldVisitor& v) {
  VisitPopup(v);
  v.Field("upgradeButton", upgradeButton);
  v.Field("plantButton", plantButton);
  v.Field("upgradeText", upgradeText);
  v.Field("plantText", plantText);
  v.Field("upgradePriceText", upgradePriceText);
  v.Field("plantPriceText", plantPriceText);
  v.Field("noti", noti);
  v.Field("noti2", noti2);
  v.Field("plantPrice", plantPrice);
  v.Field("upgradePrice", upgradePrice);
  v.Field("prices", prices);
}

void HerbUI::Methods(MethodTable& m) {
  m.Add("Upgrade", [this] { Upgrade(); });
  m.Add("Seeding", [this] { Seeding(); });
  m.Add("ShowHerbList", [this] { ShowHerbList(); });
  m.Add("Hide", [this] { Hide(); });
}

void HerbUI::Awake() {
  // The badge starts hidden; CheckAvailableBuy decides when it shows.
  if (GameObject* b = noti.get()) b->SetActive(false);
  AnchoredPopup::Awake();
}

// With the default list, level 3 gives 400; level 8 or a negative level gives 0.
int HerbUI::RowPrice(int level) const {
  if (level < 0 || level >= static_cast<int>(prices.size())) return 0;
  return prices[static_cast<size_t>(level)];
}

// The message found for the key wins. An empty one falls back to the built-in words, in English
// when there is no save to name a language.
static std::string Caption(const char* key, const char* th, const char* en, SaveManager* save) {
  std::string s = LocalMessage(key);
  if (!s.empty()) return s;
  return save && save->lang == "TH" ? th : en;
}

void HerbUI::Show(Vec2 pos) {
  CacheRefs();
  PlantHerb* bed = plant.get();
  if (!bed || !save) return;
  MoveTo({pos.x, kPopupY});
  const int money = save->data.money;
  if (Button* up = upgradeButton.get()) {
    bool offered = !bed->FullUpgrade();
    up->gameObject()->SetActive(offered);
    if (offered) {
      upgradePrice = RowPrice(bed->plantData().level);
      if (Text* t = upgradePriceText.get()) t->text = DeviceN0(world(), upgradePrice);
      up->interactable = money >= upgradePrice;
      if (GameObject* b = noti2.get()) b->SetActive(money >= upgradePrice);
    }
  }
  // A quote only: 3 empty plots show 15, none shows "-" and disables the button. The bed counts
  // again when the mole arrives.
  const int n = bed->NumEmptyPlot();
  plantPrice = PlantHerb::kSowPrice * n;
  if (Text* t = plantPriceText.get()) t->text = n > 0 ? DeviceN0(world(), plantPrice) : "-";
  // Sowing is paid when the mole arrives, and may take the balance below zero.
  if (Button* p = plantButton.get()) p->interactable = n > 0;
  CheckAvailableBuy();
  if (LanguageSelector* t = upgradeText.get()) t->SetText(Caption("GardenUpgrade", "อัพเกรด", "Upgrade", save));
  if (LanguageSelector* t = plantText.get()) t->SetText(Caption("GardenPlant", "ปลูก", "Plant", save));
  Open();
}

void HerbUI::Upgrade() {
  CacheRefs();
  PlantHerb* bed = plant.get();
  if (!bed || !save || bed->FullUpgrade()) return;
  // The row on sale now, against the balance now: coins may have gone since
  // the popup opened.
  upgradePrice = RowPrice(bed->plantData().level);
  // On a shortage the popup stays open, because the return comes before Hide.
  if (save->data.money < upgradePrice) {
    if (gm && gm->ui && gm->ui->alertBox) gm->ui->alertBox->NotEnoughMoney();
    return;
  }
  // The bed's own Upgrade takes no money, so the row is paid for here.
  if (gm && gm->ui && gm->ui->money) gm->ui->money->AddMoney(-upgradePrice);
  bed->Upgrade();
  PlayUiSound("purchase");
  Hide();
}

void HerbUI::Seeding() {
  if (PlantHerb* bed = plant.get()) bed->MoleGoToPlant();
  Hide();
}

void HerbUI::ShowHerbList() {
  CacheRefs();
  // Hide clears plant, so after it the bed shown last is used.
  PlantHerb* bed = plant ? plant.get() : selectedPlant.get();
  if (!bed || !gm || !gm->ui) return;
  if (HerbBox* box = gm->ui->herbBox.get()) box->Show(bed->index);
}

void HerbUI::Hide() {
  // Interact ignores a tap on the bed held in plant, so this must be cleared for the same bed to
  // open the popup again.
  plant.Reset(nullptr);
  AnchoredPopup::Hide();
}

void HerbUI::CheckAvailableBuy() {
  CacheRefs();
  GameObject* b = noti.get();
  if (!b) return;
  HerbBox* box = gm && gm->ui ? gm->ui->herbBox.get() : nullptr;
  b->SetActive(selectedPlant && box && box->CheckPreSlotCanBuy(selectedPlant->index));
}
