/*
 * Draws canvas elements and world labels through SDL and caches the textures they use. FindCover
 * looks for the topmost element that hides all below it, DrawWorldTexts advances the frame counter
 * and clears the statistics, and DrawCanvas draws from the cover upwards, then sweeps pictures
 * that have gone unused. Elements are built as rectangles in their own space and taken to pixels
 * by one matrix. The caches own their textures, and their frame stamps decide how long each one
 * lives.
 */
#include "engine/ui/ui_renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Nine-slice borders of sprites from the "border" entries of sprites/sprites.json.
class SpriteBorders : public WorldService {
 public:
  // Reads the file once, when the service is made. A missing file means no borders; an entry that
  // fails to convert ends the reading, and those stored before it stay.
  explicit SpriteBorders(World& world) {
    std::filesystem::path file = world.assetDir() / "sprites" / "sprites.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
      Json doc = Json::parse(ss.str());
      if (!doc.is_object()) return;
      for (auto& [name, entry] : doc.items())
        if (entry.is_object() && entry.contains("border")) borders_[name] = entry.at("border").get<std::array<float, 4>>();
    } catch (const std::exception& e) {
      LogError(file.string() + ": sprite borders: " + e.what());
    }
  }
  std::array<float, 4> Of(const std::string& name) const {
    auto it = borders_.find(name);
    // With zero borders SlicedMesh stretches the whole picture over the rectangle.
    return it == borders_.end() ? std::array<float, 4>{0, 0, 0, 0} : it->second;
  }

 private:
  std::map<std::string, std::array<float, 4>> borders_;
};

// The length of a matrix column is the scale along that axis whatever the rotation: (3, 4) gives
// 5.
float ColumnLength(float a, float b) { return std::sqrt(a * a + b * b); }

