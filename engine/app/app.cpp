#include "engine/app/app.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/platform/environment.h"
#include "engine/platform/input_state.h"
#include "engine/platform/url_opener.h"
#include "engine/render/captures.h"
#include "engine/core/log.h"
#include "engine/core/atomic_file.h"
#include "engine/platform/platform.h"
#include "engine/platform/stop_signals.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

constexpr int kWindowW = 540, kWindowH = 960;
constexpr int kHeadlessW = 1080, kHeadlessH = 1920;

// A new private folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix, std::string* error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    *error = "cannot make a temporary data folder under " + base.string();
    return {};
  }
  return pattern;
}

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {
  world_ = std::make_unique<World>(options_.assetDir);
  if (options_.seed) world_->random().Seed(*options_.seed);
  if (options_.headless)
    clock_ = std::make_unique<SteppedClock>(1.0f / 60.0f);
  else
    clock_ = std::make_unique<RealClock>();
  deviceLanguage_ = options_.deviceLanguage.empty() ? DeviceLocale() : options_.deviceLanguage;
  debouncer_.SetSink([this](bool paused) {
    if (pause_)
      pause_(*world_, paused);
    else
      world_->SendApplicationPause(paused);
  });
}

App::~App() {
  // Developer figures, for --verbose runs (bench/timing.sh reads them).
  if (window_)
    LogDebug("window frames: " + std::to_string(frames_.framesDrawn()) + " presented, " +
             std::to_string(frames_.framesSkipped()) + " unchanged and skipped");
  if (filterInstalled_) SDL_SetEventFilter(nullptr, nullptr);
  // Components may hold textures of the renderer: they go first.
  world_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  dataLock_.Release();
  if (tempDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

bool App::TakeDataDir(std::string* error) {
  if (!options_.dataDir.empty()) {
    dataDir_ = options_.dataDir;
  } else if (options_.headless) {
    dataDir_ = MakeTempDir(options_.appName, error);
    if (dataDir_.empty()) return false;
    tempDataDir_ = true;
    LogDebug("data folder: " + dataDir_.string());
  } else {
    dataDir_ = PrefPath(options_.org, options_.appName);
    if (dataDir_.empty()) {
      *error = std::string("the system gives no folder for the game's files: ") + SDL_GetError();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec || !std::filesystem::is_directory(dataDir_)) {
    *error = "cannot use the data folder " + dataDir_.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  std::string why;
  switch (dataLock_.Acquire(dataDir_, ".lock", &why)) {
    case FolderLock::Result::Locked: break;
    case FolderLock::Result::Busy:
      *error = "the data folder " + dataDir_.string() + " is in use by another running copy of the game";
      return false;
    case FolderLock::Result::Unavailable: LogWarning("the data folder cannot be locked: " + why); break;
  }
  // Only now, with the folder ours: temp files left by a killed run.
  if (int n = RemoveStaleTempFiles(dataDir_)) LogDebug("removed " + std::to_string(n) + " stale temp file(s)");
  if (!FolderIsWritable(dataDir_, &why))
    LogWarning("the data folder " + dataDir_.string() + " is not writable (" + why + "): the game will not be saved");
  if (options_.onDataDir) options_.onDataDir(dataDir_);
  return true;
}

bool IsSoftwareGlRenderer(const std::string& glRenderer) {
  std::string r = glRenderer;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr ", "lavapipe"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

namespace {

// The GL_RENDERER string of an OpenGL renderer; empty for other renderers.
std::string CurrentGlRenderer(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return {};
  if (std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return {};
  const unsigned char* s = get(0x1F01);  // GL_RENDERER
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Whether the machine shows a GPU to draw with (a DRM render node, or the
// proprietary driver's device). Elsewhere than Linux, assumed.
bool HasGpuDevice() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

}  // namespace

bool App::Init(std::string* error) {
  if (!TakeDataDir(error)) return false;
  // Stop signals are ours (InstallStopSignals): a stop must pause and save first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (options_.headless) {
    // No display, no sound card.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    *error = std::string(options_.headless ? "SDL start failed: " : "no display to open a window on: ") +
             SDL_GetError() + (options_.headless ? "" : " (use --headless to run without one)");
    return false;
  }
  sdlStarted_ = true;
  if (!options_.headless && !options_.allowWindowWithoutDisplay) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name.empty() || name == "dummy" || name == "offscreen") {
      *error = "no display to open a window on (video driver \"" + name + "\"); use --headless to run without one";
      return false;
    }
  }
  SDL_SetEventFilter(&App::EventFilter, this);
  filterInstalled_ = true;

  int w = options_.width, h = options_.height;
  if (options_.headless) {
    if (w <= 0 || h <= 0) w = kHeadlessW, h = kHeadlessH;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  } else {
    if (w <= 0 || h <= 0) w = kWindowW, h = kWindowH;
    using WR = AppOptions::WindowRenderer;
    // A render driver named through SDL's own setting is taken as asked.
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const bool automatic = options_.windowRenderer == WR::Auto && !(asked && *asked);
    // Without a GPU device OpenGL can only be a software rasteriser: not even
    // tried, so its libraries never load.
    bool software = options_.windowRenderer == WR::Software || (automatic && !HasGpuDevice());
    if (software && automatic) LogDebug("no GPU device: drawing with the software renderer");
    // The software renderer presents straight into the window's surface, not through an OpenGL framebuffer.
    if (software) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      *error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    if (!software) {
      // Vsync where the renderer offers it; the pacer holds the rate where it does not.
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (renderer_ && automatic) {
      std::string gl = CurrentGlRenderer(renderer_);
      if (IsSoftwareGlRenderer(gl)) {
        LogDebug("OpenGL is a software rasteriser (" + gl + "): drawing with the software renderer");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
    }
    if (!renderer_) {
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!renderer_) {
    *error = std::string("cannot make the renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  UpdateSizes();

  Environment& env = world_->Service<Environment>();
  env.SetDataDir(dataDir_);
  env.SetDeviceLanguage(deviceLanguage_);
  env.SetDevelopmentRun(options_.development);
  UrlOpener& opener = world_->Service<UrlOpener>();
  if (!options_.urlOpener.empty())
    opener.UseCommand(options_.urlOpener);
  else if (options_.headless)
    opener.UseNone();  // a scripted run never starts a browser on the machine it runs on
  world_->Service<Captures>().SetScreenSource([this](std::string* error) {
    return CaptureScreen(error);
  });
  return true;
}

const std::string& App::deviceLanguage() const { return world_->Service<Environment>().deviceLanguage(); }

void App::SetDeviceLanguage(std::string code) {
  deviceLanguage_ = std::move(code);
  world_->Service<Environment>().SetDeviceLanguage(deviceLanguage_);
}

bool App::LoadFirstScene(const std::string& name, std::string* error) {
  try {
    world_->LoadSceneNow(name);
    // The scene starts as it loads, so what its start reads (a save record)
    // is there before the first frame, and a failure there is a failed start.
    world_->StartLoadedScene();
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

void App::AddStateProvider(const std::string& name, StateProvider p) {
  for (auto& [n, existing] : providers_)
    if (n == name) {
      existing = std::move(p);
      return;
    }
  providers_.emplace_back(name, std::move(p));
}

void App::FitView(int outputW, int outputH) {
  view_ = SDL_Rect{0, 0, outputW, outputH};
  const float a = options_.portraitAspect, widest = options_.widestAspect > 0 ? options_.widestAspect : 1.0f;
  if (a > 0 && static_cast<float>(outputW) > static_cast<float>(outputH) * widest) {
    int h = outputH, w = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputH) * a)));
    // Fitting to a widest shape, the picture takes exactly that shape (a few
    // rows shorter when need be), so the game sees the aspect it was laid out for.
    if (options_.widestAspect > 0)
      for (int th = outputH; th > std::max(0, outputH - 64); --th) {
        int tw = static_cast<int>(std::lround(static_cast<float>(th) * a));
        if (tw > 0 && std::fabs(static_cast<float>(tw) / static_cast<float>(th) - a) <= 1e-6f * a) {
          w = tw, h = th;
          break;
        }
      }
    view_ = SDL_Rect{(outputW - w) / 2, (outputH - h) / 2, w, h};
  }
  width_ = view_.w, height_ = view_.h;
  translator_.SetView(view_.x, view_.y, view_.w, view_.h);
}

void App::UpdateSizes() {
  if (window_) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    translator_.SetSizes(ww, wh, pw, ph);
    FitView(pw, ph);
  } else if (surface_) {
    translator_.SetSizes(surface_->w, surface_->h, surface_->w, surface_->h);
    FitView(surface_->w, surface_->h);
  }
  // Cameras take their aspect from it before anything is drawn.
  world_->Service<RenderSettings>().SetScreenSize(width_, height_);
}

int App::EventFilter(void* self, SDL_Event* e) {
  // Phones announce the background here, in the filter, because the system
  // suspends the app soon after: the pause (and its save) must be done before
  // this call returns rather than whenever the queue is read next.
  App* app = static_cast<App*>(self);
  switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      app->SetPaused(true);
      return 0;
    case SDL_APP_DIDENTERFOREGROUND:
      app->SetPaused(false);
      return 0;
    case SDL_APP_WILLENTERFOREGROUND:
      return 0;
    default:
      return 1;
  }
}

void App::PumpEvents() {
  SDL_Event e;
  PlatformAction actions[2];
  while (SDL_PollEvent(&e)) {
    // The shown frame may be gone: a window uncovered, resized or shown again,
    // or a renderer that lost its targets.
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
      frames_.Invalidate();
    int n = translator_.Translate(e, actions);
    for (int i = 0; i < n; ++i) {
      const PlatformAction& a = actions[i];
      switch (a.kind) {
        case PlatformAction::Kind::Pointer: Pointer(a.pointer); break;
        case PlatformAction::Kind::Tap: Tap(a.position); break;
        case PlatformAction::Kind::Pause:
          // Held pointers end here: their releases will not come (no tap follows).
          for (const PointerEvent& up : translator_.ReleaseHeld()) Pointer(up);
          SetPaused(true);
          break;
        case PlatformAction::Kind::Resume: SetPaused(false); break;
        case PlatformAction::Kind::Quit: Quit(); break;
        case PlatformAction::Kind::Resized: UpdateSizes(); break;
        case PlatformAction::Kind::Hover: world_->Service<InputState>().PointerAt(a.position); break;
        case PlatformAction::Kind::Key: world_->Service<InputState>().KeyDown(a.key); break;
        case PlatformAction::Kind::None: break;
      }
    }
  }
}

void App::StepFrame() {
  if (window_) {
    PumpEvents();
    if (quitting_) return;
  }
  world_->Step(clock_->NextDelta());
  for (auto& h : frameHooks_) h(*world_);
  // Screenshots asked for during the frame show it whole.
  if (Captures* c = world_->FindService<Captures>(); c && c->pendingScreenshots() > 0) c->TakeScreenshots();
  // A paused game (in the background) draws nothing; otherwise a frame is
  // presented only when its draw list differs from the one on screen.
  if (window_ && !paused() && frames_.Draw(renderer_, [this] { Draw(); })) {
    SDL_RenderPresent(renderer_);
    LogFirstFrame();
  }
}

void App::RunFrame() {
  StepFrame();
  int fps = paused() ? kPausedFrameRate : world_->time().targetFrameRate();
  if (window_ && fps > 0) pacer_.Wait(fps);
}

void App::LogFirstFrame() {
  if (firstFrameLogged_) return;
  firstFrameLogged_ = true;
  // Wall-clock time, so a script timing the whole process can take it from its own start.
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  char line[96];
  std::snprintf(line, sizeof line, "first frame drawn at unix ms %.3f", ms);
  LogDebug(line);
}

void App::Run() {
  while (!quitting_) {
    if (PendingStopSignal()) {
      Quit();
      break;
    }
    RunFrame();
  }
}

void App::Quit() {
  SetPaused(true);
  quitting_ = true;
}

bool App::Tap(Vec2 screenPoint) { return tap_ ? tap_(*world_, screenPoint) : false; }

void App::Pointer(const PointerEvent& e) {
  world_->Service<InputState>().PointerAt(e.position);
  if (pointer_) pointer_(*world_, e);
}

std::optional<Vec2> App::ScreenPointOf(GameObject& obj) {
  if (!screenPoint_) return std::nullopt;
  std::optional<Vec2> p = screenPoint_(*world_, obj);
  if (!p || p->x < 0 || p->y < 0 || p->x >= static_cast<float>(width_) || p->y > static_cast<float>(height_))
    return std::nullopt;
  return p;
}

void App::Draw() {
  gfx::SetRenderTarget(renderer_, nullptr);
  gfx::RenderSetViewport(renderer_, &view_);
  if (draw_) {
    draw_(renderer_, *world_, width_, height_);
  } else {
    gfx::SetRenderDrawColor(renderer_, 38, 24, 52, 255);
    gfx::RenderClear(renderer_);
  }
  DrawMargins();
}

void App::DrawMargins() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (view_.x <= 0 && view_.w >= outW && view_.y <= 0 && view_.h >= outH) return;
  // Around a centred picture: plain dark bars, whatever the picture cleared to.
  gfx::RenderSetViewport(renderer_, nullptr);
  gfx::SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  gfx::SetRenderDrawColor(renderer_, 20, 12, 28, 255);
  const int right = view_.x + view_.w, bottom = view_.y + view_.h;
  const SDL_Rect bars[4] = {{0, 0, view_.x, outH},
                            {right, 0, outW - right, outH},
                            {view_.x, 0, view_.w, view_.y},
                            {view_.x, bottom, view_.w, outH - bottom}};
  gfx::RenderFillRects(renderer_, bars, 4);
  gfx::SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  gfx::RenderSetViewport(renderer_, &view_);
}

SurfacePtr App::CaptureScreen(std::string* error) {
  SurfacePtr shot;
  if (!renderer_) {
    *error = "no renderer";
    return shot;
  }
  Draw();
  LogFirstFrame();
  frames_.Invalidate();  // the screen now holds what the capture drew
  if (surface_) {
    SDL_RenderFlush(renderer_);
    shot.reset(SDL_DuplicateSurface(surface_));
    if (!shot) *error = SDL_GetError();
    return shot;
  }
  shot.reset(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888));
  if (!shot) {
    *error = SDL_GetError();
    return shot;
  }
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) != 0) {
    *error = SDL_GetError();
    shot.reset();
  }
  return shot;
}

bool App::Screenshot(const std::filesystem::path& file, std::string* error) {
  auto shot = CaptureScreen(error);
  if (!shot) return false;
  if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
    *error = "cannot write " + file.string() + ": " + SDL_GetError();
    return false;
  }
  return true;
}

App::StateJson App::State(const std::vector<std::string>& paths) {
  const Time& t = world_->time();
  StateJson j = {{"frame", t.frameCount()},
            {"time", t.time()},
            {"unscaledTime", t.unscaledTime()},
            {"timeScale", t.timeScale()}};
  StateJson objects = StateJson::object();
  for (const std::string& p : paths) {
    GameObject* obj = world_->Find(p);
    objects[p] = obj ? StateJson(DumpObject(*obj)) : StateJson(nullptr);
  }
  j["objects"] = std::move(objects);
  for (auto& [name, provider] : providers_) j[name] = provider();
  return j;
}

}  // namespace engine
