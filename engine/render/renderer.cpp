/*
 * Draws a world through a list of ordered passes, and reads the finished pixels back for captures.
 * RenderFrame and RenderCamera both end in Render, which picks the buffer size, runs the world
 * passes into a scaled buffer or straight into the current target, and then runs the screen passes
 * at full output size. Sprites and particles are drawn by one built-in pass; another multiplies
 * the picture by a light map. Each pass gets its sizes and its world-to-pixel transform from the
 * RenderContext, and one that changes the render target has to put it back, as DrawLighting does.
 */
#include "engine/render/renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/quality_settings.h"
#include "engine/platform/device.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Hierarchy order breaks ties of the draw order, as a walk of the scene would.
template <class T>
bool DrawnBefore(const DrawOrder& ka, const T* a, const DrawOrder& kb, const T* b) {
  // Neither key before the other means they are equal, and only then is the hierarchy asked.
  if (DrawOrder::Before(ka, kb)) return true;
  if (DrawOrder::Before(kb, ka)) return false;
  return HierarchyBefore(a->gameObject(), b->gameObject());
}

// Touching edges count as overlapping, so a rectangle that just meets the border is kept.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// World y points up and pixel y down, hence the negative scale. With a half height of 5 and h =
// 1000 a unit is 100 pixels; for w = 600 and a camera at (2, 1), the point (2, 1) lands on (300,
// 500), the middle. Without a camera one unit is one pixel around the middle.
Affine2 WorldToPixelFor(const Camera* cam, int w, int h) {
  if (!cam) return {1, 0, 0, -1, w * 0.5f, h * 0.5f};
  float ppu = h / (2.0f * cam->halfHeight());
  Vec3 c = cam->transform().position();
  return {ppu, 0, 0, -ppu, w * 0.5f - c.x * ppu, h * 0.5f + c.y * ppu};
}

}  // namespace

// The built-in passes are added by name like any other, so a later AddPass with the same name
// replaces one of them.
Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl) {
  AddPass("sprites", kSpritesPass, [this](RenderContext& ctx) { DrawSprites(ctx); });
  AddPass("lighting", kLightingPass, [this](RenderContext& ctx) { DrawLighting(ctx); });
}

// The SDL renderer is not destroyed here; it must still exist at this point, as the textures
// belong to it.
Renderer::~Renderer() {
  OnTargetsReset();
  if (lightFalloff_) gfx::DestroyTexture(lightFalloff_);
  textures_.Clear();
}

// Adding under a name in use replaces that pass, and the fresh sequence number puts it behind
// others of equal order. Render walks this vector by index, so a pass must not add or remove
// passes while it runs.
void Renderer::AddPass(const std::string& name, int order, RenderPass pass) {
  RemovePass(name);
  passes_.push_back({name, order, passSeq_++, std::move(pass)});
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
}

void Renderer::RemovePass(const std::string& name) {
  passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [&](const Pass& p) { return p.name == name; }),
                passes_.end());
}

// The zeroed sizes and null slots make TargetTexture create both targets anew at their next use.
// Sprite textures and the falloff are kept, unlike in OnDeviceReset.
void Renderer::OnTargetsReset() {
  if (worldBuffer_) gfx::DestroyTexture(worldBuffer_);
  if (lightMap_) gfx::DestroyTexture(lightMap_);
  worldBuffer_ = lightMap_ = nullptr;
  worldBufferW_ = worldBufferH_ = lightMapW_ = lightMapH_ = 0;
}

void Renderer::OnDeviceReset() {
  OnTargetsReset();
  if (lightFalloff_) gfx::DestroyTexture(lightFalloff_);
  lightFalloff_ = nullptr;
  textures_.Clear();
}

// Slot and size are references to one target's members and change together. A texture is reused
// while its size stays the same; going from 540x960 to 270x480 destroys the old one first. After a
// failure the slot is null and the size 0, so the next call tries again.
SDL_Texture* Renderer::TargetTexture(SDL_Texture*& slot, int& sw, int& sh, int w, int h) {
  if (slot && sw == w && sh == h) return slot;
  if (slot) gfx::DestroyTexture(slot);
  slot = gfx::CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  sw = slot ? w : 0;
  sh = slot ? h : 0;
  if (!slot) LogError(std::string("cannot create a render target: ") + SDL_GetError());
  return slot;
}

