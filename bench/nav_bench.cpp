// Path search on the store floor (x -7..7, y -3.2..4.5) with its furniture in the way.
#include <benchmark/benchmark.h>

#include "engine/nav/nav_grid.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// A bare world with one grid and fixed obstacles, nine colliders in all. Only the cell size varies
// between runs, so differences in time come from the grid's resolution.
struct Store {
  World world;
  NavGrid* grid;

  explicit Store(float cellSize) {
    grid = world.CreateObject("Floor")->AddComponent<NavGrid>();
    grid->min = {-7, -3.2f};
    grid->max = {7, 4.5f};
    grid->cellSize = cellSize;
    grid->agentRadius = 0.3f;
    struct Box {
      Vec2 at, size;
    } boxes[] = {
        {{0, -1}, {3, 1}},        // counter
        {{2, 1.5f}, {1.2f, 0.8f}}, {{4.5f, 1.5f}, {1.2f, 0.8f}},  // display tables
        {{2, -2.2f}, {1.2f, 0.8f}}, {{4.5f, -2.2f}, {1.2f, 0.8f}},
        {{-5, -1.5f}, {1.5f, 1}},  // witch's table
        {{5.5f, 3.8f}, {1, 0.8f}},  // bottle crate
        {{-1, 3}, {4, 0.6f}},      // shelf along the back wall
    };
    for (const Box& b : boxes) {
      GameObject* g = world.CreateObject("Nav");
      g->transform().SetPosition({b.at, 0});
      g->AddComponent<BoxCollider2D>()->size = b.size;
    }
    GameObject* caldron = world.CreateObject("Nav");
    caldron->transform().SetPosition({-4, 2.3f, 0});
    caldron->AddComponent<CircleCollider2D>()->radius = 0.9f;
    // No world step is run here, so the grid is scanned by hand, once every obstacle has its place
    // and size.
    grid->Rescan();
  }
};

void BM_StorePathCornerToCorner(benchmark::State& state) {
  // The argument is the cell size in hundredths of a unit: 10 gives 0.1, about 140 by 77 cells on
  // the 14 by 7.7 floor, and 20 gives roughly a quarter as many.
  Store store(static_cast<float>(state.range(0)) / 100.0f);
  size_t points = 0;
  for (auto _ : state) {
    NavPath p = store.grid->FindPath({-6.8f, -3.0f}, {6.8f, 4.3f});
    points = p.points.size();
    benchmark::DoNotOptimize(p);
  }
  state.counters["cells"] = store.grid->width() * store.grid->height();
  state.counters["waypoints"] = static_cast<double>(points);
}
BENCHMARK(BM_StorePathCornerToCorner)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);

// A destination inside the counter: the nearest reachable cell is looked up first.
void BM_StorePathToBlockedSpot(benchmark::State& state) {
  Store store(static_cast<float>(state.range(0)) / 100.0f);
  // The goal is the centre of the 3 by 1 counter, so the nearest edge is 0.5 away, above or below.
  for (auto _ : state) benchmark::DoNotOptimize(store.grid->FindPath({-6.8f, 4.3f}, {0, -1}));
}
BENCHMARK(BM_StorePathToBlockedSpot)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_StoreRescan(benchmark::State& state) {
  Store store(static_cast<float>(state.range(0)) / 100.0f);
  // Nothing moves between iterations, so each one repeats the scan of an identical floor.
  for (auto _ : state) store.grid->Rescan();
}
BENCHMARK(BM_StoreRescan)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
