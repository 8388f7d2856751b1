/*
 * Records SDL draw calls instead of issuing them, hashes them as they arrive and plays them back
 * only if the frame differs from the one last shown. ChangedFrameFilter::Draw runs the cycle:
 * Begin makes its list the current recorder, the gfx functions append commands, End stops that,
 * Replay issues the stored calls and Clear frees textures whose destruction was put off. With no
 * recording for their renderer, the drawing functions go straight to SDL. The recorder is one
 * plain global, so recording and gfx calls must share a thread.
 */
#include "engine/render/draw_list.h"

#include <cstring>

namespace engine {

namespace {

// The list that is recording, or null. There is one at a time: a Begin on another list takes over.
DrawList* gRecording = nullptr;
// The last serial given out. Tag increments it before use, so no texture gets 0, which TextureId
// reads as untagged.
uint64_t gTextureSerial = 0;

// A running hash that depends on order: each word is mixed into the state left by the earlier
// ones, so the same commands in another order give another value.
struct Hasher {
  uint64_t h;
  void Word(uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      Word(w);
    }
    // The last 0 to 7 bytes are padded with zeros. With n = 20, two whole words were read and 4
    // bytes remain. Putting the length in the top byte keeps inputs apart that differ only in
    // trailing zeros.
    uint64_t tail = 0;
    std::memcpy(&tail, b + i, n - i);
    Word(tail ^ (static_cast<uint64_t>(n) << 56));
  }
};

// SDL may give a new texture the address of a destroyed one. By address alone, a frame with the
// new picture could then pass for the old frame.
uint64_t TextureId(SDL_Texture* t) {
  if (!t) return 0;
  // The serial, else the address: a texture made elsewhere is told apart only by where it is.
  auto serial = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(t));
  // Flipping the top bit keeps an ordinary address apart from the serials, which count up from 1.
  return serial ? serial : reinterpret_cast<uintptr_t>(t) ^ (1ull << 63);
}

}  // namespace

// The gfx functions reach the state of a list only through here.
struct DrawListAccess {
  // Null when another renderer is being recorded, so that calls for this one are carried out at
  // once.
  static DrawList* For(SDL_Renderer* r) { return gRecording && gRecording->renderer_ == r ? gRecording : nullptr; }
  // Texture calls carry no renderer, so whichever recording is running takes them.
  static DrawList* Any() { return gRecording; }
  // Vertices, indices and rectangles must be in the list's arrays before this is called, because
  // their contents are hashed from there. Fields are hashed one by one, as padding bytes inside
  // the struct could differ between equal commands.
  static void Add(DrawList& l, const DrawList::Command& c) {
    Hasher h{l.hash_};
    h.Word(static_cast<uint64_t>(c.kind));
    h.Word(TextureId(c.texture));
    if (c.hasSrc) h.Bytes(&c.src, sizeof c.src);
    if (c.hasDst) h.Bytes(&c.dst, sizeof c.dst);
    h.Bytes(c.c, sizeof c.c);
    h.Word(static_cast<uint64_t>(c.mode));
    h.Bytes(&c.angle, sizeof c.angle);
    if (c.hasCenter) h.Bytes(&c.center, sizeof c.center);
    if (c.vertexCount) h.Bytes(&l.vertices_[c.firstVertex], sizeof(SDL_Vertex) * c.vertexCount);
    if (c.indexCount) h.Bytes(&l.indices_[c.firstIndex], sizeof(int) * c.indexCount);
    if (c.rectCount) h.Bytes(&l.rects_[c.firstRect], sizeof(SDL_Rect) * c.rectCount);
    l.hash_ = h.h;
    l.commands_.push_back(c);
  }
  static SDL_Texture*& Target(DrawList& l) { return l.target_; }
  static SDL_Rect& Viewport(DrawList& l) { return l.viewport_; }
  // What SDL makes the viewport when `rect` is null or a target is set: the whole target.
  static SDL_Rect Whole(DrawList& l) {
    SDL_Rect v{};
    if (l.target_)
      SDL_QueryTexture(l.target_, nullptr, nullptr, &v.w, &v.h);
    else
      SDL_GetRendererOutputSize(l.renderer_, &v.w, &v.h);
    return v;
  }
  static std::vector<SDL_Vertex>& Vertices(DrawList& l) { return l.vertices_; }
  static std::vector<int>& Indices(DrawList& l) { return l.indices_; }
  static std::vector<SDL_Rect>& Rects(DrawList& l) { return l.rects_; }
  static std::vector<SDL_Texture*>& Destroyed(DrawList& l) { return l.destroyed_; }
};

