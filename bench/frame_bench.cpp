// Cost of one World::Step: the component loop alone, and with many running tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/world.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// The least a behaviour can do each frame.
class Ticker : public Component {
 public:
  float t = 0;
  void Update() override { t += time().deltaTime(); }
};

constexpr float kFrame = 1.0f / 60.0f;

void FillWorld(World& world, int objects) {
  for (int i = 0; i < objects; ++i) {
    GameObject* g = world.CreateObject("obj" + std::to_string(i));
    g->transform().SetPosition({static_cast<float>(i % 40) * 0.3f - 6, static_cast<float>(i / 40) * 0.3f - 3, 0});
    g->AddComponent<Ticker>();
  }
  world.Step(kFrame);  // run the Starts
}

void BM_Step_1000TrivialComponents(benchmark::State& state) {
  World world;
  FillWorld(world, 1000);
  for (auto _ : state) world.Step(kFrame);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_Step_1000TrivialComponents);

// Ten endless yoyo move tweens on each of the 1,000 objects: world and local,
// single-axis and full moves, with assorted eases and periods.
void BM_Step_1000Objects_10000YoyoMoveTweens(benchmark::State& state) {
  World world;
  FillWorld(world, 1000);
  const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::OutBounce};
  int n = 0;
  for (GameObject* g : world.roots())
    for (int k = 0; k < 10; ++k, ++n) {
      float d = 0.4f + static_cast<float>(n % 17) * 0.1f;
      TweenHandle h;
      switch (k % 4) {
        case 0: h = TweenMoveX(g, 5, d); break;
        case 1: h = TweenMoveY(g, 2, d); break;
        case 2: h = TweenLocalMove(g, {1, 1, 0}, d); break;
        default: h = TweenMove(g, {-1, 3, 0}, d); break;
      }
      h.SetEase(eases[n % 5]).SetLoops(-1, LoopType::Yoyo);
    }
  world.Step(kFrame);
  TweenManager& tweens = Tweens(world);
  for (auto _ : state) world.Step(kFrame);
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_Step_1000Objects_10000YoyoMoveTweens);

}  // namespace
