/*
 * Links a garden bed to the shared fertilizer popup. Interact hands the bed to the popup and opens
 * it at this spot, while CheckAvailableBuy sets the badge from the bed's level, the balance and
 * the popup's price list.
 */
#include "game/production/garden/fertilizer.h"

#include "game/core/game_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/garden/fertilizer_ui.h"
#include "game/production/garden/plant_herb.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void Fertilizer::Visit(FieldVisitor& v) {
  v.Field("fertilizerUI", fertilizerUI);
  v.Field("plantHerb", plantHerb);
  v.Field("noti", noti);
}

void Fertilizer::Methods(MethodTable& m) { m.Add("Interact", [this] { Interact(); }); }

void Fertilizer::Awake() {
  if (GameObject* b = noti.get()) b->SetActive(false);
}

FertilizerUI* Fertilizer::Popup() {
  if (FertilizerUI* f = fertilizerUI.get()) return f;
  if (!gm) gm = GameManager::Ins;
  return gm && gm->ui ? gm->ui->fertilizer.get() : nullptr;
}

void Fertilizer::Interact() {
  if (!gm) gm = GameManager::Ins;
  PlantHerb* bed = plantHerb.get();
  FertilizerUI* popup = Popup();
  // A tap does nothing during the tutorial or while a needed object is absent.
  if (!gm || gm->tut || !bed || !popup || !SaveManager::Ins) return;
  if (bed->plantData().growthLV >= FertilizerUI::kMaxLevel) return;
  // The bed must be set before Show, which returns without opening when it has none.
  popup->plant.Reset(bed);
  Vec3 at = transform().position();
  popup->Show({at.x, at.y});
}

void Fertilizer::CheckAvailableBuy() {
  if (!save) save = SaveManager::Ins;
  GameObject* b = noti.get();
  PlantHerb* bed = plantHerb.get();
  FertilizerUI* popup = Popup();
  if (!b) return;
  if (!bed || !popup || !save) {
    b->SetActive(false);
    return;
  }
  int lv = bed->plantData().growthLV;
  // A bed at level 2 is compared with the price of level 3.
  b->SetActive(lv < FertilizerUI::kMaxLevel && save->data.money >= popup->LevelPrice(lv + 1));
}
