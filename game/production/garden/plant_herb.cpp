/*
 * Runs one garden bed on its saved record. Init binds the plots, restores their growth and covers
 * the closed rows; until it has run, taps and the mole's arrival do nothing. A tap sends the mole
 * when an open plot is grown and its herb is not full in storage, and otherwise opens the popup.
 * On arrival MoleAction tries a harvest first and sows only if nothing was gathered, so one trip
 * does one job.
 */
#include "game/production/garden/plant_herb.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/instantiate.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/mole.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/garden/plant_plot.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/tutorial/tutorial.h"

using namespace engine;

void PlantHerb::Visit(FieldVisitor& v) {
  v.Field("blockPrefab", blockPrefab);
  v.Field("stinkyPrefab", stinkyPrefab);
  v.Field("index", index);
  v.Field("plants", plants);
  v.Field("mole", mole);
  v.Field("herbUI", herbUI);
  v.Field("levelMarks", levelMarks);
  v.Field("markOn", markOn);
  v.Field("markOff", markOff);
}

void PlantHerb::Methods(MethodTable& m) {
  m.Add("Interact", [this] { Interact(); });
  m.Add("MoleGoToPlant", [this] { MoleGoToPlant(); });
  m.Add("Upgrade", [this] { Upgrade(); });
  m.Add("UpgradeGrowth", [this] { UpgradeGrowth(); });
}

// Needs a live SaveManager. The reference points into the save's vector, and extending the list
// for another bed can move it, so fetch it again instead of storing it. A negative index uses
// record 0.
PlantData& PlantHerb::plantData() {
  auto& beds = SaveManager::Ins->data.plants;
  size_t i = static_cast<size_t>(std::max(index, 0));
  // A record shorter than the garden gets default beds, as other lists are extended.
  if (beds.size() <= i) beds.resize(i + 1);
  return beds[i];
}

bool PlantHerb::FullUpgrade() { return plantData().level >= kMaxLevel; }

int PlantHerb::OpenRows() {
  // On a bed of 14 plots a saved level of 9 gives 7 rows and a negative one gives 0.
  return std::clamp(plantData().level, 0, static_cast<int>(plants.size() / 2));
}

void PlantHerb::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  if (!save) return;
  inited_ = true;
  PlantData& data = plantData();
  for (size_t i = 0; i < plants.size(); ++i) {
    PlantPlot* plot = plants[i].get();
    if (!plot) continue;
    plot->plantHerb.Reset(this);
    plot->manager = manager;
    plot->plotIndex = static_cast<int>(i);
    // The record has to exist before Redraw, since a plot past the end of the tree list works on a
    // spare record that is not saved.
    if (data.tree.size() <= i) data.tree.emplace_back();
    plot->Redraw();
    // The even plot of each pair handles its row. Plot 4 is row 2: at level 2 that row is closed
    // and gets "block3" at height 1.
    if (i % 2 == 0) {
      int row = static_cast<int>(i / 2);
      if (row < data.level) {
        plot->unlocked = true;
        if (i + 1 < plants.size())
          if (PlantPlot* next = plants[i + 1].get()) next->unlocked = true;
      } else {
        if (GameObject* block = InstantiateOrLog(world(), blockPrefab, gameObject(), "garden")) {
          // Upgrade finds the block by this name, so both must count rows from 1.
          block->SetName("block" + std::to_string(row + 1));
          block->transform().SetLocalPosition({0, 3.0f - static_cast<float>(row), 0});
        }
      }
    }
  }
  ShowLevel();
}

void PlantHerb::ShowLevel() {
  if (!save) return;
  // At level 2 the marks 0 and 1 are lit and the rest are off.
  int lv = plantData().growthLV;
  for (size_t i = 0; i < levelMarks.size(); ++i)
    if (SpriteRenderer* sr = levelMarks[i].get()) sr->color = static_cast<int>(i) < lv ? markOn : markOff;
}

void PlantHerb::Interact() {
  if (!inited_) return;
  HerbUI* popup = herbUI.get();
  // While the popup shows this bed a further tap does nothing, even with grown plots.
  if (popup && popup->plant.get() == this) return;
  int open = OpenRows() * 2;
  for (int i = 0; i < open && i < static_cast<int>(plants.size()); ++i) {
    PlantPlot* plot = plants[static_cast<size_t>(i)].get();
    // Grown plots with full storage do not count; otherwise they would keep sending the mole and
    // the popup could not be reached.
    if (plot && plot->IsFullGrowth() && !plot->CheckIsStorageFull()) {
      MoleGoToPlant();
      return;
    }
  }
  // Nothing the storage can take: the bed's popup offers rows, sowing and herbs.
  if (!popup) return;
  // Both are set before Show, which reads plant for the prices and selectedPlant for the herb
  // badge.
  popup->plant.Reset(this);
  popup->selectedPlant.Reset(this);
  Vec3 at = transform().position();
  popup->Show({at.x, at.y});
}

