// The whole store at its busiest, as a player with a grown shop sees it: twenty
// customers, fifty queued brews, a full storage, both garden beds at their last
// row (one being harvested, the other growing), about 1,100 objects. Figures:
//   - the per-frame update (World::Step, layout included);
//   - recording the frame's draw list (what the renderer and the canvas ask of
//     SDL) and rasterising it (replaying it into pixels), apart;
//   - headless play: game seconds per wall second over five minutes of game;
//   - an idle new game, and the same with 10,000 inactive objects in its canvas.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/platform/environment.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/save/save_store.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/new_game.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/store/customers/customer.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "store_fill.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* kHerbs[] = {"herb_moonleaf", "herb_sunpetal", "herb_mandrake", "herb_nightshade", "herb_frostcap"};

// A shop started from a written record, past its title.
struct Shop {
  fs::path dir = fs::temp_directory_path() / ("potion_bench_full_" + std::to_string(::getpid()));
  engine::LogSink old = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  std::unique_ptr<engine::World> world;

  explicit Shop(const SaveData& d) {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    fs::remove_all(dir);
    fs::create_directories(dir);
    world = benchfill::LaunchFromRecord(dir, d);
  }
  ~Shop() {
    world.reset();
    engine::SetLogSink(old);
    fs::remove_all(dir);
  }
};

SaveData IdleRecord() {
  SaveData d = MakeNewGameData();
  d.tut = 1;
  return d;
}

SaveData FullRecord() {
  SaveData d = IdleRecord();
  d.money = 1000000;
  d.methLV = 5;
  d.storage.clear();
  for (int i = 0; i < 50; ++i) d.storage.emplace_back(kHerbs[i % 5], 10);
  d.meth.assign(50, MethData("potion_red_vigor", 1000));
  for (size_t b = 0; b < d.plants.size(); ++b) {
    PlantData& bed = d.plants[b];
    bed.level = 7;
    bed.tree.resize(14);
    for (size_t p = 0; p < bed.tree.size(); ++p) {
      HerbData& h = bed.tree[p];
      h.index = static_cast<int32_t>(p % 2);
      h.growthTime = 600;
      // The first bed is ready to harvest; the second grows through the run.
      h.growStep = b == 0 ? 3 : 1 + static_cast<int32_t>(p % 2);
      h.timeleft = b == 0 ? 0 : 300;
    }
  }
  return d;
}

// The full store: twenty customers (more kinds than the data has, so that 20
// fit), the tables stocked, the mole harvesting the first bed.
struct FullStore : Shop {
  CustomerManager* spawner = nullptr;
  FullStore() : Shop(FullRecord()) {
    auto* tables = GameManager::Ins->potionTables.get();
    for (auto& t : tables->tables) Stock(t.get());
    spawner = GameManager::Ins->customers.get();
    spawner->customerSprites.resize(24, spawner->customerSprites[0]);
    SaveManager::Ins->data.numUpgrade = 8 * 24 - 1;
    spawner->CheckNewCustomer();
    Fill();
    Harvest();
    world->Step(kFrame);
  }
  void Stock(PotionTable* t) { benchfill::Stock(t); }
  void Fill() { benchfill::Fill(spawner); }
  void Harvest() {
    if (engine::GameObject* bed = world->Find("Scene/Garden/Bed0")) world->SendTap(bed);
  }
  // Keeps it full: customers who left are replaced, sold tables restocked.
  void TopUp() {
    Fill();
    for (auto& t : GameManager::Ins->potionTables->tables) Stock(t.get());
  }
};

void BM_FullStoreUpdate(benchmark::State& state) {
  FullStore store;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) {
      state.PauseTiming();
      store.TopUp();
      state.ResumeTiming();
    }
    store.world->Step(kFrame);
  }
  state.counters["objects"] = static_cast<double>(store.world->objectCount());
  state.counters["customers"] = store.spawner->numCustomer();
}
BENCHMARK(BM_FullStoreUpdate)->Unit(benchmark::kMicrosecond);