Rect FitAspect(const Rect& r, float aspect) {
  // Written as a negated test so that a NaN aspect also returns the rectangle unchanged.
  if (!(aspect > 0) || r.w <= 0 || r.h <= 0) return r;
  // Too wide, so the width shrinks: 200 by 100 with aspect 1 becomes 100 by 100, moved right by
  // 50.
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

struct Mesh {
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // Two triangles sharing the diagonal a to c. DrawUprightQuads recognises quads by this index
  // order, so the two must change together.
  void Quad(int a, int b, int c, int d) { idx.insert(idx.end(), {a, b, c, a, c, d}); }
};

// A vertex at the normalised point n of rectangle r (y up); texture v runs down.
SDL_Vertex At(const Affine2& m, const Rect& r, Vec2 n, SDL_Color c) {
  Vec2 p = m.Apply({r.x + n.x * r.w, r.y + n.y * r.h});
  return {{p.x, p.y}, c, {n.x, 1.0f - n.y}};
}

// Draws a mesh made only of upright quads as plain copies, which the software
// renderer does faster and, for wide textures, correctly (its triangle path
// loses precision past about a thousand pixels). False when the mesh has a
// turned, mirrored or unevenly tinted quad: draw it as geometry then.
bool DrawUprightQuads(SDL_Renderer* r, SDL_Texture* tex, const Mesh& mesh) {
  if (!tex || mesh.idx.size() % 6 != 0 || mesh.v.empty()) return false;  // plain colour: geometry
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  constexpr float kEps = 1e-3f;
  // The whole mesh is checked before anything is drawn, so a false result leaves nothing half
  // drawn for the geometry path to repeat.
  for (size_t q = 0; q < mesh.idx.size(); q += 6) {
    const int* i = &mesh.idx[q];
    // Fans from RadialMesh can match this pattern too; a quarter fill from the right edge,
    // counter-clockwise, is a true rectangle and may be copied.
    if (i[3] != i[0] || i[4] != i[2]) return false;
    const SDL_Vertex &a = mesh.v[i[0]], &b = mesh.v[i[1]], &c = mesh.v[i[2]], &d = mesh.v[i[5]];
    // The corners run bottom-left, bottom-right, top-right, top-left. Pixel y grows downwards, so
    // the top corner d has the smaller y.
    bool upright = std::fabs(a.position.y - b.position.y) < kEps && std::fabs(b.position.x - c.position.x) < kEps &&
                   std::fabs(c.position.y - d.position.y) < kEps && std::fabs(d.position.x - a.position.x) < kEps &&
                   b.position.x > a.position.x && d.position.y < a.position.y && b.tex_coord.x >= a.tex_coord.x &&
                   d.tex_coord.y <= a.tex_coord.y;
    if (!upright || !same(a.color, b.color) || !same(a.color, c.color) || !same(a.color, d.color)) return false;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  for (size_t q = 0; q < mesh.idx.size(); q += 6) {
    const int* i = &mesh.idx[q];
    const SDL_Vertex &a = mesh.v[i[0]], &b = mesh.v[i[1]], &d = mesh.v[i[5]];
    SDL_FRect dst{a.position.x, d.position.y, b.position.x - a.position.x, a.position.y - d.position.y};
    SDL_Rect src{static_cast<int>(std::lround(a.tex_coord.x * tw)), static_cast<int>(std::lround(d.tex_coord.y * th)), 0, 0};
    // Each edge is rounded by itself and the size taken from the difference, so neighbouring
    // slices meet at the same texel without gap or overlap.
    src.w = static_cast<int>(std::lround(b.tex_coord.x * tw)) - src.x;
    src.h = static_cast<int>(std::lround(a.tex_coord.y * th)) - src.y;
    if (src.w <= 0 || src.h <= 0) continue;
    gfx::SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
    gfx::SetTextureAlphaMod(tex, a.color.a);
    gfx::RenderCopyF(r, tex, &src, &dst);
  }
  // The tint is stored on the texture, which other elements share through the cache, so it is put
  // back to neutral.
  gfx::SetTextureColorMod(tex, 255, 255, 255);
  gfx::SetTextureAlphaMod(tex, 255);
  return true;
}

// `lo` and `hi` are fractions of the rectangle and serve as texture coordinates too, so a partial
// region crops the picture instead of squeezing it.
void RegionMesh(Mesh& mesh, const Affine2& m, const Rect& r, Vec2 lo, Vec2 hi, SDL_Color c) {
  int base = static_cast<int>(mesh.v.size());
  mesh.v.push_back(At(m, r, {lo.x, lo.y}, c));
  mesh.v.push_back(At(m, r, {hi.x, lo.y}, c));
  mesh.v.push_back(At(m, r, {hi.x, hi.y}, c));
  mesh.v.push_back(At(m, r, {lo.x, hi.y}, c));
  mesh.Quad(base, base + 1, base + 2, base + 3);
}

// Where a ray from the centre at `deg` leaves the unit square (normalised coordinates).
Vec2 SquarePoint(float deg) {
  float a = deg * kDeg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  // Stretches the direction until its longer component reaches half a side: 0 degrees gives (1,
  // 0.5), 45 degrees gives (1, 1).
  float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
  return {Clamp01(0.5f + d.x * t), Clamp01(0.5f + d.y * t)};
}

void RadialMesh(Mesh& mesh, const Affine2& m, const Rect& r, float amount, int origin, bool clockwise, SDL_Color c) {
  static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float start = kStart[((origin % 4) + 4) % 4];
  // Angles grow counter-clockwise with y up, so clockwise is negative: a quarter clockwise from
  // the top runs from 90 to 0 degrees.
  float sweep = Clamp01(amount) * 360.0f * (clockwise ? -1.0f : 1.0f);
  float end = start + sweep;
  std::vector<float> angles{start};
  // The square's corners inside the sweep keep the outline straight between them.
  float lo = std::min(start, end), hi = std::max(start, end);
  std::vector<float> corners;
  // Covers corners from -675 to 765 degrees, more than any sweep reaches: the extremes are -90 -
  // 360 = -450 and 180 + 360 = 540.
  for (int k = -8; k <= 8; ++k) {
    float cdeg = 45.0f + 90.0f * k;
    // The small margin keeps out a corner that coincides with the end of the sweep, which is added
    // on its own below.
    if (cdeg > lo + 1e-4f && cdeg < hi - 1e-4f) corners.push_back(cdeg);
  }
  // The corners must follow the direction of the sweep, or the fan would fold back over itself.
  if (clockwise) std::sort(corners.rbegin(), corners.rend());
  else std::sort(corners.begin(), corners.end());
  angles.insert(angles.end(), corners.begin(), corners.end());
  angles.push_back(end);
  int base = static_cast<int>(mesh.v.size());
  mesh.v.push_back(At(m, r, {0.5f, 0.5f}, c));
  for (float a : angles) mesh.v.push_back(At(m, r, SquarePoint(a), c));
  // A fan around the centre vertex: the three angles 0, 45 and 90 give the two triangles (0, 1, 2)
  // and (0, 2, 3), counted from base.
  for (int i = 1; i + 1 < static_cast<int>(angles.size()) + 1; ++i)
    mesh.idx.insert(mesh.idx.end(), {base, base + i, base + i + 1});
}

void SlicedMesh(Mesh& mesh, const Affine2& m, const Rect& r, const std::array<float, 4>& border, float scale,
                Vec2 source, bool fillCenter, SDL_Color c) {
  // The border order is left, bottom, right, top, in source units; the scale turns them into
  // canvas units.
  float bl = border[0] * scale, bb = border[1] * scale, br = border[2] * scale, bt = border[3] * scale;
  // Borders wider than the box shrink in proportion until they meet: 40 and 60 in a width of 50
  // become 20 and 30.
  if (bl + br > r.w && bl + br > 0) {
    float k = r.w / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > r.h && bb + bt > 0) {
    float k = r.h / (bb + bt);
    bb *= k;
    bt *= k;
  }
  float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
  float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
  float sw = source.x > 0 ? source.x : 1, sh = source.y > 0 ? source.y : 1;
  // Texture cuts use the unscaled borders: 10 on each side of a 100 wide source cuts at 0.1 and
  // 0.9, however large the corners are drawn.
  float us[4] = {0, border[0] / sw, 1 - border[2] / sw, 1};
  // Runs from 1 to 0 because the rows go upwards while texture v runs down.
  float vs[4] = {1, 1 - border[1] / sh, border[3] / sh, 0};
  int base = static_cast<int>(mesh.v.size());
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      Vec2 p = m.Apply({xs[i], ys[j]});
      mesh.v.push_back({{p.x, p.y}, c, {us[i], vs[j]}});
    }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Vertices form a shared grid of four by four: the centre cell (i 1, j 1) starts at 5 and
      // uses 5, 6, 10 and 9.
      int a = base + j * 4 + i;
      mesh.Quad(a, a + 1, a + 5, a + 4);
    }
}


