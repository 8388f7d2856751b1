#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class PlantHerb;
class PlantManager;
class SeedBagFX;
class GameManager;
struct HerbData;

// One garden plot: empty, seed, sprout or grown, on timers of its herb kind
// and its bed's fertilizer level. A harvest empties the plot at once; the herb
// leaves (as a flying icon, or sold for coins) up to a stagger later.
class PlantPlot : public engine::Component {
 public:
  // Template data.
  std::string seedPrefab = "plant_seed";
  engine::Ref<SeedBagFX> seedbag;

  // Set by the bed at start-up.
  engine::Ref<PlantHerb> plantHerb;
  PlantManager* manager = nullptr;
  int plotIndex = -1;
  bool unlocked = false;

  engine::Ref<engine::GameObject> obj;  // the seed or plant shown
  engine::TweenHandle delay;            // the running growth step
  std::string herbName;                 // item name of the harvest
  GameManager* gm = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

  // The plot's record in the save data; a spare record when the bed has none.
  HerbData& data();
  bool IsFullGrowth();

  void Seeding();
  bool Gathering(float time);
  bool CheckIsStorageFull();
  // Draws the plot as its record says and starts the step timer.
  void Redraw();
  // A harvest still waiting for its stagger runs now: the herb flies to its
  // booked slot, or is sold. Returns true when one was waiting.
  bool SettleHarvest();
  bool harvestPending() const { return static_cast<bool>(harvest_); }

  // Seconds of one growth step for a kind of `addValue` seconds at fertilizer level `growthLV`.
  static float GrowthTime(int addValue, int growthLV);
  static int SaleCoins(int price);

 private:
  void NextGrowStep();
  void StartStepTimer();
  void MakePlant(float scale, bool popIn);
  void CreateProduct();
  void CreateCoin();
  void DestroyPlant();

  engine::TweenHandle harvest_;
  bool harvestToStorage_ = false;
};