// All twenty customers choosing a new spot on the shop floor in one frame:
// twenty path searches on the store's grid (the walks are not timed). The spots
// are the same every run, a few inside furniture.
void BM_FullStoreTwentyCustomersDecide(benchmark::State& state) {
  FullStore store;
  std::vector<Customer*> walkers;
  uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (auto _ : state) {
    state.PauseTiming();
    store.TopUp();  // whoever left is replaced
    walkers.clear();
    for (auto& c : store.spawner->customers())
      if (Customer* w = c.get()) walkers.push_back(w);
    state.ResumeTiming();
    for (Customer* w : walkers) w->GoToDestination({next(-7, 7), next(-3.2f, 4.5f)});
    state.PauseTiming();
    for (int i = 0; i < 30; ++i) store.world->Step(kFrame);  // they walk away from where they stood
    state.ResumeTiming();
  }
  state.counters["walkers"] = static_cast<double>(walkers.size());
}
BENCHMARK(BM_FullStoreTwentyCustomersDecide)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A frame drawn at 1080 x 1920 into a software screen: recording the draw list
// (Arg 0) and rasterising the recorded list (Arg 1).
void BM_FullStoreDraw(benchmark::State& state) {
  FullStore store;
  engine::SoftwareScreen screen(1080, 1920);
  engine::Renderer renderer(screen.renderer());
  engine::UiRenderer ui(renderer);
  engine::DrawList list;
  // Until every picture is rasterised and uploaded.
  for (int i = 0; i < 60 || renderer.textures().pendingRasters(); ++i) {
    store.world->Step(kFrame);
    renderer.RenderFrame(*store.world, 1080, 1920);
    if (renderer.textures().pendingRasters()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool replay = state.range(0) == 1;
  size_t commands = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store.world->Step(kFrame);
    list.Clear();
    if (replay) {
      list.Begin(screen.renderer());
      renderer.RenderFrame(*store.world, 1080, 1920);
      list.End();
    }
    state.ResumeTiming();
    if (replay) {
      list.Replay();
      SDL_RenderFlush(screen.renderer());
    } else {
      list.Begin(screen.renderer());
      renderer.RenderFrame(*store.world, 1080, 1920);
      list.End();
    }
    commands = list.commandCount();
  }
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["sprites"] = renderer.lastStats().sprites;
}
BENCHMARK(BM_FullStoreDraw)->Arg(0)->Arg(1)->ArgName("rasterise")->Unit(benchmark::kMicrosecond);

// Headless play as the driver runs it: a frame, then the visibility notices.
// Counter: game seconds per wall second over five minutes of game.
void BM_FullStoreHeadlessFiveMinutes(benchmark::State& state) {
  FullStore store;
  double rate = 0;
  for (auto _ : state) {
    const int frames = 5 * 60 * 60;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      if (i % 60 == 59) store.TopUp();
      store.world->Step(kFrame);
      engine::UpdateVisibility(*store.world);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rate = frames * kFrame / wall;
  }
  state.counters["game_s_per_wall_s"] = rate;
  state.counters["customers"] = store.spawner->numCustomer();
}
BENCHMARK(BM_FullStoreHeadlessFiveMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A new game, nobody in: what a frame costs doing nothing. With Arg 10000,
// 10,000 inactive objects with rectangles and pictures wait in its canvas.
void BM_IdleNewGameUpdate(benchmark::State& state) {
  Shop shop(IdleRecord());
  if (int n = static_cast<int>(state.range(0))) {
    engine::Canvas* canvas = shop.world->FindComponent<engine::Canvas>();
    engine::GameObject* hidden = shop.world->CreateObject("Hidden", canvas->gameObject());
    hidden->AddComponent<engine::RectTransform>();
    hidden->SetActive(false);
    for (int i = 0; i < n; ++i) {
      engine::GameObject* g = shop.world->CreateObject("Item", hidden);
      g->AddComponent<engine::RectTransform>();
      g->AddComponent<engine::Image>();
    }
    shop.world->Step(kFrame);
  }
  for (auto _ : state) shop.world->Step(kFrame);
  state.counters["objects"] = static_cast<double>(shop.world->objectCount());
}
BENCHMARK(BM_IdleNewGameUpdate)->Arg(0)->Arg(10000)->ArgName("inactive")->Unit(benchmark::kMicrosecond);

}  // namespace