Rect IntersectRects(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a zero size, never a negative one; ApplyClip then reports
  // that nothing can be seen.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Screen (y up) to the output's SDL pixels (y down).
Affine2 FlipFor(int height) { return {1, 0, 0, -1, 0, static_cast<float>(height)}; }

}  // namespace

UiRenderer::UiRenderer(Renderer& renderer) : renderer_(renderer), sdl_(renderer.sdl()) {
  renderer_.AddPass("world-text", kWorldTextPass, [this](RenderContext& ctx) { DrawWorldTexts(ctx); });
  renderer_.AddPass("canvas", kCanvasPass, [this](RenderContext& ctx) { DrawCanvas(ctx); });
  renderer_.SetCoverQuery([this](RenderContext& ctx) { return FindCover(ctx); });
}

UiRenderer::~UiRenderer() {
  // The callbacks captured `this`, so they must be gone from the renderer before this object is.
  renderer_.RemovePass("world-text");
  renderer_.RemovePass("canvas");
  renderer_.SetCoverQuery(nullptr);
  OnDeviceReset();
}

void UiRenderer::OnDeviceReset() {
  // Surfaces of unfinished upgrades have not passed into a texture yet, so they are freed here.
  for (auto& [key, u] : upgrades_)
    if (SDL_Surface* s = u.surface.get()) SDL_FreeSurface(s);
  upgrades_.clear();
  for (auto& [slot, e] : texts_)
    if (e.texture) gfx::DestroyTexture(e.texture);
  texts_.clear();
  for (auto& [key, e] : images_)
    if (e.texture) gfx::DestroyTexture(e.texture);
  images_.clear();
}

bool UiRenderer::ApplyClip(RenderContext& ctx, bool clip, const Rect& c) {
  if (!clip) {
    // Removes the clip the previous element may have left behind.
    gfx::RenderSetClipRect(sdl_, nullptr);
    return true;
  }
  int x0 = static_cast<int>(std::lround(c.x)), x1 = static_cast<int>(std::lround(c.x + c.w));
  // Turns y over: with height 600, a clip at y 100 and 50 high covers pixel rows 450 to 500.
  int y0 = static_cast<int>(std::lround(ctx.height - (c.y + c.h))), y1 = static_cast<int>(std::lround(ctx.height - c.y));
  // False tells the caller to skip the element; the renderer's clip is left as it was.
  if (x1 <= x0 || y1 <= y0) return false;
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  gfx::RenderSetClipRect(sdl_, &r);
  return true;
}

