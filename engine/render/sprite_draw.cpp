#include "engine/render/sprite_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture_cache.h"

namespace engine {

SDL_Color ToSdlColor(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

float NeededRasterWidth(const SpriteInfo& sprite, const Vec2 pc[4]) {
  float across = (pc[1] - pc[0]).Length();  // picture width on screen
  float up = (pc[3] - pc[0]).Length();      // picture height on screen
  return std::max(across, up * sprite.aspect());
}

bool ClipUprightCopy(SDL_Renderer* r, SDL_Texture* tex, int flip, SDL_FRect& dst, SDL_Rect& src) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
  SDL_Rect view{};
  gfx::RenderGetViewport(r, &view);
  if (view.w <= 0 || view.h <= 0) SDL_GetRendererOutputSize(r, &view.w, &view.h);
  src = {0, 0, tw, th};
  // One axis: the texel range [a, b) of `n` texels whose picture covers [x, x + w)
  // and lies inside [lo, hi); `mirrored` counts texels from the far end.
  auto axis = [](float x, float w, float lo, float hi, int n, bool mirrored, int& a, int& len, float& outX,
                 float& outW) {
    const float x0 = std::max(x, lo), x1 = std::min(x + w, hi);
    if (!(x1 > x0)) return false;
    if (x >= lo && x + w <= hi) return true;  // all on screen: nothing to cut
    const float scale = w / static_cast<float>(n);
    float t0 = (x0 - x) / scale, t1 = (x1 - x) / scale;  // texels from the near end
    if (mirrored) {
      const float near0 = t0;
      t0 = static_cast<float>(n) - t1;
      t1 = static_cast<float>(n) - near0;
    }
    const int first = std::clamp(static_cast<int>(std::floor(t0)), 0, n - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(t1)), first + 1, n);
    a = first;
    len = last - first;
    outX = x + static_cast<float>(mirrored ? n - last : first) * scale;
    outW = static_cast<float>(len) * scale;
    return true;
  };
  // Destinations count from the viewport's own corner, wherever it sits on the output.
  return axis(dst.x, dst.w, 0.0f, static_cast<float>(view.w), tw, (flip & SDL_FLIP_HORIZONTAL) != 0, src.x, src.w,
              dst.x, dst.w) &&
         axis(dst.y, dst.h, 0.0f, static_cast<float>(view.h), th, (flip & SDL_FLIP_VERTICAL) != 0, src.y, src.h,
              dst.y, dst.h);
}

void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pc[4], SDL_Color color) {
  // An upright rectangle (maybe mirrored) goes through the copy path: the
  // software renderer blits it several times faster than it fills two
  // triangles. Turned pictures stay on the triangle path, which is faster
  // there than rotating a copy.
  Vec2 ex = pc[1] - pc[0], ey = pc[3] - pc[0];
  float lx = std::fabs(ex.x), ly = std::fabs(ey.y);
  if (tex && lx > 0 && ly > 0 && std::fabs(ex.y) <= 1e-3f * lx && std::fabs(ey.x) <= 1e-3f * ly) {
    int flip = (ex.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ey.y > 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dst{std::min(pc[0].x, pc[2].x), std::min(pc[0].y, pc[2].y), lx, ly};
    SDL_Rect src{};
    if (!ClipUprightCopy(r, tex, flip, dst, src)) return;  // off screen
    gfx::SetTextureColorMod(tex, color.r, color.g, color.b);
    gfx::SetTextureAlphaMod(tex, color.a);
    gfx::RenderCopyExF(r, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    gfx::SetTextureColorMod(tex, 255, 255, 255);
    gfx::SetTextureAlphaMod(tex, 255);
    return;
  }
  static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{pc[i].x, pc[i].y}, color, {uv[i][0], uv[i][1]}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  gfx::RenderGeometry(r, tex, v, 4, idx, 6);
}

void DrawTwistedQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pc[4], SDL_Color color, float amount, int cells) {
  cells = std::clamp(cells, 1, 64);
  const int n = cells + 1;
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>(n * n));
  const float maxAngle = amount * kTwistTurns * 2.0f * kPi;
  for (int j = 0; j < n; ++j) {
    float t = static_cast<float>(j) / cells;  // 0 bottom .. 1 top of the picture
    Vec2 left = Lerp(pc[0], pc[3], t), right = Lerp(pc[1], pc[2], t);
    for (int i = 0; i < n; ++i) {
      float s = static_cast<float>(i) / cells;
      Vec2 p = Lerp(left, right, s);
      float u = s, w = 1.0f - t;
      float dx = u - 0.5f, dy = w - 0.5f;
      float rad = std::sqrt(dx * dx + dy * dy);
      if (rad < 0.5f && maxAngle != 0.0f) {
        float f = 1.0f - rad / 0.5f;
        float a = maxAngle * f * f;
        float cs = std::cos(a), sn = std::sin(a);
        u = 0.5f + dx * cs - dy * sn;
        w = 0.5f + dx * sn + dy * cs;
      }
      v.push_back({{p.x, p.y}, color, {u, w}});
    }
  }
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(cells * cells * 6));
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  gfx::RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace engine
