// The game's executable: a window to play in, or with --headless the scripted
// driver that tests and benchmarks run whole flows through.
#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/command_line.h"
#include "engine/app/driver.h"
#include "engine/app/input_router.h"
#include "engine/core/log.h"
#include "engine/online/http_player_service.h"
#include "engine/online/local_service.h"
#include "engine/online/online_service.h"
#include "engine/platform/platform.h"
#include "engine/platform/stop_signals.h"
#include "engine/save/save_store.h"
#include "engine/audio/audio_service.h"
#include "engine/render/captures.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_renderer.h"
#include "engine/scene/component_registry.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/core/start_checks.h"
#include "game/game_components.h"

namespace {

constexpr const char* kFirstScene = "Main";
// Colliders on the path-finding layer block walkers and never take taps.
constexpr int kNavLayer = 2;
constexpr uint32_t kTapLayers = ~(1u << kNavLayer);
constexpr const char* kSceneHelp = "default: the shop, \"Main\"; \"UiDemo\" shows the canvas elements, \"DialogDemo\" the dialogs";
// Exit code of a run whose last save could not be written (the log says why).
constexpr int kExitSaveFailed = 3;

// A scene the player may ask for: a plain name of a scene file in the asset
// folder. Internal scenes (names starting with "_") and paths are not scenes.
bool IsSceneName(const std::string& name, const std::filesystem::path& assetDir) {
  if (name.empty() || name.size() > 64 || name[0] == '_') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(assetDir / "scenes" / (name + ".json"), ec);
}

int Run(engine::CommandLine& cl, const std::vector<engine::DriverCommand>& script, const std::string& program);

std::string FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The service program of this build: $POTION_SERVICE_PROGRAM, beside the game,
// or in the build tree beside apps/.
std::filesystem::path ServiceProgram() {
  if (std::string p = FromEnv("POTION_SERVICE_PROGRAM"); !p.empty()) return p;
  std::error_code ec;
  const std::filesystem::path dir = engine::ExecutableDir();
  for (auto candidate : {dir / "potionshop-service", dir / ".." / ".." / "service" / "potionshop-service"})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  return "potionshop-service";
}

// The cloud copy talks to the configured service, else to the one of this
// machine's user (its folder shared by every data folder of the user).
void InstallPlayerService(engine::App& app, const engine::CommandLine& cl) {
  engine::HttpPlayerServiceConfig c;
  c.baseUrl = !cl.cloudUrl.empty() ? cl.cloudUrl : FromEnv("POTION_CLOUD_URL");
  c.opener = !cl.app.urlOpener.empty() ? cl.app.urlOpener : FromEnv("POTION_URL_OPENER");
  c.systemBrowser = !cl.app.headless;
  c.tokenFile = app.dataDir() / "cloud-session";
  if (c.baseUrl.empty()) {
    engine::LocalServiceOptions local;
    local.program = ServiceProgram();
    local.folder = engine::PrefPath("PotionShop", "PlayerService");
    if (std::string d = FromEnv("POTION_SERVICE_DIR"); !d.empty()) local.folder = d;
    c.locate = [local] { return engine::LocateLocalService(local); };
  }
  auto& online = app.world().Service<engine::OnlineService>();
  online.SetPlayerService(std::make_unique<engine::HttpPlayerService>(std::move(c), online.queue()));
}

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
    std::cerr << program << ": " << engine::EscapeControlBytes(cl.error) << "\n"
              << engine::CommandLineUsage(program, kSceneHelp);
    return 2;
  }
  if (cl.help) {
    std::cout << engine::CommandLineUsage(program, kSceneHelp);
    return 0;
  }

  engine::SetDebugLogging(cl.verbose);

  // A script is checked whole before anything starts: a bad line runs nothing.
  std::vector<engine::DriverCommand> script;
  if (!cl.script.empty()) {
    const std::string shown = engine::EscapeControlBytes(cl.script);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cl.script, ec)) {
      std::cerr << program << ": the script \"" << shown << "\" is not a readable file\n";
      return engine::kDriverBadLine;
    }
    std::ifstream in(cl.script);
    if (!in) {
      std::cerr << program << ": cannot read the script \"" << shown << "\"\n";
      return engine::kDriverBadLine;
    }
    try {
      script = engine::ParseDriverScript(in);
    } catch (const engine::DriverError& e) {
      std::cerr << e.what() << "\n";
      return engine::kDriverBadLine;
    }
  }

  cl.app.title = "Potion Shop";
  // The shop is drawn upright: a window wider than the widest phone shape laid
  // out for (3:4) shows it centred in that shape, with margins beside it.
  cl.app.portraitAspect = 3.0f / 4.0f;
  cl.app.widestAspect = 3.0f / 4.0f;
  cl.app.org = "PotionShop";
  cl.app.appName = "PotionShop";
  if (cl.app.assetDir.empty()) cl.app.assetDir = DefaultAssetDir();
  if (!cl.scene.empty() && !IsSceneName(cl.scene, cl.app.assetDir)) {
    std::cerr << program << ": --scene takes the name of a scene in " << (cl.app.assetDir / "scenes").string()
              << ", not \"" << engine::EscapeControlBytes(cl.scene) << "\"\n";
    return 2;
  }
  engine::InstallStopSignals();
  try {
    return Run(cl, script, program);
  } catch (const std::exception& e) {
    std::cerr << program << ": " << engine::EscapeControlBytes(e.what()) << "\n";
    return 1;
  }
}