void UiRenderer::DrawCanvas(RenderContext& ctx) {
  UiSystem* ui = ctx.world->FindService<UiSystem>();
  if (ui) {
    ui->Layout(ctx.width, ctx.height);
    gfx::SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // Layout has just run again, so the node list may be shorter than when the cover was found.
    const size_t from = std::min(coverFrom_, ui->nodes().size());
    stats_.hiddenElements = static_cast<int>(from);
    for (size_t i = from; i < ui->nodes().size(); ++i) {
      const UiNode& n = ui->nodes()[i];
      if (n.alpha <= 0) continue;
      Mask* mask = n.object->GetComponent<Mask>();
      // Only this object's own Image is hidden; a Text beside it and the elements below it are
      // still drawn.
      bool hideOwnImage = mask && mask->enabled() && !mask->showMaskGraphic;
      for (const auto& c : n.object->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) {
          if (!hideOwnImage) DrawImage(ctx, n, *img);
        } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
          DrawText(ctx, n, *txt);
        }
      }
    }
    gfx::RenderSetClipRect(sdl_, nullptr);
  }
  // A cover holds for one drawing only. Without a new search the next one starts at the first
  // node.
  coverFrom_ = 0;
  Sweep();
}

namespace {

// The pixel width a canvas picture is rasterised at for the area it fills.
float ImageRasterWidth(const Rect& area, const SpriteInfo& info, float sx) {
  // Measured with the x scale on both axes, so squashing the box does not rasterise again.
  return std::max(area.w, area.h * info.aspect()) * sx;
}

}  // namespace

bool UiRenderer::FindCover(RenderContext& ctx) {
  coverFrom_ = 0;
  // Finished pictures are swapped in before the search, so it judges the textures that will be
  // drawn.
  UpgradeFinished();
  UiSystem* ui = ctx.world->FindService<UiSystem>();
  if (!ui) return false;
  ui->Layout(ctx.width, ctx.height);
  const auto& nodes = ui->nodes();
  // Searches from the top down, because the topmost cover hides the most elements.
  for (size_t i = nodes.size(); i-- > 0;)
    if (CoversOutput(ctx, nodes[i])) {
      coverFrom_ = i;
      return true;
    }
  return false;
}

bool UiRenderer::CoversOutput(RenderContext& ctx, const UiNode& node) {
  if (!node.rect || node.alpha < 1) return false;
  Image* img = nullptr;
  // Keeps the last enabled Image, the one DrawCanvas draws on top of the object's others.
  for (const auto& c : node.object->components())
    if (auto* i = dynamic_cast<Image*>(c.get()); i && !c->IsDestroyed() && c->enabled()) img = i;
  if (!img || img->imageType != ImageType::Simple || (img->maskable && node.clipped)) return false;
  if (Mask* mask = node.object->GetComponent<Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) return false;
  float dim = 1;
  bool grey = img->DrawsGrayscale(&dim);
  if (img->drawColor().a < 1) return false;
  Affine2 m = FlipFor(ctx.height) * node.toScreen;
  if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) return false;  // turned: its corners leave gaps
  const SpriteInfo* info = img->sprite.empty() ? nullptr : ctx.world->Service<SpriteLibrary>().Find(img->sprite);
  // A missing sprite draws nothing, so it cannot hide what lies below.
  if (!img->sprite.empty() && !info) return false;
  Rect r = node.rect->rect();
  // A kept aspect can leave bars beside the picture, so the fitted area has to reach the edges,
  // not the element's rectangle.
  Rect area = (img->preserveAspect && info) ? FitAspect(r, info->aspect()) : r;
  Vec2 a = m.Apply({area.x, area.y}), b = m.Apply({area.x + area.w, area.y + area.h});
  const float slack = 0.01f;
  // The slack allows for float rounding at edges meant to lie exactly on the output's border.
  if (std::min(a.x, b.x) > slack || std::min(a.y, b.y) > slack || std::max(a.x, b.x) < ctx.width - slack ||
      std::max(a.y, b.y) < ctx.height - slack)
    return false;
  if (!info) return true;  // a plain opaque colour
  bool opaque = false;
  float sx = ColumnLength(m.a, m.b);
  // Asks for the same width as DrawImage does, so both share one cache entry. One pixel that is
  // not fully opaque is enough to refuse the cover.
  return ImageTexture(*info, static_cast<int>(std::lround(ImageRasterWidth(area, *info, sx))), grey, &opaque) && opaque;
}

