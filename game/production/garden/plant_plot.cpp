/*
 * Moves one plot through its saved steps: 0 empty, 1 seed, 2 sprout, 3 grown. Seeding writes step
 * 1 and calls Redraw, which makes the picture and starts a timer; NextGrowStep then raises the
 * step and redraws until 3. Gathering sets the record to 0 at once but leaves the plant standing
 * until a delayed call, or SettleHarvest, sends the herb off or sells it. DestroyPlant ends both
 * routes and frees the plot for sowing.
 */
#include "game/production/garden/plant_plot.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/instantiate.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/effects/seed_bag_fx.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/garden/product_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

namespace {
constexpr float kSproutScale = 0.6f;
constexpr float kPopSeconds = 0.5f;
}  // namespace

void PlantPlot::Visit(FieldVisitor& v) {
  v.Field("seedPrefab", seedPrefab);
  v.Field("seedbag", seedbag);
  v.Field("unlocked", unlocked);
  v.Field("herbName", herbName);
}

void PlantPlot::Start() {
  if (!gm) gm = GameManager::Ins;
}

HerbData& PlantPlot::data() {
  PlantHerb* bed = plantHerb.get();
  if (bed && SaveManager::Ins && plotIndex >= 0) {
    PlantData& p = bed->plantData();
    if (static_cast<size_t>(plotIndex) < p.tree.size()) return p.tree[static_cast<size_t>(plotIndex)];
  }
  static HerbData spare;
  // One spare serves all plots and is cleared on each call, so nothing written to it lasts.
  spare = HerbData{};
  return spare;
}

bool PlantPlot::IsFullGrowth() { return data().growStep == 3; }

// Slower kinds gain more per level: 20 seconds at level 5 become 20 - 5 * 0.8 = 16, while a kind
// under 10 seconds gains nothing. A negative result becomes 1 second.
float PlantPlot::GrowthTime(int addValue, int growthLV) {
  float s = static_cast<float>(addValue);
  float r = addValue >= 20 ? 0.8f : addValue >= 15 ? 0.65f : addValue >= 10 ? 0.45f : 0.0f;
  float t = s - static_cast<float>(growthLV) * r;
  return t < 0 ? 1.0f : t;
}

int PlantPlot::SaleCoins(int price) {
  // A quarter of the price, rounded down, but at least 10: 90 gives 22, and 30 gives 10 instead of
  // 7.
  return std::max(static_cast<int>(std::floor(static_cast<float>(price) * 0.25f)), 10);
}

void PlantPlot::Seeding() {
  HerbData& d = data();
  // After a harvest the step is already 0 while the old plant waits to leave. Sowing then would
  // let the delayed harvest destroy the new seed.
  if (d.growStep > 0 || obj) return;
  PlantHerb* bed = plantHerb.get();
  if (!bed || !manager) return;
  const auto& kinds = manager->herb();
  if (kinds.empty()) return;
  d.growStep = 1;
  d.index = bed->RandomSeed();
  d.growthTime = GrowthTime(kinds[static_cast<size_t>(d.index)].addValue, bed->plantData().growthLV);
  d.timeleft = d.growthTime;
  if (SeedBagFX* bag = seedbag.get()) bag->Play();
  Redraw();
}

void PlantPlot::MakePlant(float scale, bool popIn) {
  HerbData& d = data();
  // With a manager this copies the list; the reference keeps the copy alive until the function
  // ends.
  const auto& kinds = manager ? manager->herb() : std::vector<HerbItemData>{};
  if (d.index < 0 || static_cast<size_t>(d.index) >= kinds.size()) {
    // A record naming a kind this build does not have: the plot is left empty.
    LogWarning("garden: plot " + std::to_string(plotIndex) + " holds unknown herb kind " +
               std::to_string(d.index) + "; it is emptied");
    d = HerbData{};
    return;
  }
  const HerbItemData& kind = kinds[static_cast<size_t>(d.index)];
  GameObject* plant = InstantiateOrLog(world(), kind.tree, gameObject(), "garden");
  if (!plant) return;
  obj.Reset(plant);
  // Storage lookups, delivery and sale all go by this name.
  herbName = kind.name;
  if (popIn) {
    plant->transform().SetLocalScale({0, 0, 0});
    TweenScale(plant, scale, kPopSeconds).SetEase(Ease::OutBack);
  }
  // The young plant shows its own picture until it is grown.
  if (d.growStep == 2)
    if (auto* sr = plant->GetComponent<SpriteRenderer>())
      if (world().Service<SpriteLibrary>().Find(sr->sprite + "_sprout")) sr->sprite += "_sprout";
}

