/*
 * Sells the next growth level of the bed that the caller put in plant. Show fills in the level,
 * the price and the button state, and Upgrade works out level and price again before it raises the
 * bed and charges. Hide lets go of the bed, so plant has to be set again before each Show.
 */
#include "game/production/garden/fertilizer_ui.h"

#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/instantiate.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/garden/plant_herb.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/device_number.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void FertilizerUI::Visit(FieldVisitor& v) {
  VisitPopup(v);
  v.Field("upgradeButton", upgradeButton);
  v.Field("growthText", growthText);
  v.Field("priceText", priceText);
  v.Field("lvText", lvText);
  v.Field("fxPrefab", fxPrefab);
  v.Field("price", price);
  v.Field("prices", prices);
}

void FertilizerUI::Methods(MethodTable& m) {
  m.Add("Upgrade", [this] { Upgrade(); });
  m.Add("Hide", [this] { Hide(); });
}

// The list is indexed by the level being bought, not the level owned. A level outside it gives 0.
int FertilizerUI::LevelPrice(int level) const {
  if (level < 0 || level >= static_cast<int>(prices.size())) return 0;
  return prices[static_cast<size_t>(level)];
}

void FertilizerUI::Show(Vec2 pos) {
  CacheRefs();
  PlantHerb* bed = plant.get();
  if (!bed || !save) return;
  MoveTo(pos);
  std::string title = LocalMessage("GardenGrowth");
  // Used only when the message table has no text for this title.
  if (title.empty()) title = save->lang == "TH" ? "เติบโต" : "Growth";
  if (LanguageSelector* t = growthText.get()) t->SetText(title);
  const int next = bed->plantData().growthLV + 1;
  if (Text* t = lvText.get()) t->text = "LV." + std::to_string(next);
  price = LevelPrice(next);
  if (Text* t = priceText.get()) t->text = DeviceN0(world(), price);
  if (Button* b = upgradeButton.get()) b->interactable = save->data.money >= price;
  Open();
}

void FertilizerUI::Upgrade() {
  CacheRefs();
  PlantHerb* bed = plant.get();
  if (!bed || !save) return;
  const int next = bed->plantData().growthLV + 1;
  // Tested before the price, because a level past the list would come back as 0 and pass the
  // balance check.
  if (next > kMaxLevel) return;
  // The level on sale now, against the balance now.
  price = LevelPrice(next);
  if (save->data.money < price) {
    if (gm && gm->ui && gm->ui->alertBox) gm->ui->alertBox->NotEnoughMoney();
    return;
  }
  bed->UpgradeGrowth();
  if (gm && gm->ui && gm->ui->money) gm->ui->money->AddMoney(-price);
  PlayUiSound("purchase");
  // The effect goes where the popup stood in the world, not at its canvas place.
  Vec2 at = WorldPoint();
  // This clears plant, so anything needed from the bed or the popup's place is taken before it.
  Hide();
  if (!fxPrefab.empty())
    if (GameObject* fx = InstantiateOrLog(world(), fxPrefab, nullptr, "garden")) fx->transform().SetPosition({at.x, at.y, 0});
}

void FertilizerUI::Hide() {
  // An Upgrade that arrives after closing finds no bed and charges nothing.
  plant.Reset();
  AnchoredPopup::Hide();
}