void UiRenderer::DrawImage(RenderContext& ctx, const UiNode& node, Image& img) {
  if (!node.rect) return;
  Rect r = node.rect->rect();
  if (r.w <= 0 || r.h <= 0) return;
  Color col = img.drawColor();
  col.a *= node.alpha;
  float dim = 1;
  bool grey = img.DrawsGrayscale(&dim);
  // Dimming darkens the colour and leaves the alpha alone, so a dimmed picture hides as much as
  // before.
  if (grey) col = {col.r * dim, col.g * dim, col.b * dim, col.a};
  if (col.a <= 0) return;
  const SpriteInfo* info = nullptr;
  if (!img.sprite.empty()) {
    info = ctx.world->Service<SpriteLibrary>().Find(img.sprite);
    if (!info) return;  // missing sprites draw nothing (warned once by the library)
  }
  bool clip = img.maskable && node.clipped;
  if (!ApplyClip(ctx, clip, node.clip)) return;

  Affine2 m = FlipFor(ctx.height) * node.toScreen;
  float sx = ColumnLength(m.a, m.b);
  SDL_Color c = ToSdlColor(col);
  // A plain colour has no corners to keep, so Sliced falls back to Simple; Filled still works
  // without a sprite.
  ImageType type = info ? img.imageType : (img.imageType == ImageType::Sliced ? ImageType::Simple : img.imageType);
  Rect area = (img.preserveAspect && info && type != ImageType::Sliced) ? FitAspect(r, info->aspect()) : r;

  std::array<float, 4> border = img.sliceBorder;
  // A border set on the Image wins; four zeros mean that the sprite's own border is looked up.
  if (type == ImageType::Sliced && border == std::array<float, 4>{0, 0, 0, 0})
    border = ctx.world->Service<SpriteBorders>().Of(img.sprite);

  SDL_Texture* tex = nullptr;
  if (info) {
    float want = ImageRasterWidth(area, *info, sx);
    // Sliced: the corners are drawn at borderScale canvas units per source unit, so raster at that density.
    if (type == ImageType::Sliced) want = info->sourceSize.x * sx * std::max(img.borderScale, 0.01f);
    tex = ImageTexture(*info, static_cast<int>(std::lround(want)), grey);
    if (!tex) return;
  }

  Mesh mesh;
  switch (type) {
    case ImageType::Simple:
      RegionMesh(mesh, m, area, {0, 0}, {1, 1}, c);
      break;
    case ImageType::Sliced:
      SlicedMesh(mesh, m, area, border, img.borderScale, info->sourceSize, img.fillCenter, c);
      break;
    case ImageType::Filled: {
      float f = Clamp01(img.fillAmount);
      if (f <= 0) return;
      // Odd origins start at the far side, right or top: an amount of 0.3 then fills from 0.7 to
      // 1.
      bool far = img.fillOrigin % 2 == 1;
      if (img.fillMethod == FillMethod::Horizontal)
        RegionMesh(mesh, m, area, {far ? 1 - f : 0, 0}, {far ? 1 : f, 1}, c);
      else if (img.fillMethod == FillMethod::Vertical)
        RegionMesh(mesh, m, area, {0, far ? 1 - f : 0}, {1, far ? 1 : f}, c);
      else
        RadialMesh(mesh, m, area, f, img.fillOrigin, img.fillClockwise, c);
      break;
    }
  }
  if (mesh.idx.empty()) return;
  if (!DrawUprightQuads(sdl_, tex, mesh))
    gfx::RenderGeometry(sdl_, tex, mesh.v.data(), static_cast<int>(mesh.v.size()), mesh.idx.data(),
                       static_cast<int>(mesh.idx.size()));
  ++stats_.images;
}

UiRenderer::TextTexture UiRenderer::LabelTexture(uint32_t slot, uint32_t generation, const std::string& key,
                                                 const std::function<RenderedText()>& make) {
  // A label has one entry under its slot. The generation tells a new component in a reused slot
  // from the one that had it before.
  TextEntry& e = texts_[slot];
  e.frame = frame_;
  // An entry without a texture matches too, so a failed label is not rendered again until its key
  // changes.
  if (e.generation == generation && e.key == key) return {e.texture, e.width, e.height};
  if (e.texture) gfx::DestroyTexture(e.texture);
  e = TextEntry{};
  // Key and generation are stored before rendering, which is how a failure comes to be remembered.
  e.generation = generation;
  e.key = key;
  e.frame = frame_;
  RenderedText rt = make();
  ++stats_.textRasterisations;
  if (!rt.surface) return {};
  e.texture = gfx::CreateTextureFromSurface(sdl_, rt.surface.get());
  if (!e.texture) {
    LogWarning(std::string("text label: cannot make a texture: ") + SDL_GetError());
    return {};
  }
  gfx::SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  gfx::SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  e.width = rt.width;
  e.height = rt.height;
  return {e.texture, e.width, e.height};
}

