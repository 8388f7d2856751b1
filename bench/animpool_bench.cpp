/*
 * Measures two costs in small worlds: stepping a crowd of looping animators, and cycling one
 * pooled object. Both benchmarks register the component types first, because the clip's tracks and
 * the coin template name components and fields by string. Setup stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/pool/object_pool.h"
#include "engine/pool/pool_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

class BenchSprite : public Component {
 public:
  std::string sprite;
  float alpha = 1;
  void Visit(FieldVisitor& v) override {
    v.Field("sprite", sprite);
    v.Field("alpha", alpha);
  }
};

void Register() {
  // A function-local static is initialised once, so repeated benchmark calls register the types a
  // single time.
  static bool done = [] {
    RegisterAnimComponents(ComponentRegistry::Global());
    RegisterPoolComponents(ComponentRegistry::Global());
    ComponentRegistry::Global().Register<BenchSprite>("BenchSprite");
    return true;
  }();
  (void)done;
}

// One frame of a store full of walking characters: each animator drives a
// stepped sprite track, two transform tracks and a component float.
void BM_AnimatorFrame(benchmark::State& state) {
  Register();
  World world;
  // At 1/60 s a step the 0.6 s loop lasts 36 steps, and the sprite changes about every 9.
  world.Service<ClipLibrary>().Add(AnimationClip::FromJson(Json::parse(R"({"length": 0.6, "loop": true, "tracks": [
      {"component": "BenchSprite", "field": "sprite", "keys": [[0, "w0"], [0.15, "w1"], [0.3, "w2"], [0.45, "w3"]]},
      {"component": "Transform", "field": "localPosition.y", "keys": [[0, 0], [0.3, 0.1], [0.6, 0]]},
      {"component": "Transform", "field": "localRotation", "keys": [[0, -3], [0.3, 3], [0.6, -3]]},
      {"component": "BenchSprite", "field": "alpha", "keys": [[0, 1], [0.6, 0.5]]}]})"),
                                                           "walk"));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* g = world.CreateObject("Walker");
    // Inactive while its components are added, so the sprite that the tracks drive is in place
    // before the animator is activated and plays.
    g->SetActive(false);
    g->AddComponent<BenchSprite>();
    Animator* a = g->AddComponent<Animator>();
    g->SetActive(true);
    a->Play(ClipTransition{"walk", 1});
  }
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
  // Counts walkers, not frames: 1,000 steps of 200 walkers are 200,000 items.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorFrame)->Arg(50)->Arg(200);

// Taking a coin label from its pool and giving it back, as every sale does.
void BM_PoolSpawnDespawn(benchmark::State& state) {
  Register();
  auto dir = std::filesystem::temp_directory_path() / "potion_pool_bench";
  std::filesystem::create_directories(dir / "templates");
  // The temporary stream closes at the end of this statement, so the template is complete on disk
  // before the pool first needs it.
  std::ofstream(dir / "templates" / "Coin.json")
      << R"({"name": "Coin", "components": [{"type": "BenchSprite", "sprite": "coin"}],
             "children": [{"name": "Label"}, {"name": "Shadow"}]})";
  World world(dir);
  GameObject* holder = world.CreateObject("Objects");
  ObjectPool* pool = holder->AddComponent<ObjectPool>();
  pool->templateName = "Coin";
  GameObject* parent = world.CreateObject("Counter");
  for (auto _ : state) {
    GameObject* g = pool->Spawn({1, 2, 0}, 0, parent);
    benchmark::DoNotOptimize(g);
    pool->Despawn(g);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PoolSpawnDespawn);

}  // namespace
