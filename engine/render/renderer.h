#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

class World;
class Camera;
class Light2D;
class ParticleSystem;
class SpriteRenderer;

// What a render pass sees. Pixel coordinates are SDL's (y down) in the
// buffer being drawn: the scaled world buffer for passes ordered below
// Renderer::kScreenPasses, the full output for the others.
struct RenderContext {
  SDL_Renderer* sdl = nullptr;
  World* world = nullptr;
  Camera* camera = nullptr;        // may be null (nothing to look through)
  TextureCache* textures = nullptr;
  int width = 0, height = 0;       // pixels of the buffer drawn now
  int outputWidth = 0, outputHeight = 0;
  Affine2 worldToPixel;            // world units -> buffer pixels
  // Something opaque on the canvas hides the whole world this frame: world
  // passes draw nothing and only get their rasters under way for later.
  bool worldHidden = false;

  Vec2 WorldToPixel(Vec2 w) const { return worldToPixel.Apply(w); }
  // Buffer pixels per world unit.
  float pixelsPerUnit() const { return worldToPixel.a; }
};

using RenderPass = std::function<void(RenderContext&)>;

// Draws a World into an SDL_Renderer: the main camera's background, the
// sprites (and particles) in draw order, then the registered passes by order.
// Built-in passes: "sprites" at kSpritesPass and "lighting" at kLightingPass.
// Passes below kScreenPasses are drawn into the world buffer, which is the
// render-buffer scale's fraction of the output and scaled up afterwards;
// passes from kScreenPasses on (the canvas) are drawn at full output size.
// Sends OnBecameVisible / OnBecameInvisible for sprites entering or leaving the
// main camera's view. Rendering a frame does it; a headless run that draws only
// for screenshots calls it every frame instead.
void UpdateVisibility(World& world);

class Renderer {
 public:
  static constexpr int kSpritesPass = 0;
  static constexpr int kLightingPass = 100;
  static constexpr int kScreenPasses = 1000;

  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return sdl_; }
  TextureCache& textures() { return textures_; }

  // Asked before the world is drawn: true when the screen passes will cover
  // the whole output opaquely, so the world passes need not draw (the canvas
  // renderer answers for an opaque full-screen picture).
  using CoverQuery = std::function<bool(RenderContext&)>;
  void SetCoverQuery(CoverQuery q) { cover_ = std::move(q); }

  // Adds a pass, or replaces the one of the same name. Equal orders run in the order added.
  void AddPass(const std::string& name, int order, RenderPass pass);
  void RemovePass(const std::string& name);

  // One frame of the world through its main camera into the current render
  // target, `outputW` x `outputH` pixels: records the screen size in the
  // world's RenderSettings, and sends visibility notices. Does not present.
  void RenderFrame(World& world, int outputW, int outputH);
  // One camera into the current target at `w` x `h` pixels (captures); no
  // visibility notices, and the camera's own pixel size is restored afterwards.
  void RenderCamera(World& world, Camera& camera, int w, int h);

  // SDL_RENDER_TARGETS_RESET: target textures lost their contents (they are remade).
  void OnTargetsReset();
  // SDL_RENDER_DEVICE_RESET: every texture is gone.
  void OnDeviceReset();

  struct Stats {
    int sprites = 0;     // sprite quads drawn
    int particles = 0;   // particle quads drawn
    int lights = 0;      // light quads drawn
    bool worldHidden = false;  // the canvas covered the world
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Pass {
    std::string name;
    int order;
    uint64_t seq;
    RenderPass fn;
  };
  void Render(World& world, Camera* camera, int outputW, int outputH, bool notices);
  SDL_Texture* TargetTexture(SDL_Texture*& slot, int& sw, int& sh, int w, int h);
  void DrawSprites(RenderContext& ctx);
  void DrawLighting(RenderContext& ctx);

  struct DrawItem {
    DrawOrder key;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
  };
  SDL_Renderer* sdl_;
  std::vector<DrawItem> items_;   // this frame's sprites and particles in draw order
  std::vector<Light2D*> lights_;
  TextureCache textures_;
  std::vector<Pass> passes_;
  uint64_t passSeq_ = 0;
  CoverQuery cover_;
  SDL_Texture* worldBuffer_ = nullptr;
  int worldBufferW_ = 0, worldBufferH_ = 0;
  SDL_Texture* lightMap_ = nullptr;
  int lightMapW_ = 0, lightMapH_ = 0;
  SDL_Texture* lightFalloff_ = nullptr;
  Stats stats_;
};

// --- headless output and captures

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A software renderer drawing into an ARGB8888 SDL_Surface: the headless
// screen of the driver and tests.
class SoftwareScreen {
 public:
  SoftwareScreen(int width, int height);
  ~SoftwareScreen();
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // The pixels, with every queued draw finished.
  SDL_Surface* surface();
  // Pixel (x, y) in SDL coordinates (y down), as straight RGBA 0..255.
  SDL_Color PixelAt(int x, int y);

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// An off-screen target texture the renderer can draw into and read back.
class RenderTarget {
 public:
  RenderTarget(SDL_Renderer* r, int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool ok() const { return texture_ != nullptr; }
  SDL_Texture* texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Makes it the renderer's target until the returned guard goes.
  class Bound {
   public:
    Bound(SDL_Renderer* r, SDL_Texture* t) : r_(r), prev_(SDL_GetRenderTarget(r)) { SDL_SetRenderTarget(r, t); }
    ~Bound() { SDL_SetRenderTarget(r_, prev_); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

   private:
    SDL_Renderer* r_;
    SDL_Texture* prev_;
  };
  Bound Bind() const { return Bound(renderer_, texture_); }
  // The target's pixels (RGBA32).
  SurfacePtr ReadPixels() const;

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_, height_;
};

// The current render target's pixels (RGBA32, straight alpha); null on failure.
SurfacePtr ReadPixels(SDL_Renderer* r);
// The current render target as a PNG file. False (and a log line) on failure.
bool SaveScreenshotPNG(SDL_Renderer* r, const std::string& path);

}  // namespace engine
