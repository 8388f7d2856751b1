#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <unordered_map>

#include <SDL2/SDL.h>

#include "engine/render/renderer.h"

namespace engine {

struct UiNode;
class Image;
class Text;
class WorldText;
struct SpriteInfo;
struct RenderedText;

// Draws the canvases and the world labels of a Renderer's worlds. Create one
// beside the Renderer (it must not outlive it); it adds the passes "canvas"
// (after everything else, at full output size) and "world-text" (right after
// the sprites) and removes them when destroyed. Keeps the textures of text
// labels (until their text, style or pixel size changes) and of canvas
// sprites. Canvas sprites are rasterised at the whole-pixel width they take
// on the screen (unsquashed: a vertical scale tween does not rasterise
// again), so edges stay sharp with any renderer's sampling; a sprite keeps
// its four most recently used sizes, and sizes not drawn for
// kImageKeepFrames frames are freed. An opaque picture that fills the screen
// (the title) hides what lies under it: neither those canvas elements nor the
// world are drawn then (the world's rasters are prepared in the background).
class UiRenderer {
 public:
  static constexpr int kCanvasPass = Renderer::kScreenPasses + 500;
  static constexpr int kWorldTextPass = Renderer::kSpritesPass + 1;
  static constexpr uint64_t kImageKeepFrames = 300;
  // Pictures of at least this many pixels that have no stored raster are
  // drawn from a half-width raster in the first frame that shows them while
  // the full one is made on the worker thread; the next frame waits for it,
  // so only that one frame is soft (the title on a first start).
  static constexpr int64_t kProgressivePixels = 512 * 512;

  explicit UiRenderer(Renderer& renderer);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // SDL_RENDER_DEVICE_RESET: forget every texture (they are remade).
  void OnDeviceReset();

  struct Stats {
    int images = 0;
    int texts = 0;
    int textRasterisations = 0;   // label textures made this frame
    int imageRasterisations = 0;  // sprite textures made this frame
    int hiddenElements = 0;       // canvas elements under an opaque full-screen one, not drawn
  };
  const Stats& lastStats() const { return stats_; }
  size_t textTextureCount() const { return texts_.size(); }
  size_t imageTextureCount() const { return images_.size(); }

 private:
  struct TextEntry {
    uint32_t generation = 0;
    std::string key;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t frame = 0;
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };

  void DrawCanvas(RenderContext& ctx);
  void DrawWorldTexts(RenderContext& ctx);
  struct WorldTextItem {
    DrawOrder key;
    WorldText* label;
  };
  std::vector<WorldTextItem> worldTextItems_;  // a frame's labels, storage reused
  void DrawImage(RenderContext& ctx, const UiNode& node, Image& image);
  void DrawText(RenderContext& ctx, const UiNode& node, Text& text);
  TextTexture LabelTexture(uint32_t slot, uint32_t generation, const std::string& key,
                           const std::function<RenderedText()>& make);
  struct ImageEntry {
    SDL_Texture* texture = nullptr;
    uint64_t frame = 0;
    bool opaque = false;  // every pixel fully opaque
  };
  struct ImageKey {
    std::string file;
    int width;
    bool grey;
    auto operator<=>(const ImageKey&) const = default;
  };
  // The sprite rasterised `width` pixels wide, in colour or grey; null when it cannot be made.
  SDL_Texture* ImageTexture(const SpriteInfo& info, int width, bool grey, bool* opaque = nullptr);
  // Whether this element's image hides the whole output under it.
  bool CoversOutput(RenderContext& ctx, const UiNode& node);
  // The cover query: finds the last element that hides everything before it.
  bool FindCover(RenderContext& ctx);
  // Clips to a screen rectangle (y up), or not at all; false when nothing of it is visible.
  bool ApplyClip(RenderContext& ctx, bool clip, const Rect& screenClip);
  void Sweep();
  // Puts the full rasters from the worker in place of the half-width ones
  // drawn in an earlier frame (waiting for them).
  void UpgradeFinished();
  SDL_Texture* MakeImageTexture(SDL_Surface* s, bool grey, const SpriteInfo& info, bool* allOpaque);

  Renderer& renderer_;
  SDL_Renderer* sdl_;
  std::unordered_map<uint32_t, TextEntry> texts_;  // by the label component's slot
  std::map<ImageKey, ImageEntry> images_;
  struct Upgrade {
    std::future<SDL_Surface*> surface;
    uint64_t frame;  // the frame that drew the half raster
  };
  std::map<ImageKey, Upgrade> upgrades_;  // full rasters under way
  uint64_t frame_ = 0;
  size_t coverFrom_ = 0;  // canvas elements before it are hidden this frame
  Stats stats_;
};

}  // namespace engine