// End keeps gRecording from pointing at a dead list, and Clear destroys the textures still held.
DrawList::~DrawList() {
  End();
  Clear();
}

void DrawList::Begin(SDL_Renderer* r) {
  Clear();
  renderer_ = r;
  // Target and viewport start from the real renderer; from here on the list tracks its own copies,
  // since SDL does not see the changes until Replay.
  target_ = SDL_GetRenderTarget(r);
  SDL_RenderGetViewport(r, &viewport_);
  // The same start value every time, so that equal commands give equal fingerprints.
  hash_ = 0x84222325CBF29CE4ull;
  gRecording = this;
}

void DrawList::End() {
  // A list that is not the recorder must not stop the recording of another.
  if (gRecording == this) gRecording = nullptr;
}

bool DrawList::recording() const { return gRecording == this; }

// Calls SDL directly, as the gfx versions would record again if a list were active. It must run
// before Clear, which drops the commands and the textures they may name.
void DrawList::Replay() const {
  SDL_Renderer* r = renderer_;
  using K = Command::Kind;
  for (const Command& c : commands_) {
    const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
    switch (c.kind) {
      case K::DrawColor: SDL_SetRenderDrawColor(r, c.c[0], c.c[1], c.c[2], c.c[3]); break;
      case K::DrawBlend: SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(c.mode)); break;
      case K::Clear: SDL_RenderClear(r); break;
      case K::Target: SDL_SetRenderTarget(r, c.texture); break;
      // Clip and Viewport keep their rectangle in src; without one, null is passed, as in the
      // recorded call.
      case K::Clip: SDL_RenderSetClipRect(r, c.hasSrc ? &c.src : nullptr); break;
      case K::Viewport: SDL_RenderSetViewport(r, c.hasSrc ? &c.src : nullptr); break;
      case K::FillRects: SDL_RenderFillRects(r, rects_.data() + c.firstRect, c.rectCount); break;
      case K::Copy: {
        // The integers were stored as floats, which is exact up to 16777216, so the casts give the
        // original values back.
        SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                     static_cast<int>(c.dst.h)};
        SDL_RenderCopy(r, c.texture, src, c.hasDst ? &dst : nullptr);
        break;
      }
      case K::CopyF: SDL_RenderCopyF(r, c.texture, src, c.hasDst ? &c.dst : nullptr); break;
      case K::CopyExF:
        SDL_RenderCopyExF(r, c.texture, src, c.hasDst ? &c.dst : nullptr, c.angle, c.hasCenter ? &c.center : nullptr,
                          static_cast<SDL_RendererFlip>(c.mode));
        break;
      case K::Geometry:
        // Index values are kept as given. They count from the command's own first vertex, which is
        // where this pointer starts.
        SDL_RenderGeometry(r, c.texture, vertices_.data() + c.firstVertex, c.vertexCount,
                           c.indexCount ? indices_.data() + c.firstIndex : nullptr, c.indexCount);
        break;
      case K::TexColor: SDL_SetTextureColorMod(c.texture, c.c[0], c.c[1], c.c[2]); break;
      case K::TexAlpha: SDL_SetTextureAlphaMod(c.texture, c.c[0]); break;
      case K::TexBlend: SDL_SetTextureBlendMode(c.texture, static_cast<SDL_BlendMode>(c.mode)); break;
      case K::TexScale: SDL_SetTextureScaleMode(c.texture, static_cast<SDL_ScaleMode>(c.mode)); break;
    }
  }
}

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  rects_.clear();
  // Only now can no stored command refer to these textures any more.
  for (SDL_Texture* t : destroyed_) SDL_DestroyTexture(t);
  destroyed_.clear();
}