void PlantPlot::Redraw() {
  HerbData& d = data();
  switch (d.growStep) {
    case 1:
      DestroyPlant();
      obj.Reset(InstantiateOrLog(world(), seedPrefab, gameObject(), "garden"));
      StartStepTimer();
      break;
    case 2:
      DestroyPlant();
      MakePlant(kSproutScale, true);
      // MakePlant empties the record when the kind is unknown, so the step is tested again before
      // a timer starts.
      if (d.growStep == 2) StartStepTimer();
      break;
    case 3:
      // A sprout that grows up keeps its object, loses the picture's suffix and scales up from
      // 0.6. A grown plot with no object, as after loading, gets a full-size plant without the
      // pop.
      if (GameObject* o = obj.get()) {
        if (auto* sr = o->GetComponent<SpriteRenderer>()) {
          const std::string suffix = "_sprout";
          if (sr->sprite.size() > suffix.size() &&
              sr->sprite.compare(sr->sprite.size() - suffix.size(), suffix.size(), suffix) == 0)
            sr->sprite.resize(sr->sprite.size() - suffix.size());
        }
        TweenScale(o, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
      } else {
        MakePlant(1.0f, false);
      }
      break;
    default:
      break;
  }
}

void PlantPlot::StartStepTimer() {
  // An older timer left running would advance the step a second time.
  delay.Kill();
  // Owned by this plot, so the timer dies with the scene.
  delay = Tweens(world()).DelayedCall(data().timeleft, [this] { NextGrowStep(); }, true, this);
}

void PlantPlot::NextGrowStep() {
  delay.Reset();
  HerbData& d = data();
  if (d.growStep < 1 || d.growStep > 2) return;
  // Refilled before Redraw, whose timer reads it. With a step of 16 seconds the plant is grown 32
  // seconds after sowing.
  d.timeleft = d.growthTime;
  d.growStep += 1;
  Redraw();
}

bool PlantPlot::Gathering(float time) {
  HerbData& d = data();
  if (d.growStep != 3) return false;
  if (!gm) gm = GameManager::Ins;
  StorageBox* storage = gm && gm->ui ? gm->ui->storageBox.get() : nullptr;
  StorageSlot* slot = storage ? storage->GetItemSlotAvailableByName(herbName) : nullptr;
  if (slot) {
    d.growStep = 0;
    // Booked now, because the herb itself arrives only after the stagger and the flight.
    slot->Reserve(herbName);
    harvestToStorage_ = true;
  } else {
    // A sale needs a plant on show; without one the plot stays grown and reports no harvest.
    if (!obj) return false;
    d.growStep = 0;
    harvestToStorage_ = false;
  }
  harvest_ = Tweens(world()).DelayedCall(time, [this] {
    // Cleared first, so the harvest no longer counts as pending while it is carried out.
    harvest_.Reset();
    if (harvestToStorage_) CreateProduct(); else CreateCoin();
  }, true, this);
  return true;
}

// The record is already empty during the stagger, so a save written then would hold neither plant
// nor herb.
bool PlantPlot::SettleHarvest() {
  if (!harvest_) return false;
  // The timer is stopped before the harvest runs here, or it would run twice.
  harvest_.Kill();
  harvest_.Reset();
  if (harvestToStorage_) CreateProduct(); else CreateCoin();
  return true;
}

void PlantPlot::CreateProduct() {
  Vec3 p = transform().position();
  if (gm && gm->product) gm->product->CreateProduct(herbName, {p.x, p.y});
  if (gm && gm->sound) gm->sound->PlaySFX("pop2", false, 1);
  DestroyPlant();
}

void PlantPlot::CreateCoin() {
  const ItemData* item = gm && gm->db ? gm->db->Item(herbName) : nullptr;
  // An item that is not found counts as price 0 and still brings the minimum of 10 coins.
  int coins = SaleCoins(item ? item->price : 0);
  Vec3 p = transform().position();
  if (gm && gm->objects) gm->objects->CreateCoinPaid({p.x, p.y}, coins, gameObject());
  if (gm && gm->ui)
    if (MoneyBar* money = gm->ui->money.get()) money->AddMoney(coins);
  if (gm && gm->ui)
    if (StorageBox* storage = gm->ui->storageBox.get()) storage->AddItemSold();
  DestroyPlant();
}

void PlantPlot::DestroyPlant() {
  if (GameObject* o = obj.get()) {
    // A pop-in may still be scaling the plant, so its tweens stop before it is destroyed.
    Tweens(world()).KillTweens(o);
    world().Destroy(o);
  }
  obj.Reset();
}

bool PlantPlot::CheckIsStorageFull() {
  if (!gm) gm = GameManager::Ins;
  StorageBox* storage = gm && gm->ui ? gm->ui->storageBox.get() : nullptr;
  StorageSlot* slot = storage ? storage->GetItemByName(herbName) : nullptr;
  // When no slot is found the answer is false, so Interact still sends the mole.
  return slot && slot->data().num >= slot->maxSlotValue;
}
