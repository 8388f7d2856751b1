#pragma once
// A launch of the shipped Main scene on a data folder of its own, and quick
// ways to the store's room objects, tables and witch.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/room/upgrade_manager.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/store/witch/witch.h"
#include "game_test_support.h"

namespace storetest {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("store");
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts the game on `record` (a played new game when none), then runs the first frame.
  void Launch(std::optional<SaveData> record = std::nullopt) {
    if (!record) record = gametest::PlayedRecord(300);
    gametest::WriteSaveFile(dir, *record);
    Relaunch();
  }
  // Starts the game on whatever the data folder holds.
  void Relaunch() {
    world.reset();
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
  }

  SaveData& data() { return SaveManager::Ins->data; }
  UpgradeManager* upgrade() { return GameManager::Ins->upgrade.get(); }
  PotionTableManager* tables() { return GameManager::Ins->potionTables.get(); }
  PotionTable* table(int i) { return tables()->tables[static_cast<size_t>(i)].get(); }
  Witch* witch() { return world->Find("Witches/Witch")->GetComponent<Witch>(); }
  template <class T = UpgradeObject>
  T* room(const std::string& path) {
    engine::GameObject* g = world->Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  // The last effect the sound front end played ("" after ForgetSound).
  std::string lastSound() { return SoundManager::Ins->sound ? SoundManager::Ins->sound->clip : ""; }
  void ForgetSound() {
    if (SoundManager::Ins->sound) SoundManager::Ins->sound->clip.clear();
  }
  void Step(double seconds) { gametest::StepSeconds(*world, seconds); }

  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace storetest
