/*
 * Times three parts of the interface on the same demo scene: laying it out, finding what lies
 * under a point, and drawing a full frame. Each benchmark loads its own DemoCanvas, which steps
 * the world once, and then repeats one call without stepping again.
 */
#include <benchmark/benchmark.h>

#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// The demo canvas (about 60 elements, 16 labels) on a 1080 x 1920 screen.
struct DemoCanvas {
  DemoCanvas() : world(POTION_TEST_ASSET_DIR) {
    // The component types are registered before the scene that uses them is loaded, and the screen
    // size is set before the first step.
    RegisterRenderComponents(ComponentRegistry::Global());
    RegisterUiComponents(ComponentRegistry::Global());
    world.Service<RenderSettings>().SetScreenSize(1080, 1920);
    world.LoadSceneNow("UiDemo");
    world.Step(1 / 60.0f);
  }
  World world;
};

void BM_UiLayout(benchmark::State& state) {
  DemoCanvas demo;
  UiSystem& ui = demo.world.Service<UiSystem>();
  for (auto _ : state) {
    ui.Layout(1080, 1920);
    benchmark::DoNotOptimize(ui.nodes().data());
  }
  state.counters["elements"] = static_cast<double>(ui.nodes().size());
}
BENCHMARK(BM_UiLayout);

void BM_UiHitTest(benchmark::State& state) {
  DemoCanvas demo;
  UiInput& input = demo.world.Service<UiInput>();
  for (auto _ : state) benchmark::DoNotOptimize(input.HitTest({540, 400}));
}
BENCHMARK(BM_UiHitTest);

// A steady frame of the canvas through the software renderer (textures cached).
void BM_UiDrawSoftware(benchmark::State& state) {
  DemoCanvas demo;
  SoftwareScreen screen{1080, 1920};
  Renderer renderer{screen.renderer()};
  // Built on renderer, so it is declared after it and destroyed before it.
  UiRenderer ui{renderer};
  // An untimed first frame takes the cost of filling the caches out of the loop.
  renderer.RenderFrame(demo.world, 1080, 1920);
  for (auto _ : state) {
    renderer.RenderFrame(demo.world, 1080, 1920);
    benchmark::DoNotOptimize(screen.surface());
  }
}
BENCHMARK(BM_UiDrawSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
