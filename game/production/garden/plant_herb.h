#pragma once
#include <string>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "game/core/interact_object.h"

class PlantManager;
class HerbUI;
class PlantPlot;
class Mole;
class GameManager;
class SaveManager;
struct PlantData;

// One garden bed: a column of rows of two plots, the first `level` rows open
// and the others under lock blocks. A tap sends the mole to harvest, or opens
// the bed's popup; the mole's arrival harvests, or pays and sows.
class PlantHerb : public engine::Component, public InteractObject {
 public:
  static constexpr int kMaxLevel = 7;
  static constexpr int kSowPrice = 5;

  // Scene data.
  std::string blockPrefab = "GardenBlock";
  std::string stinkyPrefab = "GardenPuff";
  PlantManager* manager = nullptr;
  int index = 0;
  std::vector<engine::Ref<PlantPlot>> plants;
  engine::Ref<Mole> mole;
  engine::Ref<HerbUI> herbUI;  // the bed popup
  // Marks of the fertilizer level, lowest first.
  std::vector<engine::Ref<engine::SpriteRenderer>> levelMarks;
  engine::Color markOn{0.98f, 0.80f, 0.33f, 1};
  engine::Color markOff{0.27f, 0.18f, 0.22f, 1};

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void OnTap() override { Interact(); }

  void Init();
  void Interact() override;
  void MoleGoToPlant();
  void MoleAction();
  void Upgrade();
  void UpgradeGrowth();
  bool Gathering();
  void Seeding();
  int RandomSeed();

  // This bed's record; the manager makes sure it exists before Init.
  PlantData& plantData();
  int NumEmptyPlot();
  bool FullUpgrade();
  // Open rows, bounded by the plots the bed has.
  int OpenRows();
  void ShowLevel();

 private:
  bool inited_ = false;
};
