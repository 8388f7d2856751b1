#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/frame_pacer.h"
#include "engine/core/folder_lock.h"
#include "engine/core/math.h"
#include "engine/platform/input_events.h"
#include "engine/platform/pause_debouncer.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"

namespace engine {

struct AppOptions {
  bool headless = false;
  // Screen size in pixels; 0 takes the default of the mode (a 540 x 960 window,
  // a 1080 x 1920 headless surface).
  int width = 0, height = 0;
  std::string title = "App";
  std::filesystem::path assetDir;
  // Where the game keeps its files. Empty: the system's per-user folder for
  // org/appName in a window; a fresh temporary folder headless, so scripted
  // runs never touch a player's files.
  std::filesystem::path dataDir;
  std::string org = "App", appName = "App";
  // Called with the data folder once it is known and locked, before SDL
  // starts, so work on the game's files (e.g. deriving a save key) overlaps
  // the rest of the start-up.
  std::function<void(const std::filesystem::path&)> onDataDir;
  // Tests only: let a window open on a video driver without a display.
  bool allowWindowWithoutDisplay = false;
  std::optional<uint64_t> seed;
  std::string deviceLanguage;  // a language code or locale name; empty: the system locale
  // A development run: the developers' aids work (Environment::developmentRun).
  bool development = false;
  // A command that opens web addresses in place of the system's browser (the
  // address is its last argument); empty: the system's, none headless.
  std::string urlOpener;
  // Width / height of the game's picture on an output wider than tall: the
  // picture is centred with margins beside it. 0 fills the whole output.
  float portraitAspect = 0;
  // Outputs wider than this (width / height) get the centred picture as well,
  // square ones included; 0: only outputs wider than tall.
  float widestAspect = 0;
  // How a window draws: Auto takes the accelerated renderer unless its OpenGL
  // is a software rasteriser (then SDL's software renderer presenting to the
  // window's surface costs a fraction of the CPU); the others force one.
  enum class WindowRenderer { Auto, Accelerated, Software };
  WindowRenderer windowRenderer = WindowRenderer::Auto;
};

// Whether an OpenGL renderer string names a rasteriser that runs on the CPU.
bool IsSoftwareGlRenderer(const std::string& glRenderer);

// One running program: SDL, the window (or the headless surface), the
// renderer, the World, its clock, and the frame loop. Init fills the world's
// Environment (data folder, device language) before any scene loads.
//
// Other modules plug in through hooks:
// - draw: paints a frame. Headless runs draw only when a screenshot is taken,
//   so nothing the game depends on may happen in it (use world services);
// - tap: routes a tap at a screen point (canvas first, then world colliders);
//   returns whether something took it. Screen points are pixels with y up
//   from the bottom edge: the platform layer converts events into them once;
// - pointer: presses, moves and releases, for drags;
// - screen point: where an object shows on screen, for scripted taps;
// - pause: delivers pause(true/false), by default World::SendApplicationPause;
// - frame: runs after each World::Step;
// - state providers: extra sections of the driver's `state` output.
class App {
 public:
  using DrawHook = std::function<void(SDL_Renderer*, World&, int w, int h)>;
  using TapHook = std::function<bool(World&, Vec2 screenPx)>;
  using PointerHook = std::function<void(World&, const PointerEvent&)>;
  using ScreenPointHook = std::function<std::optional<Vec2>(World&, GameObject&)>;
  using PauseHook = std::function<void(World&, bool paused)>;
  using FrameHook = std::function<void(World&)>;
  // Ordered, so a section keeps the order its owner gives it (a record's fields and maps).
  using StateJson = nlohmann::ordered_json;
  using StateProvider = std::function<StateJson()>;

  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Takes the data folder (locked: a second program on the same folder is
  // refused; stale temp files of a killed run are removed; a folder that
  // cannot be written is warned about), then starts SDL and makes the window
  // or surface and the renderer. A window needs a display: with none, Init
  // fails rather than drawing offscreen. False with the reason in `error`.
  bool Init(std::string* error);
  // Loads the first scene; false with the loader's message.
  bool LoadFirstScene(const std::string& name, std::string* error);

  World& world() { return *world_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  bool headless() const { return options_.headless; }
  // The size of the game's picture in pixels (the whole output, or its
  // centred portrait part on a wide one).
  int width() const { return width_; }
  int height() const { return height_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The device language as the world's Environment reports it ("TH", "EN", ...).
  const std::string& deviceLanguage() const;
  // Also what the world's Environment reports from now on.
  void SetDeviceLanguage(std::string code);
  FrameClock& clock() { return *clock_; }
  // A window runs on the wall clock and headless on 1/60 s steps; a scripted
  // run in a window takes the stepped clock too, so its timing is exact.
  void SetClock(std::unique_ptr<FrameClock> c) { clock_ = std::move(c); }

  void SetDrawHook(DrawHook h) { draw_ = std::move(h); }
  void SetTapHook(TapHook h) { tap_ = std::move(h); }
  void SetPointerHook(PointerHook h) { pointer_ = std::move(h); }
  void SetScreenPointHook(ScreenPointHook h) { screenPoint_ = std::move(h); }
  void SetPauseHook(PauseHook h) { pause_ = std::move(h); }
  void AddFrameHook(FrameHook h) { frameHooks_.push_back(std::move(h)); }
  // A section of the state output; a second provider of a name replaces the first.
  void AddStateProvider(const std::string& name, StateProvider p);

  // --- frame
  // One frame: window events (in a window), World::Step with the clock's
  // delta, frame hooks, and drawing (in a window).
  void StepFrame();
  // StepFrame, then in a window a sleep to keep to the target frame rate
  // (kPausedFrameRate while paused).
  void RunFrame();
  static constexpr int kPausedFrameRate = 20;
  // Window frames presented and frames skipped because nothing on screen changed
  // (a paused game presents nothing).
  uint64_t framesPresented() const { return frames_.framesDrawn(); }
  uint64_t framesSkipped() const { return frames_.framesSkipped(); }
  // The loop of a window: RunFrame until quit.
  void Run();
  // Closing: pause(true) (once, see SetPaused) so the pause save runs, then the loop ends.
  void Quit();
  bool quitting() const { return quitting_; }

  // --- input
  // Routes a tap at a screen point through the tap hook; true when something took it.
  bool Tap(Vec2 screenPoint);
  void Pointer(const PointerEvent& e);
  // The screen point where `obj` shows, when the screen point hook knows it
  // and the point lies on the screen.
  std::optional<Vec2> ScreenPointOf(GameObject& obj);
  // Pause and resume, debounced: pause(true) is never sent twice in a row.
  void SetPaused(bool paused) { debouncer_.Set(paused); }
  bool paused() const { return debouncer_.paused(); }

  // --- output
  // Draws the current frame and writes it as PNG; false with the reason.
  bool Screenshot(const std::filesystem::path& file, std::string* error);
  // Draws the current frame and returns its pixels; null with the reason.
  SurfacePtr CaptureScreen(std::string* error);
  // {"frame", "time", "unscaledTime", "timeScale", "objects": {PATH: object or null}, providers...}
  StateJson State(const std::vector<std::string>& paths);

 private:
  static int EventFilter(void* self, SDL_Event* e);
  void PumpEvents();
  void UpdateSizes();
  void FitView(int outputW, int outputH);
  void Draw();
  void DrawMargins();
  void LogFirstFrame();
  bool TakeDataDir(std::string* error);

  AppOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<FrameClock> clock_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless target
  SDL_Renderer* renderer_ = nullptr;
  bool sdlStarted_ = false;
  bool filterInstalled_ = false;
  bool tempDataDir_ = false;  // made by us, removed at exit
  FolderLock dataLock_;
  int width_ = 0, height_ = 0;
  SDL_Rect view_{0, 0, 0, 0};  // where in the output the game draws
  std::filesystem::path dataDir_;
  std::string deviceLanguage_;
  bool quitting_ = false;
  PauseDebouncer debouncer_;
  EventTranslator translator_;
  FramePacer pacer_;
  ChangedFrameFilter frames_;
  bool firstFrameLogged_ = false;

  DrawHook draw_;
  TapHook tap_;
  PointerHook pointer_;
  ScreenPointHook screenPoint_;
  PauseHook pause_;
  std::vector<FrameHook> frameHooks_;
  std::vector<std::pair<std::string, StateProvider>> providers_;
};

}  // namespace engine
