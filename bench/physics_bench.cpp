// One frame of trigger tracking with a few hundred colliders spread over the store and sky.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

void BM_TriggerFrame(benchmark::State& state) {
  World world;
  Random rnd(7);
  int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* g = world.CreateObject("c");
    // The same store and sky for every count: more colliders crowd it more.
    g->transform().SetPosition({rnd.Range(-14.0f, 14.0f), rnd.Range(-26.0f, 23.0f), 0});
    auto* b = g->AddComponent<BoxCollider2D>();
    b->size = {rnd.Range(0.3f, 1.5f), rnd.Range(0.3f, 1.5f)};
    b->isTrigger = i % 10 == 0;
  }
  world.Step(1 / 60.f);  // colliders start
  Physics2D& physics = world.Service<Physics2D>();
  for (auto _ : state) physics.PostUpdate(world);
  state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(BM_TriggerFrame)->Arg(100)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// As many colliders per square unit at every count (the area grows with it):
// the cost per collider should stay about the same.
void BM_TriggerFrameSameDensity(benchmark::State& state) {
  World world;
  Random rnd(7);
  int n = static_cast<int>(state.range(0));
  float side = std::sqrt(n * 1.4f);  // 1,000 colliders over the store and sky as above
  for (int i = 0; i < n; ++i) {
    GameObject* g = world.CreateObject("c");
    g->transform().SetPosition({rnd.Range(0.0f, side * 0.57f), rnd.Range(0.0f, side), 0});
    auto* b = g->AddComponent<BoxCollider2D>();
    b->size = {rnd.Range(0.3f, 1.5f), rnd.Range(0.3f, 1.5f)};
    b->isTrigger = i % 10 == 0;
  }
  world.Step(1 / 60.f);
  Physics2D& physics = world.Service<Physics2D>();
  for (auto _ : state) physics.PostUpdate(world);
  state.counters["contacts"] = static_cast<double>(physics.contactCount());
  state.counters["per collider"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerFrameSameDensity)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HitTestTap(benchmark::State& state) {
  World world;
  Random rnd(7);
  for (int i = 0; i < 300; ++i) {
    GameObject* g = world.CreateObject("c");
    g->transform().SetPosition({rnd.Range(-7.0f, 7.0f), rnd.Range(-3.2f, 4.5f), 0});
    g->AddComponent<BoxCollider2D>()->size = {1, 1};
  }
  Physics2D& physics = world.Service<Physics2D>();
  for (auto _ : state) benchmark::DoNotOptimize(physics.HitTestTap({0.3f, 0.7f}));
}
BENCHMARK(BM_HitTestTap)->Unit(benchmark::kMicrosecond);

}  // namespace
