/*
 * Times how long the software renderer needs to draw whole 1080 x 1920 frames of sprites, of lit
 * sprites at half render scale, and of one sprite with the twist material. Each benchmark builds
 * its screen, renderer and Scene outside the timed loop, then repeats RenderFrame and a flush on a
 * world that is never stepped, so iterations differ only by noise and caching. The sprite files
 * are written once per process and shared by the scenes.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// A throw-away asset folder with two flat sprites.
std::filesystem::path BenchAssets() {
  // The static's initialiser runs on the first call only, so later scenes get the same folder
  // without writing the files again.
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "potion_render_bench";
    std::filesystem::create_directories(d / "sprites");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a World can read it.
    std::ofstream(d / "sprites" / "crate.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100" viewBox="0 0 120 100">)"
           R"(<rect x="4" y="4" width="112" height="92" rx="8" fill="#7a4fa0" stroke="#2a1838" stroke-width="6"/>)"
           R"(<path d="M10 50 H110" stroke="#2a1838" stroke-width="6"/></svg>)";
    std::ofstream(d / "sprites" / "bottle.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100" viewBox="0 0 60 100">)"
           R"(<circle cx="30" cy="65" r="28" fill="#3fb6a8" stroke="#1d3b3a" stroke-width="4"/>)"
           R"(<rect x="22" y="5" width="16" height="30" fill="#cfe" stroke="#1d3b3a" stroke-width="4"/></svg>)";
    return d;
  }();
  return dir;
}

struct Scene {
  World world{BenchAssets()};
  Camera* cam;
  Scene(int sprites, int lights, bool rotate = true) {
    GameObject* c = world.CreateObject("Main Camera");
    c->transform().SetPosition({0, 0, -10});
    cam = c->AddComponent<Camera>();
    cam->orthographicSize = 8;
    for (int i = 0; i < sprites; ++i) {
      auto* s = world.CreateObject("S")->AddComponent<SpriteRenderer>();
      s->sprite = i % 2 ? "crate" : "bottle";
      // Spreads sprites over x -6..6 and y -7..7 in half steps: i = 15 gives x = 2 - 6 = -4 and y
      // = 18 * 0.5 - 7 = 2. A position repeats only after 13 * 29 = 377 sprites, so 300 all
      // differ.
      s->transform().SetPosition({static_cast<float>(i % 13) - 6.0f, static_cast<float>((i * 7) % 29) * 0.5f - 7.0f, 0});
      if (rotate) s->transform().SetRotation(static_cast<float>(i * 17 % 360));
    }
    // With no lights the darkness is left at its default, which makes the zero-light run a
    // baseline.
    if (lights) world.Service<Lighting>().SetDarkness({0.1f, 0.05f, 0.2f, 0.85f});
    for (int i = 0; i < lights; ++i) {
      auto* l = world.CreateObject("L")->AddComponent<Light2D>();
      // Rows of five, 3 apart, with 4 between rows; i / 5 is an integer division, so i = 7 lands
      // at x = 0, y = -2.
      l->transform().SetPosition({static_cast<float>(i % 5) * 3 - 6, static_cast<float>(i / 5) * 4 - 6, 0});
      l->radius = 2.5f;
    }
  }
};

void BM_RenderFrameSprites(benchmark::State& state) {
  SoftwareScreen screen(1080, 1920);
  Renderer renderer(screen.renderer());
  Scene scene(static_cast<int>(state.range(0)), 0, state.range(1) != 0);
  for (auto _ : state) {
    renderer.RenderFrame(scene.world, 1080, 1920);
    // SDL may queue draw calls, so the flush makes their drawing count in this iteration and not a
    // later one.
    SDL_RenderFlush(screen.renderer());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Second argument: 1 every sprite rotated, 0 upright (as most of the shop is).
BENCHMARK(BM_RenderFrameSprites)->Args({50, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMillisecond);

void BM_RenderFrameHalfScaleWithLights(benchmark::State& state) {
  SoftwareScreen screen(1080, 1920);
  Renderer renderer(screen.renderer());
  Scene scene(300, static_cast<int>(state.range(0)));
  scene.world.Service<RenderSettings>().SetRenderScale(0.5f, 0.5f);
  for (auto _ : state) {
    renderer.RenderFrame(scene.world, 1080, 1920);
    SDL_RenderFlush(screen.renderer());
  }
}
BENCHMARK(BM_RenderFrameHalfScaleWithLights)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_TwistedSprite(benchmark::State& state) {
  SoftwareScreen screen(1080, 1920);
  Renderer renderer(screen.renderer());
  Scene scene(0, 0);
  auto* s = scene.world.CreateObject("Look")->AddComponent<SpriteRenderer>();
  s->sprite = "crate";
  s->transform().SetLocalScale({4, 4, 1});
  Material* twist = scene.world.Service<MaterialLibrary>().Get(kTwistShader);
  s->SetSharedMaterial(twist);
  // Benchmark arguments are integers, so the amount is passed in hundredths: 100 becomes 1.0. The
  // 0 run keeps the material, so the two runs differ only in the amount.
  twist->SetFloat(kTwistUvAmount, state.range(0) / 100.0f);
  for (auto _ : state) {
    renderer.RenderFrame(scene.world, 1080, 1920);
    SDL_RenderFlush(screen.renderer());
  }
}
BENCHMARK(BM_TwistedSprite)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