void PlantHerb::MoleGoToPlant() {
  Mole* m = mole.get();
  if (!m) return;
  // The mole holds one target. Sending it to another bed on the way replaces this one, and only
  // the last bed gets MoleAction.
  m->SetTarget(this);
  m->GoToDestination({index == 0 ? -0.85f : 0.85f, -25.0f});
}

void PlantHerb::MoleAction() {
  if (!inited_) return;
  if (Gathering()) {
    if (gm)
      if (Tutorial* t = gm->tut.get()) t->Step3();
    return;
  }
  int n = NumEmptyPlot();
  if (kSowPrice * n < 1) return;
  // What is charged is what is sown: a plot whose harvested plant is still on
  // its way out is skipped by the sowing, so it is not charged either.
  int sown = 0;
  // Uses the same two tests as PlantPlot::Seeding, so keep them in step. With 4 empty plots, one
  // still showing its harvested plant, 3 are sown and 15 is charged.
  int open = OpenRows() * 2;
  for (int i = 0; i < open && i < static_cast<int>(plants.size()); ++i) {
    PlantPlot* plot = plants[static_cast<size_t>(i)].get();
    if (!plot || !plot->unlocked) continue;
    if (plot->data().growStep == 0 && !plot->obj) ++sown;
  }
  if (sown == 0) return;
  if (gm && gm->ui)
    if (MoneyBar* money = gm->ui->money.get()) money->AddMoney(-kSowPrice * sown);
  if (gm && gm->sound) gm->sound->PlaySFX("purchase", false, 1);
  Seeding();
}

bool PlantHerb::Gathering() {
  // Counts only plots that gave a harvest, so the third one starts after 0.24 s wherever it
  // stands. Storage is not checked first: herbs without a slot are sold in the same visit.
  int k = 0;
  for (auto& ref : plants)
    if (PlantPlot* plot = ref.get())
      if (plot->Gathering(0.12f * static_cast<float>(k))) ++k;
  return k > 0;
}

void PlantHerb::Seeding() {
  int open = OpenRows() * 2;
  for (int i = 0; i < open && i < static_cast<int>(plants.size()); ++i)
    if (PlantPlot* plot = plants[static_cast<size_t>(i)].get()) plot->Seeding();
}

int PlantHerb::RandomSeed() {
  int kinds = manager ? static_cast<int>(manager->herb().size()) : 0;
  if (kinds <= 0) return 0;
  const auto& unlock = save->data.unlock_herb;
  int top = static_cast<size_t>(index) < unlock.size() && index >= 0 ? unlock[static_cast<size_t>(index)] : 0;
  // A saved value of 9 with 5 kinds becomes 4, which keeps the result a valid index into the
  // kinds.
  top = std::clamp(top, 0, kinds - 1);
  // Inclusive of the highest unlocked kind.
  return world().random().Range(0, top + 1);
}

// A plot counts as empty as soon as it is harvested, even while its plant is still shown, so this
// can exceed what MoleAction sows.
int PlantHerb::NumEmptyPlot() {
  int n = 0;
  for (auto& ref : plants)
    if (PlantPlot* plot = ref.get())
      if (plot->unlocked && plot->data().growStep == 0) ++n;
  return n;
}

void PlantHerb::Upgrade() {
  PlantData& data = plantData();
  int L = data.level;
  // Opening row L needs plots 2L and 2L+1: level 2 opens plots 4 and 5 and needs at least 6 in the
  // list.
  if (L >= kMaxLevel || static_cast<size_t>(2 * L + 1) >= plants.size()) return;
  data.level = L + 1;
  if (PlantPlot* a = plants[static_cast<size_t>(2 * L)].get()) a->unlocked = true;
  if (PlantPlot* b = plants[static_cast<size_t>(2 * L + 1)].get()) b->unlocked = true;
  if (GameObject* block = gameObject()->FindChild("block" + std::to_string(L + 1))) {
    // The position is read before the block is destroyed, so that the puff can take its place.
    Vec3 at = block->transform().position();
    if (GameObject* puff = InstantiateOrLog(world(), stinkyPrefab, gameObject(), "garden"))
      puff->transform().SetPosition(at);
    world().Destroy(block);
  }
  if (gm && gm->sound) gm->sound->PlaySFX("reveal", false, 1);
}

void PlantHerb::UpgradeGrowth() {
  // Growing plots keep their pace, because each step's length was stored in the record at sowing.
  plantData().growthLV += 1;
  ShowLevel();
  if (gm && gm->sound) gm->sound->PlaySFX("reveal", false, 1);
}
