// Start-up of the shop (scene load to the load callback) and one pause save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/game_components.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
  static fs::path d = fs::temp_directory_path() / ("potion_bench_start_" + std::to_string(::getpid()));
  return d;
}

std::unique_ptr<engine::World> Start() {
  auto w = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
  w->Service<engine::Environment>().SetDataDir(BenchDir());
  w->Service<engine::AudioService>().SetSimulated(true);
  w->LoadSceneNow("Main");
  w->Step(1.0f / 60.0f);  // every component starts; the game root's start loads the record
  return w;
}

// Saves wait until play has started (the title's fade; in a first game, the
// end of the tutorial): run the first seconds, and end the tutorial of a new game.
std::unique_ptr<engine::World> StartAndPlay() {
  auto w = Start();
  for (int i = 0; i < 300; ++i) w->Step(1.0f / 60.0f);
  if (GameManager::Ins && !GameManager::Ins->started()) GameManager::Ins->RemoveTutorial();
  w->Step(1.0f / 60.0f);
  return w;
}

struct Quiet {
  engine::LogSink old = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  ~Quiet() { engine::SetLogSink(old); }
};

// Timed starts; tearing the world down is not counted.
void TimeStarts(benchmark::State& state) {
  for (auto _ : state) {
    auto w = Start();
    benchmark::DoNotOptimize(GameManager::Ins);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_StartUpToLoadCallback(benchmark::State& state) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  Quiet quiet;
  TimeStarts(state);
}
BENCHMARK(BM_StartUpToLoadCallback)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_PauseSave(benchmark::State& state) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  Quiet quiet;
  auto w = StartAndPlay();
  for (auto _ : state) {
    w->SendApplicationPause(true);  // writes system.sav and the preferences
    w->SendApplicationPause(false);
  }
  w.reset();
  fs::remove_all(BenchDir());
}
BENCHMARK(BM_PauseSave)->Unit(benchmark::kMillisecond);

// The first pause save of a new game: a fresh data folder every time.
void BM_FirstPauseSaveOfANewGame(benchmark::State& state) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  Quiet quiet;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(BenchDir());
    auto w = StartAndPlay();
    state.ResumeTiming();
    w->SendApplicationPause(true);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  fs::remove_all(BenchDir());
}
// Each timed save needs an untimed start before it: a fixed count keeps the run short.
BENCHMARK(BM_FirstPauseSaveOfANewGame)->Iterations(15)->Unit(benchmark::kMillisecond);

// Start-up to the load callback when the folder holds a save.
void BM_StartUpWithASave(benchmark::State& state) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  Quiet quiet;
  fs::remove_all(BenchDir());
  StartAndPlay()->SendApplicationPause(true);  // leaves system.sav behind
  if (!fs::exists(BenchDir() / "system.sav")) state.SkipWithError("the pause save wrote no file");
  TimeStarts(state);
  fs::remove_all(BenchDir());
}
BENCHMARK(BM_StartUpWithASave)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
