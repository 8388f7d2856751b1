#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/core/data/data_assets.h"

class PlantHerb;
class HerbUI;
class Fertilizer;

// The garden: the herb kinds, the beds (started in bed order), their
// fertilizer spots and the bed popup.
class PlantManager : public engine::Component {
 public:
  std::vector<engine::Ref<PlantHerb>> plants;
  std::vector<engine::Ref<Fertilizer>> fertilizers;  // one spot per bed
  engine::Ref<HerbUI> herbUI;                         // the bed popup both beds share

  void Visit(engine::FieldVisitor& v) override;

  void Init();
  void CheckAvailableBuy();
  // Harvests waiting for their stagger run now (before a save writes).
  void SettleHarvests();

  // The herb kinds, in kind order; empty without the database.
  const std::vector<HerbItemData>& herb() const;
};
