// Store set-ups for benchmarks: a game started from a written record, a potion on a
// table, twenty customers inside.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/audio/audio_service.h"
#include "engine/platform/environment.h"
#include "engine/save/save_store.h"
#include "engine/scene/world.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"

#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"

namespace benchfill {

// Writes the record into DIR as the game's save and starts the Main scene on it,
// past the title (five seconds of 1/60 s frames).
inline std::unique_ptr<engine::World> LaunchFromRecord(const std::filesystem::path& dir, const SaveData& d) {
  engine::SaveStore store(SaveManager::StoreSettings(dir));
  if (!store.Save("system", SaveDataToJson(d), "system.sav").ok()) throw std::runtime_error("record not written");
  auto world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
  world->Service<engine::Environment>().SetDataDir(dir);
  world->Service<engine::AudioService>().SetSimulated(true);
  world->LoadSceneNow("Main");
  for (int i = 0; i < 300; ++i) world->Step(1.0f / 60.0f);
  return world;
}

// Puts a potion on an empty table, landed at once.
inline void Stock(PotionTable* t) {
  if (!t || t->GetItem()) return;
  ItemSell* item = GameManager::Ins->objects->CreateItem("potion_red_love", t->place.get());
  t->SetItem(item);
  item->SetTable(t);
  t->SetItemToTable();
}

// Brings customers in until twenty are in the store, with no arrival timer left running.
inline void Fill(CustomerManager* spawner) {
  while (spawner->numCustomer() < 20) spawner->AttractCustomer();
  engine::TweenHandle(spawner->arrivalTimer()).Kill();
}

}  // namespace benchfill
