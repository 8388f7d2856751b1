/*
 * Ties the garden together: it starts the beds, gives out the herb kinds and passes garden-wide
 * calls on to the fertilizer spots and plots.
 */
#include "game/production/garden/plant_manager.h"

#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/production/garden/fertilizer.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_plot.h"

using namespace engine;

void PlantManager::Visit(FieldVisitor& v) {
  v.Field("plants", plants);
  v.Field("fertilizers", fertilizers);
  v.Field("herbUI", herbUI);
}

const std::vector<HerbItemData>& PlantManager::herb() const {
  // A static empty list lets the function return a reference even without a database.
  static const std::vector<HerbItemData> none;
  GameManager* gm = GameManager::Ins;
  if (!gm || !gm->db || !gm->db->ok()) return none;
  return gm->db->catalogue().herbs;
}

void PlantManager::Init() {
  for (auto& ref : plants)
    if (PlantHerb* bed = ref.get()) {
      // Set before Init, which copies the manager into the plots. A bed that already has a popup
      // keeps it.
      bed->manager = this;
      if (!bed->herbUI) bed->herbUI = herbUI;
      bed->Init();
    }
}

void PlantManager::CheckAvailableBuy() {
  for (auto& ref : fertilizers)
    if (Fertilizer* f = ref.get()) f->CheckAvailableBuy();
}

void PlantManager::SettleHarvests() {
  for (auto& ref : plants)
    if (PlantHerb* bed = ref.get())
      for (auto& plot : bed->plants)
        if (PlantPlot* p = plot.get()) p->SettleHarvest();
}