namespace {

// Joins what decides the glyph picture. Colour is left out because the picture is white and tinted
// when drawn, so a fade reuses it. A new field that MakeTextOptions reads must be added here, or
// stale pictures stay.
std::string LabelKey(const LabelStyle& s, int px, int boxW, bool wrap, std::string_view text) {
  std::string k = s.font;
  k += '|' + std::to_string(px) + '|' + std::to_string(boxW) + '|' + (wrap ? "w" : "n") + '|' +
       std::to_string(static_cast<int>(s.alignment)) + '|' + std::to_string(s.lineSpacing) + '|';
  k.append(text);
  return k;
}

// Draws a label picture whose local box is (x0, y0, w, h) in units of `m`.
// Unrotated, unsquashed labels are copied pixel for pixel at a whole-pixel
// place, which keeps the glyph edges sharp.
void DrawLabel(SDL_Renderer* r, SDL_Texture* tex, int tw, int th, const Affine2& m, float x0, float y0, float w,
               float h, SDL_Color c) {
  float sx = ColumnLength(m.a, m.b), sy = ColumnLength(m.c, m.d);
  // An upright label has a negative y scale here, because the matrix ends in pixels that run
  // downwards.
  bool upright = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d < 0;
  if (upright && std::fabs(sx - sy) < 1e-3f * sx) {
    Vec2 tl = m.Apply({x0, y0 + h});
    // The size comes from the texture and not from w and h, so one texel lands on one pixel.
    SDL_Rect dst{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)), tw, th};
    gfx::SetTextureColorMod(tex, c.r, c.g, c.b);
    gfx::SetTextureAlphaMod(tex, c.a);
    gfx::RenderCopy(r, tex, nullptr, &dst);
    return;
  }
  // An earlier upright draw may have left its tint on this texture, which would colour it a second
  // time.
  gfx::SetTextureColorMod(tex, 255, 255, 255);
  gfx::SetTextureAlphaMod(tex, 255);
  Vec2 pc[4] = {m.Apply({x0, y0}), m.Apply({x0 + w, y0}), m.Apply({x0 + w, y0 + h}), m.Apply({x0, y0 + h})};
  DrawQuad(r, tex, pc, c);
}

}  // namespace

void UiRenderer::DrawText(RenderContext& ctx, const UiNode& node, Text& text) {
  if (!node.rect) return;
  Color col = text.drawColor();
  col.a *= node.alpha;
  std::string_view shown = text.visibleText();
  if (col.a <= 0 || shown.empty()) return;
  Rect r = node.rect->rect();
  Affine2 m = FlipFor(ctx.height) * node.toScreen;
  float sx = ColumnLength(m.a, m.b);
  // The size on screen sets the glyph size: font size 30 at scale 1.5 is rendered at 45 pixels.
  int px = static_cast<int>(std::lround(text.style.fontSize * sx));
  // The negated test also stops a NaN scale; the sizes below are divided by sx.
  if (px < 1 || !(sx > 1e-4f)) return;
  int boxW = std::max(0, static_cast<int>(std::lround(r.w * sx)));

  bool clip = text.maskable && node.clipped;
  Rect clipRect = node.clip;
  if (text.overflow == TextOverflow::Truncate) {
    // Taken with y up, like node.clip, so the two can be intersected before ApplyClip turns them
    // over.
    Rect own = TransformedBounds(node.toScreen, r);
    clipRect = clip ? IntersectRects(clipRect, own) : own;
    clip = true;
  }
  if (!ApplyClip(ctx, clip, clipRect)) return;

  UiSystem& ui = ctx.world->Service<UiSystem>();
  // Built from the visible prefix, so each step of a reveal renders a new picture in the same
  // entry.
  std::string key = LabelKey(text.style, px, boxW, text.wrap, shown);
  TextTexture tex = LabelTexture(text.slot(), text.generation(), key, [&] {
    return ui.textRenderer().Render(shown, MakeTextOptions(text.style, px, boxW, text.wrap));
  });
  if (!tex.texture) return;

  // Back from pixels to canvas units: 90 pixels at scale 1.5 are 60 units. Both axes use sx, the
  // scale the glyphs were rendered at; the matrix then applies any vertical squash.
  float w = tex.width / sx, h = tex.height / sx;
  int a = static_cast<int>(text.style.alignment);
  // Alignment 5 (MiddleRight) gives column 2 and row 1. The clamp keeps odd numbers from scene
  // data in a valid row.
  int col3 = ((a % 3) + 3) % 3, row = std::clamp(a / 3, 0, 2);
  float x0 = col3 == 0 ? r.x : col3 == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
  // With y up, the upper row is the one that starts from r.y + r.h.
  float y0 = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y;
  DrawLabel(sdl_, tex.texture, tex.width, tex.height, m, x0, y0, w, h, ToSdlColor(col));
  ++stats_.texts;
}

