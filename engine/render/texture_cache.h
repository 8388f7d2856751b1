#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster_cache.h"
#include "engine/scene/world.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The largest raster of an SVG on either side, whatever size it declares.
inline constexpr int kMaxRasterSide = 4096;

// What is known about a sprite without drawing it.
struct SpriteInfo {
  std::string name;
  std::filesystem::path file;
  bool vector = false;          // SVG (rasterised on demand) or a bitmap
  Vec2 sourceSize;              // SVG viewBox size, or bitmap pixels
  float pixelsPerUnit = 100;    // source units per world unit
  Vec2 pivot{0.5f, 0.5f};       // 0..1 of the sprite, from its bottom-left corner
  std::shared_ptr<const std::string> bytes;  // the file, kept for re-rasterising

  Vec2 worldSize() const { return sourceSize / pixelsPerUnit; }
  float aspect() const { return sourceSize.y > 0 ? sourceSize.x / sourceSize.y : 1.0f; }
};

// Sprites by name: <assetDir>/sprites/<name>.svg, else <name>.png. Names may
// hold sub-folders ("items/Potion1"). Per-sprite overrides come from
// <assetDir>/sprites/sprites.json: {"Coin": {"pivot": [0.5, 0], "pixelsPerUnit": 200}}.
// A sprite that cannot be found logs one warning per name and is drawn as nothing.
class SpriteLibrary : public WorldService {
 public:
  explicit SpriteLibrary(World& world);

  // Null when the sprite is missing or unreadable.
  const SpriteInfo* Find(const std::string& name);
  // Forgets everything loaded (assets changed on disk).
  void Reload();
  // Goes up at each Reload: what was found before may be gone.
  uint32_t generation() const { return generation_; }

 private:
  World& world_;
  uint32_t generation_ = 0;
  bool overridesLoaded_ = false;
  Json overrides_;
  std::unordered_map<std::string, std::unique_ptr<SpriteInfo>> sprites_;  // null entry: missing
};

// The texture of a sprite at one raster size.
struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  explicit operator bool() const { return texture != nullptr; }
};

// Textures of sprites for one SDL_Renderer. SVG sprites are rasterised at the
// pixel size they are drawn at, rounded up to a half-octave step (8, 11, 16,
// 23, 32, 46, 64, 91, 128, ...) so that a zoom rasterises again only when it
// crosses a step; the two most recently used steps of each sprite are kept.
// Bitmaps have one texture. When the renderer loses its textures (device
// reset) or is about to be destroyed, call Clear().
//
// Rasters come from the RasterCache on disk when it has them. Prefetch
// rasterises on a worker thread what will be drawn soon but is not on screen
// yet (what an opaque picture covers); Get then waits for that raster instead
// of making it twice, and UploadFinished turns finished ones into textures
// between frames.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // A texture of the sprite at least `pixelWidth` wide (SVG), or its bitmap.
  SpriteTexture Get(const SpriteInfo& sprite, float pixelWidth);
  // The raster width step for a drawn width.
  int BucketFor(float pixelWidth) const;
  // Width of the texture last handed out for this sprite file; 0 when none.
  int LastRasterWidth(const std::filesystem::path& file) const;

  // Queues the raster Get would make for this width on the worker thread.
  void Prefetch(const SpriteInfo& sprite, float pixelWidth);
  // The SVG rasterised `width` wide on the worker thread (through the disk
  // cache); the surface (ARGB8888, null on failure) is the receiver's to free.
  std::future<SDL_Surface*> RasterizeLater(std::shared_ptr<const std::string> svg, int width);
  // Makes textures of the rasters the worker has finished.
  void UploadFinished();
  size_t pendingRasters() const { return pending_.size(); }

  RasterCache& rasters() { return rasters_; }

  void Clear();
  size_t textureCount() const;
  size_t rasterisations() const { return rasterisations_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUse = 0;
  };
  struct FileTextures {
    std::map<int, Entry> byWidth;  // bucket width -> texture (bitmaps use key 0)
    int lastWidth = 0;
    bool failed = false;
  };

  int KeyFor(const SpriteInfo& sprite, float pixelWidth) const;
  SDL_Texture* MakeTexture(SDL_Surface* surface, const std::string& name);
  void Insert(FileTextures& ft, int key, SDL_Texture* tex, int w, int h);
  void StartWorker();
  void StopWorker();

  struct Job {
    std::shared_ptr<const std::string> bytes;
    int width;
    std::promise<SDL_Surface*> done;
  };
  struct Pending {
    std::future<SDL_Surface*> surface;
    std::string name;
  };

  SDL_Renderer* renderer_;
  RasterCache rasters_;
  std::map<std::pair<std::string, int>, Pending> pending_;  // (file, width) -> raster in the making
  std::thread worker_;
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<Job> jobs_;
  bool stopWorker_ = false;
  int maxTextureSize_ = kMaxRasterSide;
  uint64_t useCounter_ = 0;
  size_t rasterisations_ = 0;
  std::unordered_map<std::string, FileTextures> files_;
};

}  // namespace engine