bool ChangedFrameFilter::Draw(SDL_Renderer* r, const std::function<void()>& draw) {
  list_.Begin(r);
  draw();
  list_.End();
  // The first frame is drawn whatever its hash. If the next one records the same commands, it is
  // only counted in skipped_ and the result is false.
  bool changed = !valid_ || list_.fingerprint() != shown_;
  if (changed) {
    list_.Replay();
    shown_ = list_.fingerprint();
    valid_ = true;
    ++drawn_;
  } else {
    ++skipped_;
  }
  list_.Clear();
  return changed;
}

namespace gfx {

using K = DrawList::Command::Kind;
using Cmd = DrawList::Command;

// This pattern repeats below: during a recording the result is 0 although SDL has not seen the
// call, and Replay does not look at what SDL returns later.
int SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_SetRenderDrawColor(r, red, green, blue, alpha);
  Cmd c{K::DrawColor};
  c.c[0] = red, c.c[1] = green, c.c[2] = blue, c.c[3] = alpha;
  DrawListAccess::Add(*l, c);
  return 0;
}

int SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_SetRenderDrawBlendMode(r, mode);
  Cmd c{K::DrawBlend};
  c.mode = mode;
  DrawListAccess::Add(*l, c);
  return 0;
}

int RenderClear(SDL_Renderer* r) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderClear(r);
  DrawListAccess::Add(*l, Cmd{K::Clear});
  return 0;
}

int SetRenderTarget(SDL_Renderer* r, SDL_Texture* target) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_SetRenderTarget(r, target);
  Cmd c{K::Target};
  c.texture = target;
  DrawListAccess::Add(*l, c);
  // The target is set before the viewport because Whole measures target_; the other way round it
  // would give the size of the previous target.
  DrawListAccess::Target(*l) = target;
  DrawListAccess::Viewport(*l) = DrawListAccess::Whole(*l);
  return 0;
}

SDL_Texture* GetRenderTarget(SDL_Renderer* r) {
  DrawList* l = DrawListAccess::For(r);
  return l ? DrawListAccess::Target(*l) : SDL_GetRenderTarget(r);
}

int RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderSetClipRect(r, rect);
  Cmd c{K::Clip};
  if (rect) c.hasSrc = true, c.src = *rect;
  DrawListAccess::Add(*l, c);
  return 0;
}

int RenderSetViewport(SDL_Renderer* r, const SDL_Rect* rect) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderSetViewport(r, rect);
  Cmd c{K::Viewport};
  if (rect) c.hasSrc = true, c.src = *rect;
  DrawListAccess::Add(*l, c);
  DrawListAccess::Viewport(*l) = rect ? *rect : DrawListAccess::Whole(*l);
  return 0;
}

// Code that saves the viewport to restore it later gets the recorded one here, while SDL still has
// the one from before the recording.
void RenderGetViewport(SDL_Renderer* r, SDL_Rect* rect) {
  if (DrawList* l = DrawListAccess::For(r))
    *rect = DrawListAccess::Viewport(*l);
  else
    SDL_RenderGetViewport(r, rect);
}

int RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int count) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderFillRects(r, rects, count);
  // Empty input adds no command and so leaves the fingerprint as it was.
  if (!rects || count <= 0) return 0;
  Cmd c{K::FillRects};
  auto& all = DrawListAccess::Rects(*l);
  // An offset and not a pointer, because later inserts can move the storage.
  c.firstRect = static_cast<int>(all.size());
  c.rectCount = count;
  all.insert(all.end(), rects, rects + count);
  DrawListAccess::Add(*l, c);
  return 0;
}

namespace {
Cmd CopyCommand(K kind, SDL_Texture* t, const SDL_Rect* src) {
  Cmd c{kind};
  c.texture = t;
  if (src) c.hasSrc = true, c.src = *src;
  return c;
}
}  // namespace

int RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderCopy(r, t, src, dst);
  Cmd c = CopyCommand(K::Copy, t, src);
  if (dst) {
    c.hasDst = true;
    c.dst = {static_cast<float>(dst->x), static_cast<float>(dst->y), static_cast<float>(dst->w),
             static_cast<float>(dst->h)};
  }
  DrawListAccess::Add(*l, c);
  return 0;
}

int RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderCopyF(r, t, src, dst);
  Cmd c = CopyCommand(K::CopyF, t, src);
  if (dst) c.hasDst = true, c.dst = *dst;
  DrawListAccess::Add(*l, c);
  return 0;
}

int RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                  const SDL_FPoint* center, SDL_RendererFlip flip) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderCopyExF(r, t, src, dst, angle, center, flip);
  Cmd c = CopyCommand(K::CopyExF, t, src);
  if (dst) c.hasDst = true, c.dst = *dst;
  c.angle = angle;
  if (center) c.hasCenter = true, c.center = *center;
  // mode serves for blend modes, scale modes and, here, the flip; Replay casts it back according
  // to the kind.
  c.mode = flip;
  DrawListAccess::Add(*l, c);
  return 0;
}

int RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* vertices, int numVertices, const int* indices,
                   int numIndices) {
  DrawList* l = DrawListAccess::For(r);
  if (!l) return SDL_RenderGeometry(r, t, vertices, numVertices, indices, numIndices);
  if (!vertices || numVertices <= 0) return 0;
  Cmd c{K::Geometry};
  c.texture = t;
  auto& v = DrawListAccess::Vertices(*l);
  auto& ix = DrawListAccess::Indices(*l);
  c.firstVertex = static_cast<int>(v.size());
  c.vertexCount = numVertices;
  v.insert(v.end(), vertices, vertices + numVertices);
  // Without indices indexCount stays 0 and Replay passes null, so SDL takes the vertices in order,
  // three to a triangle.
  if (indices && numIndices > 0) {
    c.firstIndex = static_cast<int>(ix.size());
    c.indexCount = numIndices;
    ix.insert(ix.end(), indices, indices + numIndices);
  }
  DrawListAccess::Add(*l, c);
  return 0;
}

int SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue) {
  DrawList* l = DrawListAccess::Any();
  // A null texture goes to SDL even during a recording, so the caller gets SDL's own error result.
  if (!l || !t) return SDL_SetTextureColorMod(t, red, green, blue);
  Cmd c{K::TexColor};
  c.texture = t;
  c.c[0] = red, c.c[1] = green, c.c[2] = blue;
  DrawListAccess::Add(*l, c);
  return 0;
}

int SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha) {
  DrawList* l = DrawListAccess::Any();
  if (!l || !t) return SDL_SetTextureAlphaMod(t, alpha);
  Cmd c{K::TexAlpha};
  c.texture = t;
  c.c[0] = alpha;
  DrawListAccess::Add(*l, c);
  return 0;
}

int SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode) {
  DrawList* l = DrawListAccess::Any();
  if (!l || !t) return SDL_SetTextureBlendMode(t, mode);
  Cmd c{K::TexBlend};
  c.texture = t;
  c.mode = mode;
  DrawListAccess::Add(*l, c);
  return 0;
}

int SetTextureScaleMode(SDL_Texture* t, SDL_ScaleMode mode) {
  DrawList* l = DrawListAccess::Any();
  if (!l || !t) return SDL_SetTextureScaleMode(t, mode);
  Cmd c{K::TexScale};
  c.texture = t;
  c.mode = mode;
  DrawListAccess::Add(*l, c);
  return 0;
}

namespace {
// The serial occupies the texture's user data, so other code must not store a pointer of its own
// there.
SDL_Texture* Tag(SDL_Texture* t) {
  if (t) SDL_SetTextureUserData(t, reinterpret_cast<void*>(static_cast<uintptr_t>(++gTextureSerial)));
  return t;
}
}  // namespace

// Creation is never recorded: the caller needs the real handle at once, for the commands that
// follow.
SDL_Texture* CreateTextureFromSurface(SDL_Renderer* r, SDL_Surface* s) {
  return Tag(SDL_CreateTextureFromSurface(r, s));
}

SDL_Texture* CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
  return Tag(SDL_CreateTexture(r, format, access, w, h));
}

void DestroyTexture(SDL_Texture* t) {
  if (!t) return;
  // Commands recorded earlier in the frame may still use t, so it has to live until Clear, which
  // comes after Replay.
  if (DrawList* l = DrawListAccess::Any()) {
    DrawListAccess::Destroyed(*l).push_back(t);
    return;
  }
  SDL_DestroyTexture(t);
}

}  // namespace gfx

}  // namespace engine
