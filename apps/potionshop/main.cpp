// The game's executable: a window to play in, or with --headless the scripted
// driver that tests and benchmarks run whole flows through.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/command_line.h"
#include "engine/app/driver.h"
#include "engine/app/input_router.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/audio/audio_service.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_renderer.h"
#include "engine/scene/component_registry.h"
#include "game/core/save_data.h"
#include "game/core/save_manager.h"
#include "game/game_components.h"

namespace {

constexpr const char* kFirstScene = "Main";
// Colliders on the path-finding layer block walkers and never take taps.
constexpr int kNavLayer = 2;
constexpr uint32_t kTapLayers = ~(1u << kNavLayer);
constexpr const char* kSceneHelp = "default: the shop, \"Main\"; \"UiDemo\" shows the canvas elements, \"DialogDemo\" the dialogs";

// The build's asset folder, else assets/ next to the program (a copied build).
std::filesystem::path DefaultAssetDir() {
  std::filesystem::path built = POTION_DEFAULT_ASSET_DIR;
  std::error_code ec;
  if (std::filesystem::is_directory(built / "scenes", ec)) return built;
  std::filesystem::path beside = engine::ExecutableDir() / "assets";
  if (std::filesystem::is_directory(beside / "scenes", ec)) return beside;
  return built;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::CommandLine cl = engine::ParseCommandLine(args);
  const std::string program = "potionshop";
  if (!cl.error.empty()) {
    std::cerr << program << ": " << cl.error << "\n" << engine::CommandLineUsage(program, kSceneHelp);
    return 2;
  }
  if (cl.help) {
    std::cout << engine::CommandLineUsage(program, kSceneHelp);
    return 0;
  }

  engine::SetDebugLogging(cl.verbose);

  std::ifstream script;
  if (!cl.script.empty()) {
    script.open(cl.script);
    if (!script) {
      std::cerr << program << ": cannot read the script " << cl.script << "\n";
      return 2;
    }
  }

  cl.app.title = "Potion Shop";
  // The shop is drawn upright: a wide window shows it centred, 1080 x 1920 in shape.
  cl.app.portraitAspect = 1080.0f / 1920.0f;
  cl.app.org = "PotionShop";
  cl.app.appName = "PotionShop";
  if (cl.app.assetDir.empty()) cl.app.assetDir = DefaultAssetDir();

  RegisterGameComponents(engine::ComponentRegistry::Global());

  engine::App app(cl.app);
  std::string error;
  if (!app.Init(&error)) {
    std::cerr << program << ": " << error << "\n";
    return 1;
  }
  // Declared after the app, so its textures go before the app's SDL renderer.
  engine::Renderer renderer(app.renderer());
  engine::UiRenderer uiRenderer(renderer);
  // Rasters of the pictures outlive the run, so the next start draws at once.
  renderer.textures().rasters().SetFolder(app.dataDir() / "rasters");
  app.SetDrawHook([&renderer](SDL_Renderer*, engine::World& world, int w, int h) { renderer.RenderFrame(world, w, h); });
  engine::input::UseDrawOrderForTaps(app.world(), kTapLayers);
  const bool scripted = cl.app.headless || !cl.script.empty();
  // A tap (press and release at one place) acts: a button clicks, a world object is tapped.
  app.SetTapHook([](engine::World& world, engine::Vec2 p) { return engine::input::Tap(world, p); });
  if (!scripted) {
    // Presses, drags and releases of a finger or the mouse move sliders and show pressed looks.
    app.SetPointerHook([](engine::World& world, const engine::PointerEvent& e) {
      using Phase = engine::PointerEvent::Phase;
      if (e.phase == Phase::Down) engine::input::PointerDown(world, e.position);
      if (e.phase == Phase::Move) engine::input::PointerMove(world, e.position);
      if (e.phase == Phase::Up) engine::input::PointerUp(world, e.position);
    });
  }
  app.SetScreenPointHook([](engine::World& world, engine::GameObject& obj) { return engine::input::TapPoint(world, obj); });
  // Headless runs draw only for screenshots; visibility must still follow the camera.
  if (cl.app.headless) app.AddFrameHook([](engine::World& world) { engine::UpdateVisibility(world); });
  // The save record, so whole flows can be checked from outside.
  app.AddStateProvider("save", []() -> engine::App::StateJson {
    if (!SaveManager::Ins) return nullptr;
    return SaveDataToJson(SaveManager::Ins->data);
  });
  if (scripted) {
    // Stepped runs keep sound on game time too: no device, voices end after their length.
    app.SetClock(std::make_unique<engine::SteppedClock>(1.0f / 60.0f));
    app.world().Service<engine::AudioService>().SetSimulated(true);
  }
  if (!app.LoadFirstScene(cl.scene.empty() ? kFirstScene : cl.scene, &error)) {
    std::cerr << program << ": " << error << "\n";
    return 1;
  }

  if (!cl.script.empty()) return engine::RunDriverScript(app, script, std::cout, std::cerr);
  if (cl.app.headless) return engine::RunDriverStream(app, std::cin, std::cout, std::cerr);
  app.Run();
  return 0;
}