// The screen size is set before the camera is used, because cameras take their aspect from it.
// This path asks Render for visibility notices; RenderCamera does not, so an extra view leaves the
// sprites' visible state alone.
void Renderer::RenderFrame(World& world, int outputW, int outputH) {
  world.Service<RenderSettings>().SetScreenSize(outputW, outputH);
  Camera* cam = Camera::main(world);
  if (cam) cam->ResetPixelSize();
  Render(world, cam, outputW, outputH, true);
}

void UpdateVisibility(World& world) {
  auto* set = world.FindService<RendererSet>();
  if (!set) return;
  Camera* cam = Camera::main(world);
  Rect view = cam ? cam->ViewRect() : Rect{};
  // Decided for every enabled sprite from its kept bounds (computed again only
  // for what moved or changed its picture), then the notices: leaving first,
  // then entering in hierarchy order. The lists keep their storage.
  static thread_local std::vector<Ref<SpriteRenderer>> left, entered;
  // Raw pointers are enough here: the list is turned into Refs before the first handler runs.
  static thread_local std::vector<SpriteRenderer*> now;
  left.clear();
  entered.clear();
  now.clear();
  // Disabled while in view; one enabled again is decided below with the others.
  for (auto& r : set->leftWhileVisible)
    if (SpriteRenderer* s = r.get(); s && !s->listed_) left.push_back(r);
  // Emptied before the handlers run, so that whatever is added during them waits for the next
  // call.
  set->leftWhileVisible.clear();
  for (SpriteRenderer* s : set->sprites.items()) {
    Rect b;
    // The order matters: WorldBounds fills b, which Overlaps then reads. Without a camera nothing
    // counts as in view, so every sprite that was visible leaves.
    bool in = cam && !s->IsDestroyed() && s->WorldBounds(b) && Overlaps(b, view);
    if (in == s->visible_) continue;
    if (in) now.push_back(s);
    else left.emplace_back(s);
  }
  std::sort(now.begin(), now.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    return HierarchyBefore(a->gameObject(), b->gameObject());
  });
  for (SpriteRenderer* s : now) entered.emplace_back(s);
  // The handlers may enable, disable or destroy renderers: the lists are
  // swapped out meanwhile, and Refs guard against what is gone.
  std::vector<Ref<SpriteRenderer>> leaving, coming;
  leaving.swap(left);
  coming.swap(entered);
  for (auto& r : leaving)
    if (SpriteRenderer* s = r.get(); s && s->visible_) {
      // The flag is tested again and set before the notices, since an earlier handler may already
      // have changed this sprite.
      s->visible_ = false;
      s->gameObject()->ForEachComponent([](Component* c) { c->OnBecameInvisible(); });
    }
  for (auto& r : coming)
    if (SpriteRenderer* s = r.get(); s && !s->visible_) {
      s->visible_ = true;
      s->gameObject()->ForEachComponent([](Component* c) { c->OnBecameVisible(); });
    }
  leaving.clear();
  coming.clear();
  // Hands the emptied vectors back to the static lists, so their capacity serves the next frame.
  left.swap(leaving);
  entered.swap(coming);
}

// Borrows the camera for one picture of w by h: its pixel size is replaced for the drawing and
// restored afterwards, so the main view keeps its aspect.
void Renderer::RenderCamera(World& world, Camera& camera, int w, int h) {
  int pw = camera.pixelW_, ph = camera.pixelH_;
  camera.SetPixelSize(w, h);
  Render(world, &camera, w, h, false);
  camera.pixelW_ = pw;
  camera.pixelH_ = ph;
}

