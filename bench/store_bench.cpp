// The furnished store: a path search across its floor, between the blockers
// of the built looks, and one frame of the store with the witch walking.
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
