#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/core/data/data_assets.h"

class PlantHerb;

// The garden: the herb kinds and the beds, started in bed order.
class PlantManager : public engine::Component {
 public:
  std::vector<engine::Ref<PlantHerb>> plants;

  void Visit(engine::FieldVisitor& v) override;

  void Init();
  void CheckAvailableBuy();
  // Harvests waiting for their stagger run now (before a save writes).
  void SettleHarvests();

  // The herb kinds, in kind order; empty without the database.
  const std::vector<HerbItemData>& herb() const;
};