void Renderer::Render(World& world, Camera* cam, int outputW, int outputH, bool notices) {
  stats_ = {};
  outputW = std::max(1, outputW);
  outputH = std::max(1, outputH);

  // Visibility first, so that what a notice switches on is drawn this frame.
  if (notices) UpdateVisibility(world);
  // Rasters made in the background since the last frame become textures now.
  textures_.UploadFinished();

  Vec2 scale = world.Service<RenderSettings>().renderScale();
  // The resolution the game asked for: the world is drawn at that fraction of the display.
  if (const DeviceInfo* device = world.FindService<DeviceInfo>()) {
    scale.x *= device->resolutionScale().x;
    scale.y *= device->resolutionScale().y;
  }
  // The two scales multiply: an output of 1080x1920 with a render scale of 0.5 and a device scale
  // of 0.75 gives a buffer of 405x720.
  int bw = std::max(1, static_cast<int>(std::lround(outputW * scale.x)));
  int bh = std::max(1, static_cast<int>(std::lround(outputH * scale.y)));
  bool scaled = bw != outputW || bh != outputH;

  // Whatever the caller had bound, the screen or a texture, is remembered so that the scaled
  // buffer can be copied into it.
  SDL_Texture* screenTarget = gfx::GetRenderTarget(sdl_);
  // If the buffer cannot be created, the frame is drawn straight into the target at full size
  // instead of being lost.
  if (scaled && !TargetTexture(worldBuffer_, worldBufferW_, worldBufferH_, bw, bh)) {
    scaled = false;
    bw = outputW;
    bh = outputH;
  }

  RenderContext ctx;
  ctx.sdl = sdl_;
  ctx.world = &world;
  ctx.camera = cam;
  ctx.textures = &textures_;
  ctx.outputWidth = outputW;
  ctx.outputHeight = outputH;
  ctx.width = bw;
  ctx.height = bh;
  ctx.worldToPixel = WorldToPixelFor(cam, bw, bh);
  {
    // The cover test gets a context in output pixels, whatever the buffer's scale.
    RenderContext full = ctx;
    full.width = outputW;
    full.height = outputH;
    full.worldToPixel = WorldToPixelFor(cam, outputW, outputH);
    ctx.worldHidden = cover_ && cover_(full);
    stats_.worldHidden = ctx.worldHidden;
  }
  // Nothing of the world buffer would show: the passes only look at the world
  // at its size for the rasters they will want.
  if (ctx.worldHidden) scaled = false;

  if (scaled) gfx::SetRenderTarget(sdl_, worldBuffer_);
  SDL_Color bg = ToSdlColor(cam ? cam->backgroundColor : Color::Black());
  gfx::SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  gfx::SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, bg.a);
  gfx::RenderClear(sdl_);

  // The index runs on through both loops; this works because AddPass keeps the list sorted, with
  // all passes below kScreenPasses in front.
  size_t i = 0;
  for (; i < passes_.size() && passes_[i].order < kScreenPasses; ++i) passes_[i].fn(ctx);
  // The screen passes are not hidden by the cover, so they must not see the flag.
  ctx.worldHidden = false;

  if (scaled) {
    gfx::SetRenderTarget(sdl_, screenTarget);
    // Copied without blending: otherwise a background with alpha below 1 would mix with whatever
    // the target held before.
    gfx::SetTextureBlendMode(worldBuffer_, SDL_BLENDMODE_NONE);
    gfx::SetTextureScaleMode(worldBuffer_, SDL_ScaleModeLinear);
    gfx::RenderCopy(sdl_, worldBuffer_, nullptr, nullptr);
  }
  ctx.width = outputW;
  ctx.height = outputH;
  ctx.worldToPixel = WorldToPixelFor(cam, outputW, outputH);
  for (; i < passes_.size(); ++i) passes_[i].fn(ctx);
}