void UiRenderer::DrawWorldTexts(RenderContext& ctx) {
  // Advanced before the early returns, since the caches age by this counter even when no world
  // label is drawn.
  ++frame_;
  stats_ = {};
  if (!ctx.camera || ctx.worldHidden) return;
  World& world = *ctx.world;
  // A member list that is cleared and refilled, so its storage is reused from frame to frame.
  std::vector<WorldTextItem>& items = worldTextItems_;
  items.clear();
  RenderSettings& rs = world.Service<RenderSettings>();
  for (WorldText* t : world.Service<WorldTextSet>().texts.items()) {
    if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0) continue;
    DrawOrder k;
    k.layer = rs.SortingLayerIndex(t->sortingLayer);
    k.order = t->sortingOrder;
    k.y = t->transform().position().y;
    items.push_back({k, t});
  }
  if (items.empty()) return;
  // Labels in the same place of the order go in hierarchy order.
  std::sort(items.begin(), items.end(), [](const WorldTextItem& a, const WorldTextItem& b) {
    // Asked both ways, because only when neither comes first are the keys equal and the hierarchy
    // decides.
    if (DrawOrder::Before(a.key, b.key)) return true;
    if (DrawOrder::Before(b.key, a.key)) return false;
    return HierarchyBefore(a.label->gameObject(), b.label->gameObject());
  });
  gfx::SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  gfx::RenderSetClipRect(sdl_, nullptr);
  UiSystem& ui = world.Service<UiSystem>();
  for (const WorldTextItem& it : items) {
    WorldText& t = *it.label;
    // worldToPixel leads straight to output pixels, so FlipFor is not applied here.
    Affine2 m = ctx.worldToPixel * t.transform().LocalToWorld();
    float sx = ColumnLength(m.a, m.b);
    float ppu = t.pixelsPerUnit > 0 ? t.pixelsPerUnit : 100;
    // Font pixels become world units, then screen pixels: size 50 at 100 per unit and a scale of
    // 80 gives 40.
    int px = static_cast<int>(std::lround(t.style.fontSize * sx / ppu));
    if (px < 1 || !(sx > 1e-4f)) continue;
    bool wrap = t.width > 0;
    int boxW = wrap ? static_cast<int>(std::lround(t.width * sx)) : 0;
    std::string key = LabelKey(t.style, px, boxW, wrap, t.text);
    TextTexture tex = LabelTexture(t.slot(), t.generation(), key, [&] {
      return ui.textRenderer().Render(t.text, MakeTextOptions(t.style, px, boxW, wrap));
    });
    if (!tex.texture) continue;
    float w = tex.width / sx, h = tex.height / sx;
    int a = static_cast<int>(t.style.alignment);
    int col3 = ((a % 3) + 3) % 3, row = std::clamp(a / 3, 0, 2);
    // The object's position is the origin, so the text is shifted by its own size: centred text
    // starts at -w / 2.
    float x0 = col3 == 0 ? 0 : col3 == 1 ? -w * 0.5f : -w;
    // Upper rows hang below the position and lower rows stand on it.
    float y0 = row == 0 ? -h : row == 1 ? -h * 0.5f : 0;
    DrawLabel(sdl_, tex.texture, tex.width, tex.height, m, x0, y0, w, h, ToSdlColor(t.color));
    ++stats_.texts;
  }
}

