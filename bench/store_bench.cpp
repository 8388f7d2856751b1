// The furnished store: a path search across its floor, between the blockers
// of the built looks, one frame of the store with the witch walking, and
// frames with twenty customers walking or all deciding at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/nav/nav_grid.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "game/game_components.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/store/customers/customer.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "store_fill.h"
#include "game/store/witch/witch.h"

namespace fs = std::filesystem;

namespace {

struct Store {
  fs::path dir = fs::temp_directory_path() / ("potion_bench_store_" + std::to_string(::getpid()));
  engine::LogSink old = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  std::unique_ptr<engine::World> world;

  Store() {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    world->Service<engine::Environment>().SetDataDir(dir);
    world->Service<engine::AudioService>().SetSimulated(true);
    world->LoadSceneNow("Main");
    for (int i = 0; i < 300; ++i) world->Step(1.0f / 60.0f);  // past the title: the grid is scanned
  }
  ~Store() {
    world.reset();
    engine::SetLogSink(old);
    fs::remove_all(dir);
  }
};

// From the cauldron's corner to the counter's, around the tables.
void BM_PathAcrossTheFurnishedFloor(benchmark::State& state) {
  Store store;
  auto& nav = store.world->Service<engine::Navigation>();
  size_t points = 0;
  for (auto _ : state) {
    engine::NavPath p = nav.FindPath({-6.5f, -2.9f}, {6.5f, 4.2f});
    points = p.points.size();
    benchmark::DoNotOptimize(p);
  }
  state.counters["waypoints"] = static_cast<double>(points);
}
BENCHMARK(BM_PathAcrossTheFurnishedFloor)->Unit(benchmark::kMicrosecond);

void BM_StoreFrameWithTheWitchWalking(benchmark::State& state) {
  Store store;
  Witch* witch = store.world->Find("Witches/Witch")->GetComponent<Witch>();
  bool right = true;
  for (auto _ : state) {
    if (witch->reached || !witch->ai->canMove) {
      witch->GoToDestination(right ? engine::Vec2{6, 4} : engine::Vec2{-6, -2.8f});
      right = !right;
    }
    store.world->Step(1.0f / 60.0f);
  }
  state.counters["objects"] = static_cast<double>(store.world->objectCount());
}
BENCHMARK(BM_StoreFrameWithTheWitchWalking)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A store with 20 customers in it (more kinds than the data has, so that 20
// fit), tables stocked, and no arrivals of their own.
struct Crowd : Store {
  CustomerManager* spawner = nullptr;
  explicit Crowd(int stocked) {
    SaveManager::Ins->data.potionTable.assign(4, ItemSlotData("", 1));
    auto* tables = GameManager::Ins->potionTables.get();
    for (int i = 0; i < stocked; ++i) Stock(tables->tables[static_cast<size_t>(i)].get());
    spawner = GameManager::Ins->customers.get();
    spawner->customerSprites.resize(24, spawner->customerSprites[0]);
    SaveManager::Ins->data.numUpgrade = 8 * 24 - 1;
    spawner->CheckNewCustomer();
    Fill();
  }
  void Stock(PotionTable* t) { benchfill::Stock(t); }
  void Fill() { benchfill::Fill(spawner); }
};

void BM_StoreFrameWithTwentyCustomersWalking(benchmark::State& state) {
  Crowd crowd(0);
  crowd.world->Step(1.0f / 60.0f);
  for (auto _ : state) {
    if (crowd.spawner->numCustomer() < 20) {
      state.PauseTiming();
      crowd.Fill();
      state.ResumeTiming();
    }
    crowd.world->Step(1.0f / 60.0f);
  }
  state.counters["customers"] = crowd.spawner->numCustomer();
}
BENCHMARK(BM_StoreFrameWithTwentyCustomersWalking)->Unit(benchmark::kMicrosecond);

// Every one of the 20 decides in one frame: four find a table, sixteen wander.
void BM_StoreFrameWithTwentyCustomersDeciding(benchmark::State& state) {
  Crowd crowd(4);
  crowd.world->Step(1.0f / 60.0f);
  auto* tables = GameManager::Ins->potionTables.get();
  for (auto _ : state) {
    state.PauseTiming();
    crowd.Fill();
    for (auto& t : tables->tables) {
      t->booked = false;
      crowd.Stock(t.get());
    }
    std::vector<Customer*> all;
    for (const auto& c : crowd.spawner->customers()) all.push_back(c.get());
    state.ResumeTiming();
    for (Customer* c : all) c->Decision();
    crowd.world->Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_StoreFrameWithTwentyCustomersDeciding)->Unit(benchmark::kMicrosecond);

}  // namespace