namespace {

Vec2 Min(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 Max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// Tests the box around the quad, so a rotated quad near a corner may pass without showing; that
// costs a draw but loses no picture.
bool QuadInView(const Vec2 pc[4], int w, int h) {
  Vec2 lo = Min(Min(pc[0], pc[1]), Min(pc[2], pc[3])), hi = Max(Max(pc[0], pc[1]), Max(pc[2], pc[3]));
  return Overlaps({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

// A soft round light: white, alpha falling from 1 at the centre to 0 at the edge.
SDL_Texture* MakeFalloffTexture(SDL_Renderer* r) {
  const int n = 128;
  // RGBA32 means the bytes lie as R, G, B, A on any machine, which the indexing by x * 4 below
  // relies on.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<Uint8*>(static_cast<char*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      // Pixel centres mapped to -1..1: x = 0 gives about -0.992 and x = 127 about 0.992, so the
      // spot is symmetric.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // With t = 1 - d this is t * t * (3 - 2t): halfway out, d = 0.5, it gives 0.5 and an alpha
      // byte of 128; from d = 1 outwards, corners included, it is 0.
      float a = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d)) ;  // smooth towards the edge
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = static_cast<Uint8>(std::lround(Clamp01(a) * 255));
    }
  }
  SDL_Texture* t = gfx::CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) gfx::SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

// Sprites and particle systems go into one list and are sorted together, so a particle system can
// lie between two sprites. The list is a member to keep its storage, and is refilled with raw
// pointers on each call.
void Renderer::DrawSprites(RenderContext& ctx) {
  World& world = *ctx.world;
  if (!ctx.camera) return;
  RendererSet* set = world.FindService<RendererSet>();
  if (!set) return;
  items_.clear();
  for (SpriteRenderer* s : set->sprites.items())
    if (!s->IsDestroyed()) items_.push_back({s->drawOrder(), s, nullptr});
  for (ParticleSystem* p : set->particles.items())
    if (!p->IsDestroyed() && p->particleCount()) items_.push_back({p->drawOrder(), nullptr, p});
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    // An item holds either a sprite or a particle system, and the other pointer is null; both are
    // components, which is all the tie-break needs.
    const Component* ca = a.sprite ? static_cast<const Component*>(a.sprite) : a.particles;
    const Component* cb = b.sprite ? static_cast<const Component*>(b.sprite) : b.particles;
    return DrawnBefore(a.key, ca, b.key, cb);
  });
  const auto& items = items_;

  auto& sprites = world.Service<SpriteLibrary>();
  const QualitySettings* quality = world.FindService<QualitySettings>();
  const float rasterScale = quality ? quality->current().rasterScale : 1.0f;
  for (const DrawItem& it : items) {
    if (SpriteRenderer* s = it.sprite) {
      if (s->color.a <= 0) continue;
      const SpriteInfo* info = s->spriteInfo();
      Vec2 corners[4];
      if (!info || !s->LocalCorners(corners)) continue;
      // Read from right to left: local units to world, then world to buffer pixels.
      Affine2 m = ctx.worldToPixel * s->transform().LocalToWorld();
      Vec2 pc[4];
      for (int k = 0; k < 4; ++k) pc[k] = m.Apply(corners[k]);
      if (!QuadInView(pc, ctx.width, ctx.height)) continue;
      if (ctx.worldHidden) {
        // Hidden now, shown when the cover goes: rasterise it meanwhile on the worker.
        ctx.textures->Prefetch(*info, NeededRasterWidth(*info, pc) * rasterScale);
        continue;
      }
      // The quad keeps its size on screen and just the raster shrinks: a needed width of 400 at a
      // rasterScale of 0.5 asks for 200 pixels, stretched when drawn.
      SpriteTexture tex = ctx.textures->Get(*info, NeededRasterWidth(*info, pc) * rasterScale);
      if (!tex) continue;
      gfx::SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
      Material* mat = s->sharedMaterial();
      // The amount is read for the twist shader alone; any other material, or an amount of 0,
      // takes the plain quad.
      float twist = mat && mat->shader() == kTwistShader ? mat->GetFloat(kTwistUvAmount) : 0.0f;
      if (twist != 0.0f)
        DrawTwistedQuad(ctx.sdl, tex.texture, pc, ToSdlColor(s->color), twist);
      else
        DrawQuad(ctx.sdl, tex.texture, pc, ToSdlColor(s->color));
      ++stats_.sprites;
    } else if (!ctx.worldHidden) {
      ParticleSystem* p = it.particles;
      const SpriteInfo* info = p->sprite.empty() ? nullptr : sprites.Find(p->sprite);
      float aspect = info ? info->aspect() : 1.0f;
      float ppu = ctx.pixelsPerUnit();
      SDL_Texture* tex = nullptr;
      if (info) {
        // One raster serves the whole system, sized for startSize; particles of another size
        // stretch it.
        SpriteTexture t = ctx.textures->Get(*info, p->startSize * ppu);
        if (!t) continue;  // a missing sprite draws nothing, as for sprite renderers
        tex = t.texture;
        gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      }
      // SDL blends untextured geometry by the draw blend mode, which Render set to NONE for its
      // clear; translucent particles without a texture need it switched.
      gfx::SetRenderDrawBlendMode(ctx.sdl, SDL_BLENDMODE_BLEND);
      for (const auto& q : p->particles()) {
        if (q.color.a <= 0) continue;
        Vec2 c = ctx.WorldToPixel(q.position);
        // Size is the full width and the height follows from the aspect: size 0.5 at 100 pixels
        // per unit with aspect 2 gives a quad of 50x25 pixels.
        float hw = q.size * ppu * 0.5f, hh = hw / aspect;
        Vec2 pc[4] = {{c.x - hw, c.y + hh}, {c.x + hw, c.y + hh}, {c.x + hw, c.y - hh}, {c.x - hw, c.y - hh}};
        if (!QuadInView(pc, ctx.width, ctx.height)) continue;
        DrawQuad(ctx.sdl, tex, pc, ToSdlColor(q.color));
        ++stats_.particles;
      }
    }
  }
}