SDL_Texture* UiRenderer::ImageTexture(const SpriteInfo& info, int width, bool grey, bool* opaque) {
  width = std::clamp(width, 1, 4096);
  // A zero width in the key lets every drawn size of a bitmap share one entry.
  if (!info.vector) width = 0;  // bitmaps have one size
  ImageKey key{info.file.string(), width, grey};
  auto it = images_.find(key);
  if (it != images_.end()) {
    it->second.frame = frame_;
    if (opaque) *opaque = it->second.opaque;
    return it->second.texture;
  }
  // At most four sizes of one picture: drop the least recently drawn.
  std::vector<std::map<ImageKey, ImageEntry>::iterator> same;
  // Grey and coloured versions of a file are counted apart, each with its own four sizes.
  for (auto j = images_.begin(); j != images_.end(); ++j)
    if (j->first.file == key.file && j->first.grey == grey) same.push_back(j);
  if (same.size() >= 4) {
    auto oldest = *std::min_element(same.begin(), same.end(),
                                    [](auto a, auto b) { return a->second.frame < b->second.frame; });
    if (oldest->second.texture) gfx::DestroyTexture(oldest->second.texture);
    images_.erase(oldest);
  }

  SDL_Surface* s = nullptr;
  if (info.bytes && info.vector) {
    RasterCache& rasters = renderer_.textures().rasters();
    // The pixel count of the full picture: width 1000 with aspect 2 gives 1000 * 500. The lower
    // bound on the aspect prevents a division by zero.
    const int64_t pixels = static_cast<int64_t>(width) * static_cast<int64_t>(width / std::max(info.aspect(), 1e-3f));
    // The half raster is used only for a large picture that is neither in the raster cache nor
    // already on its way; otherwise the full one is made now.
    if (pixels >= kProgressivePixels && !rasters.Has(*info.bytes, width) && !upgrades_.count(key)) {
      // A quarter of the pixels now; the full picture follows in a few frames.
      s = RasterizeSvg(*info.bytes, std::max(1, width / 2));
      upgrades_.emplace(key, Upgrade{renderer_.textures().RasterizeLater(info.bytes, width), frame_});
    } else {
      s = rasters.Rasterize(*info.bytes, width);
    }
  } else if (SDL_RWops* rw = info.bytes ? SDL_RWFromConstMem(info.bytes->data(), static_cast<int>(info.bytes->size()))
                                        : nullptr) {
    // The 0 leaves the stream open, so it is closed by hand on the next line.
    SDL_Surface* loaded = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    // MakeImageTexture reads 32-bit pixels with alpha in the top byte, so other formats are
    // converted first.
    s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
  }
  bool allOpaque = false;
  SDL_Texture* tex = MakeImageTexture(s, grey, info, &allOpaque);
  images_[key] = {tex, frame_, allOpaque && tex};  // a failure is remembered too, so it is not retried every frame
  if (opaque) *opaque = allOpaque && tex;
  return tex;
}

// Takes over the surface and frees it whether or not a texture comes out. Greying is done in
// place, before the upload.
SDL_Texture* UiRenderer::MakeImageTexture(SDL_Surface* s, bool grey, const SpriteInfo& info, bool* allOpaque) {
  *allOpaque = s != nullptr;
  if (!s) {
    LogWarning("sprite \"" + info.name + "\": cannot make a canvas texture; drawn as nothing");
    return nullptr;
  }
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, in bytes, because a surface row may be longer than its pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = row[x];
      if ((p >> 24) != 255) *allOpaque = false;
      if (grey) {
        Uint32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, pure red
        // becomes 76.
        Uint32 l = (299 * r + 587 * g + 114 * b + 500) / 1000;  // luma
        row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
      }
    }
  }
  SDL_UnlockSurface(s);
  SDL_Texture* tex = gfx::CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (tex) {
    gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    gfx::SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++stats_.imageRasterisations;
  } else {
    *allOpaque = false;
    LogWarning("sprite \"" + info.name + "\": cannot make a canvas texture; drawn as nothing");
  }
  return tex;
}

void UiRenderer::UpgradeFinished() {
  for (auto it = upgrades_.begin(); it != upgrades_.end();) {
    // A job started under the current frame number waits, so collecting it never falls in the
    // frame that asked for it.
    if (it->second.frame >= frame_) {
      ++it;
      continue;
    }
    SDL_Surface* s = it->second.surface.get();
    auto entry = images_.find(it->first);
    // The sweep or the size limit may have dropped the entry meanwhile, so there may be nothing
    // left to upgrade.
    if (entry == images_.end() || !s) {
      if (s) SDL_FreeSurface(s);  // no longer drawn, or failed: the half raster stays
    } else {
      const SpriteInfo info{};  // only named in warnings
      bool opaque = false;
      // The new texture is made before the old one is destroyed, so a failure leaves the half
      // raster in use. The frame stamp is not touched, so an upgrade does not keep an unused
      // picture alive.
      if (SDL_Texture* tex = MakeImageTexture(s, it->first.grey, info, &opaque)) {
        if (entry->second.texture) gfx::DestroyTexture(entry->second.texture);
        entry->second.texture = tex;
        entry->second.opaque = opaque;
      }
    }
    it = upgrades_.erase(it);
  }
}

void UiRenderer::Sweep() {
  for (auto it = images_.begin(); it != images_.end();)
    if (it->second.frame + kImageKeepFrames < frame_) {
      if (it->second.texture) gfx::DestroyTexture(it->second.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  // Labels not drawn in the last frame free their pictures.
  for (auto it = texts_.begin(); it != texts_.end();)
    if (it->second.frame + 1 < frame_) {
      if (it->second.texture) gfx::DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace engine
