#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The draw calls of one frame as data. While a DrawList records, the gfx::
// calls below keep their arguments instead of reaching SDL, and fold them
// into a fingerprint: the frame's draw list as one number. Two frames with the
// same fingerprint put the same pixels on the screen, whatever code changed
// what between them, so a window can skip presenting a frame equal to the one
// it shows. Textures are told apart by a serial given at creation, so a label
// drawn with a new texture at a reused address still counts as a change.
//
// Everything that draws a frame goes through gfx:: (not SDL directly);
// calls outside a recording go straight to SDL. One recording at a time, on
// the thread that draws.
class DrawList {
 public:
  DrawList() = default;
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Starts a new list for `r`: calls for it are recorded until End.
  void Begin(SDL_Renderer* r);
  void End();
  bool recording() const;
  // Runs the recorded calls on the renderer, in order.
  void Replay() const;
  // Frees textures destroyed during the recording and empties the list.
  void Clear();

  uint64_t fingerprint() const { return hash_; }
  size_t commandCount() const { return commands_.size(); }

  // One call with its arguments; vertices and indices live in the list.
  struct Command {
    enum class Kind : uint8_t {
      DrawColor, DrawBlend, Clear, Target, Clip, Viewport, FillRects, Copy, CopyF, CopyExF, Geometry, TexColor, TexAlpha,
      TexBlend, TexScale
    };
    Kind kind;
    bool hasSrc = false, hasDst = false;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};  // also the clip rectangle and the viewport
    SDL_FRect dst{};
    Uint8 c[4]{};    // colours, or the alpha in c[0]
    int mode = 0;    // blend or scale mode, flip
    double angle = 0;
    bool hasCenter = false;
    SDL_FPoint center{};
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0, firstRect = 0, rectCount = 0;
  };

 private:
  friend struct DrawListAccess;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;  // the render target as the recorded calls left it
  SDL_Rect viewport_{};            // and the viewport
  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_Rect> rects_;
  std::vector<SDL_Texture*> destroyed_;
  uint64_t hash_ = 0;
};

// Draws a window's frames only when they differ from the frame it shows.
class ChangedFrameFilter {
 public:
  // Records `draw`; when its draw list differs from the last one shown (or
  // after Invalidate), replays it and returns true: the caller presents.
  bool Draw(SDL_Renderer* r, const std::function<void()>& draw);
  // The shown frame is lost or stale (window exposed, resized, device reset).
  void Invalidate() { valid_ = false; }
  uint64_t framesDrawn() const { return drawn_; }
  uint64_t framesSkipped() const { return skipped_; }

 private:
  DrawList list_;
  uint64_t shown_ = 0;
  bool valid_ = false;
  uint64_t drawn_ = 0, skipped_ = 0;
};

namespace gfx {

int SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha);
int SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode);
int RenderClear(SDL_Renderer* r);
int SetRenderTarget(SDL_Renderer* r, SDL_Texture* target);
SDL_Texture* GetRenderTarget(SDL_Renderer* r);
int RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect);
int RenderSetViewport(SDL_Renderer* r, const SDL_Rect* rect);
// The viewport as the calls so far leave it (also while recording).
void RenderGetViewport(SDL_Renderer* r, SDL_Rect* rect);
int RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int count);
int RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst);
int RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst);
int RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                  const SDL_FPoint* center, SDL_RendererFlip flip);
int RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* vertices, int numVertices, const int* indices,
                   int numIndices);
int SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue);
int SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha);
int SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode);
int SetTextureScaleMode(SDL_Texture* t, SDL_ScaleMode mode);
// Texture makers that give the texture its serial.
SDL_Texture* CreateTextureFromSurface(SDL_Renderer* r, SDL_Surface* s);
SDL_Texture* CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h);
// Destroyed at once, or after the recording that may still draw it.
void DestroyTexture(SDL_Texture* t);

}  // namespace gfx

}  // namespace engine
