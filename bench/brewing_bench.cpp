// The production side at its limits: a queue of 50 brews and a full storage
// (50 slots, every one at its cap), one frame of update.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/save/save_store.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "store_fill.h"
#include "game/core/game_manager.h"
#include "game/core/save/new_game.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/production/brewing/caldron.h"
#include "game/production/storage/storage_box.h"
#include "game/ui/frame/ui_manager.h"

namespace fs = std::filesystem;

namespace {

const char* kHerbs[] = {"herb_moonleaf", "herb_sunpetal", "herb_mandrake", "herb_nightshade", "herb_frostcap"};

// Launches a world from a stocked record in a folder named after the process id, so benchmark
// processes running at once do not share files. The log sink is swapped before the constructor
// body runs, which keeps the launch quiet too.
struct FullShop {
  fs::path dir = fs::temp_directory_path() / ("potion_bench_brewing_" + std::to_string(::getpid()));
  engine::LogSink old = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  std::unique_ptr<engine::World> world;

  explicit FullShop(bool queueFull) {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    SaveData d = MakeNewGameData();
    d.tut = 1;
    d.methLV = 5;
    // The new game's own storage goes first, so the loop leaves exactly 50 slots: ten for each of
    // the five herbs, 10 in each slot.
    d.storage.clear();
    for (int i = 0; i < 50; ++i) d.storage.emplace_back(kHerbs[i % 5], 10);
    if (queueFull) d.meth.assign(50, MethData("potion_red_vigor", 1000));
    fs::create_directories(dir);
    world = benchfill::LaunchFromRecord(dir, d);
  }
  ~FullShop() {
    // The world goes first, while its folder still exists and the quiet sink is still installed.
    world.reset();
    engine::SetLogSink(old);
    fs::remove_all(dir);
  }
};

void BM_FrameWithFiftyBrewsAndAFullStorage(benchmark::State& state) {
  FullShop shop(true);
  for (auto _ : state) shop.world->Step(1.0f / 60.0f);
  // Checked after the timed loop: unless all 50 brews are still queued at the end, the run is
  // reported as an error instead of a figure.
  if (SaveManager::Ins->data.meth.size() != 50) state.SkipWithError("the stocked record was not loaded");
  state.counters["queued"] = static_cast<double>(SaveManager::Ins->data.meth.size());
  state.counters["slots"] = static_cast<double>(GameManager::Ins->ui->storageBox->tmpSlot.size());
}
BENCHMARK(BM_FrameWithFiftyBrewsAndAFullStorage)->Unit(benchmark::kMicrosecond);

}  // namespace