// Fills the light map with the ambient colour, adds every light to it and multiplies the picture
// by the result: where ambient 0.2 meets a light adding 0.5, a white pixel ends at 0.7. It darkens
// what is already in the target, so whatever should be lit has to be drawn before it.
void Renderer::DrawLighting(RenderContext& ctx) {
  World& world = *ctx.world;
  Lighting* lighting = world.FindService<Lighting>();
  if (ctx.worldHidden || !ctx.camera || !lighting || !lighting->enabled() || lighting->darkness().a <= 0) return;
  SDL_Texture* target = gfx::GetRenderTarget(ctx.sdl);
  // Lower quality levels draw the light map at a fraction of the buffer: softer lights, fewer pixels.
  const QualitySettings* quality = world.FindService<QualitySettings>();
  const float lr = quality ? quality->current().lightResolution : 1.0f;
  const int lw = std::max(1, static_cast<int>(std::lround(ctx.width * lr)));
  const int lh = std::max(1, static_cast<int>(std::lround(ctx.height * lr)));
  // Taken from the rounded size, not from lr, so lights stay aligned with the picture: a width of
  // 405 at 0.5 gives 203 pixels and a factor of about 0.501.
  const float sx = static_cast<float>(lw) / static_cast<float>(ctx.width);
  const float sy = static_cast<float>(lh) / static_cast<float>(ctx.height);
  // Returns before the target is switched, so a failure leaves the frame unlit but intact.
  if (!TargetTexture(lightMap_, lightMapW_, lightMapH_, lw, lh)) return;
  if (!lightFalloff_) lightFalloff_ = MakeFalloffTexture(ctx.sdl);

  gfx::SetRenderTarget(ctx.sdl, lightMap_);
  SDL_Color ambient = ToSdlColor(lighting->AmbientFactor());
  gfx::SetRenderDrawBlendMode(ctx.sdl, SDL_BLENDMODE_NONE);
  gfx::SetRenderDrawColor(ctx.sdl, ambient.r, ambient.g, ambient.b, 255);
  gfx::RenderClear(ctx.sdl);

  auto& sprites = world.Service<SpriteLibrary>();
  // With no renderer set there are no lights: the light map is the ambient alone, and the
  // frame's own target must still come back.
  RendererSet* set = world.FindService<RendererSet>();
  lights_.clear();
  // Hierarchy order, as the light quads add up in that order.
  if (set) lights_.assign(set->lights.items().begin(), set->lights.items().end());
  std::sort(lights_.begin(), lights_.end(),
            [](const Light2D* a, const Light2D* b) { return HierarchyBefore(a->gameObject(), b->gameObject()); });
  for (Light2D* l : lights_) {
    if (l->IsDestroyed()) continue;
    float strength = std::max(0.0f, l->intensity) * Clamp01(l->color.a);
    if (strength <= 0) continue;
    Vec2 pc[4];
    SDL_Texture* tex = nullptr;
    // Adds a last step to the sprites' transform, from buffer pixels to light map pixels.
    Affine2 m = Affine2{sx, 0, 0, sy, 0, 0} * ctx.worldToPixel * l->transform().LocalToWorld();
    if (!l->sprite.empty()) {
      const SpriteInfo* info = sprites.Find(l->sprite);
      if (!info) continue;
      Vec2 sz = info->worldSize();
      // The light's origin sits at the pivot: a 2x1 sprite with pivot (0.5, 0.5) spans -1..1 by
      // -0.5..0.5.
      float x0 = -info->pivot.x * sz.x, y0 = -info->pivot.y * sz.y;
      Vec2 corners[4] = {{x0, y0}, {x0 + sz.x, y0}, {x0 + sz.x, y0 + sz.y}, {x0, y0 + sz.y}};
      for (int k = 0; k < 4; ++k) pc[k] = m.Apply(corners[k]);
      // The corners are in light map pixels, so a smaller map also asks for smaller rasters.
      SpriteTexture t = ctx.textures->Get(*info, NeededRasterWidth(*info, pc));
      tex = t.texture;
    } else {
      float r = l->radius;
      Vec2 corners[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
      for (int k = 0; k < 4; ++k) pc[k] = m.Apply(corners[k]);
      tex = lightFalloff_;
    }
    if (!tex || !QuadInView(pc, lw, lh)) continue;
    gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    // Vertex colours stop at 1: a stronger light is added in several layers.
    int layers = std::max(1, static_cast<int>(std::ceil(strength - 1e-4f)));
    // A strength of 2.5 becomes three layers of about 0.83 each. The small margin in the rounding
    // keeps a strength a hair above 1, such as 1.00005, in a single layer.
    float each = strength / layers;
    // The colour's alpha is already part of the strength, so it is 1 here and not counted twice.
    SDL_Color c = ToSdlColor({l->color.r * each, l->color.g * each, l->color.b * each, 1});
    for (int k = 0; k < layers; ++k) DrawQuad(ctx.sdl, tex, pc, c);
    // The texture may come from the cache shared with sprites, so it does not keep the additive
    // mode.
    gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.lights;
  }

  // The frame's own target must be bound again before the copy, or the map would be drawn onto
  // itself.
  gfx::SetRenderTarget(ctx.sdl, target);
  gfx::SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
  gfx::SetTextureScaleMode(lightMap_, SDL_ScaleModeLinear);
  gfx::RenderCopy(ctx.sdl, lightMap_, nullptr, nullptr);
}

// ---------------------------------------------------------------- headless and captures

SoftwareScreen::SoftwareScreen(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  // The renderer draws into this surface, so the surface comes first; if it fails there is no
  // renderer either, and the one message covers both.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) LogError(std::string("cannot create the software renderer: ") + SDL_GetError());
}

SoftwareScreen::~SoftwareScreen() {
  // The renderer goes before the surface it draws into.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* SoftwareScreen::surface() {
  // SDL queues draw calls; without the flush the pixels could lack the latest ones. The surface
  // stays owned by this object.
  if (renderer_) SDL_RenderFlush(renderer_);
  return surface_;
}

SDL_Color SoftwareScreen::PixelAt(int x, int y) {
  SDL_Surface* s = surface();
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
  // The pitch is in bytes and a pixel takes four, hence the division to step by whole rows.
  Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  SDL_Color c;
  SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

RenderTarget::RenderTarget(SDL_Renderer* r, int width, int height)
    : renderer_(r), width_(std::max(1, width)), height_(std::max(1, height)) {
  texture_ = gfx::CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!texture_) LogError(std::string("cannot create a render target: ") + SDL_GetError());
}

RenderTarget::~RenderTarget() {
  if (texture_) gfx::DestroyTexture(texture_);
}

SurfacePtr RenderTarget::ReadPixels() const {
  if (!texture_) return nullptr;
  auto bound = Bind();
  // The qualifier is needed: plain ReadPixels would find this method, not the free function.
  return engine::ReadPixels(renderer_);
}

SurfacePtr ReadPixels(SDL_Renderer* r) {
  int w = 0, h = 0;
  // A bound texture sets the size of the copy; only without one is the renderer's output size
  // asked.
  if (SDL_Texture* t = gfx::GetRenderTarget(r)) {
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  } else if (SDL_GetRendererOutputSize(r, &w, &h) != 0) {
    return nullptr;
  }
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) return nullptr;
  return s;
}

// Call it after drawing and before presenting, as SDL does not promise the back buffer's content
// afterwards.
bool SaveScreenshotPNG(SDL_Renderer* r, const std::string& path) {
  SurfacePtr s = ReadPixels(r);
  if (!s) {
    LogError(std::string("screenshot: cannot read the pixels: ") + SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(s.get(), path.c_str()) != 0) {
    LogError("screenshot: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