namespace {

int Run(engine::CommandLine& cl, const std::vector<engine::DriverCommand>& script, const std::string& program) {
  RegisterGameComponents(engine::ComponentRegistry::Global());

  // The save key is derived on a worker from the moment the data folder is
  // known, while SDL starts and the scene loads.
  std::optional<engine::SaveKeyPrefetch> keys;
  cl.app.onDataDir = [&keys](const std::filesystem::path& dir) {
    const std::string file = SaveManager::kFileName;
    keys.emplace(POTION_SAVE_PASSWORD, SaveManager::kKeyLabel,
                 std::vector<std::filesystem::path>{dir / file, dir / (file + ".bak")});
  };
  engine::App app(cl.app);
  std::string error;
  if (!app.Init(&error)) {
    std::cerr << program << ": " << error << "\n";
    return 1;
  }
  InstallPlayerService(app, cl);
  // Declared after the app, so its textures go before the app's SDL renderer.
  engine::Renderer renderer(app.renderer());
  engine::UiRenderer uiRenderer(renderer);
  // Rasters of the pictures outlive the run, so the next start draws at once.
  renderer.textures().rasters().SetFolder(app.dataDir() / "rasters");
  app.SetDrawHook([&renderer](SDL_Renderer*, engine::World& world, int w, int h) { renderer.RenderFrame(world, w, h); });
  // Camera snapshots draw through the same renderer, for as long as it exists.
  struct CaptureRenderer {
    engine::Captures& captures;
    ~CaptureRenderer() { captures.SetRenderer(nullptr); }
  } captureRenderer{app.world().Service<engine::Captures>()};
  captureRenderer.captures.SetRenderer(&renderer);
  engine::input::UseDrawOrderForTaps(app.world(), kTapLayers);
  const bool scripted = cl.app.headless || !cl.script.empty();
  // A tap (press and release at one place) acts: a button clicks, a world object is tapped.
  app.SetTapHook([](engine::World& world, engine::Vec2 p) { return engine::input::Tap(world, p); });
  // Presses, drags and releases of a finger or the mouse (and the driver's drags)
  // move sliders, show pressed looks and pan the camera.
  app.SetPointerHook([](engine::World& world, const engine::PointerEvent& e) {
    using Phase = engine::PointerEvent::Phase;
    if (e.phase == Phase::Down) engine::input::PointerDown(world, e.position, e.id);
    if (e.phase == Phase::Move) engine::input::PointerMove(world, e.position, e.id);
    if (e.phase == Phase::Up) engine::input::PointerUp(world, e.position, e.id);
  });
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
  // The scene starts as it loads: the save record is read (or found unreadable) here, before any command.
  if (!app.LoadFirstScene(cl.scene.empty() ? kFirstScene : cl.scene, &error) ||
      !CheckStartAssets(app.world(), &error)) {
    std::cerr << program << ": " << engine::EscapeControlBytes(error) << "\n";
    return 1;
  }

  int code = 0;
  if (!cl.script.empty())
    code = engine::RunDriverCommands(app, script, std::cout, std::cerr);
  else if (cl.app.headless)
    code = engine::RunDriverStream(app, std::cin, std::cout, std::cerr);
  else {
    app.Run();
    if (int sig = engine::PendingStopSignal()) code = 128 + sig;
  }
  // A failed last save outranks a clean end, a bad line or a stop: the player's progress is not on disk.
  if ((code == 0 || code == engine::kDriverBadLine || code > 128) && SaveManager::Ins &&
      !SaveManager::Ins->lastSaveSucceeded()) {
    std::cerr << program << ": the game could not be saved (see the log)\n";
    code = kExitSaveFailed;
  }
  return code;
}

}  // namespace
