/*
 * Turns a sprite name, flips and a transform into what drawing needs: metadata, corners, world
 * bounds and a sort key. Lookups run on demand and are cached beside the inputs they came from, so
 * a plain write to a public field takes effect at the next call. Enabling and disabling a renderer
 * keeps the world's RendererSet in step.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/render/render_settings.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

void SpriteRenderer::Visit(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("color", color);
  v.Field("flipX", flipX);
  v.Field("flipY", flipY);
  v.Field("drawMode", drawMode);
  v.Field("sortingLayer", sortingLayer);
  v.Field("sortingOrder", sortingOrder);
  v.Field("sortingOffsetY", sortingOffsetY);
  v.Field("material", material);
}

// Looks the library up only when `material` differs from the name last resolved, so repeated calls
// cost one string compare.
Material* SpriteRenderer::sharedMaterial() const {
  if (resolvedMaterial_ != material) {
    resolvedMaterial_ = material;
    materialRef_.Reset(material.empty() || !gameObject() ? nullptr : world().Service<MaterialLibrary>().Get(material));
  }
  return materialRef_.get();
}

void SpriteRenderer::SetSharedMaterial(Material* m) {
  material = m ? m->name() : std::string();
  // Marks the name as resolved already, so sharedMaterial() returns `m` itself without a lookup,
  // even when its name is empty.
  resolvedMaterial_ = material;
  materialRef_.Reset(m);
}

void SpriteRenderer::OnEnable() {
  auto& set = world().Service<RendererSet>();
  set.sprites.Add(this);
  listed_ = true;
}

void SpriteRenderer::OnDisable() {
  listed_ = false;
  if (auto* set = world().FindService<RendererSet>()) {
    set->sprites.Remove(this);
    // Once out of the set it can't be found there, so a renderer still marked visible is queued
    // for its notice.
    if (visible_) set->leftWhileVisible.emplace_back(this);
  }
}

const SpriteInfo* SpriteRenderer::spriteInfo() const {
  if (sprite.empty() || !gameObject()) return nullptr;
  SpriteLibrary& lib = world().Service<SpriteLibrary>();
  // Reload() frees the old SpriteInfo objects and raises the generation; `info_` must not be
  // followed once the two generations differ.
  if (!infoResolved_ || infoGeneration_ != lib.generation() || resolvedSprite_ != sprite) {
    info_ = lib.Find(sprite);
    // A missing sprite is looked for again each time, as the library does.
    infoResolved_ = info_ != nullptr;
    resolvedSprite_ = sprite;
    infoGeneration_ = lib.generation();
  }
  return info_;
}

Vec2 SpriteRenderer::size() const {
  const SpriteInfo* s = spriteInfo();
  return s ? s->worldSize() : Vec2{};
}

bool SpriteRenderer::LocalCorners(Vec2 out[4]) const {
  const SpriteInfo* s = spriteInfo();
  if (!s) return false;
  Vec2 sz = s->worldSize();
  // Size (2, 1) with pivot (0.25, 0) gives x from -0.5 to 1.5; flipX turns that into 0.5 to -1.5.
  float x0 = -s->pivot.x * sz.x, x1 = x0 + sz.x;
  float y0 = -s->pivot.y * sz.y, y1 = y0 + sz.y;
  // A flip mirrors about the pivot, as a negative scale would: the picture's
  // left edge (x0) then lies right of its right edge.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  out[0] = {x0, y0};
  out[1] = {x1, y0};
  out[2] = {x1, y1};
  out[3] = {x0, y1};
  return true;
}

bool SpriteRenderer::WorldBounds(Rect& out) const {
  const Transform& tf = transform();
  const SpriteInfo* info = spriteInfo();
  // A cached failure is answered here too, so `out` has meaning only when the result is true.
  if (boundsValid_ && !tf.worldChanged() && tf.worldVersion() == boundsVersion_ && info == boundsInfo_ &&
      flipX == boundsFlipX_ && flipY == boundsFlipY_) {
    out = bounds_;
    return boundsOk_;
  }
  Vec2 c[4];
  Affine2 m = tf.LocalToWorld();
  boundsValid_ = true;
  boundsVersion_ = tf.worldVersion();
  boundsInfo_ = info;
  boundsFlipX_ = flipX;
  boundsFlipY_ = flipY;
  boundsOk_ = LocalCorners(c);
  if (!boundsOk_) return false;
  // The box starts inside out so that the first corner sets both ends. All four corners count,
  // since rotation can put any of them outermost.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 p : c) {
    Vec2 w = m.Apply(p);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  out = bounds_ = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

DrawOrder SpriteRenderer::drawOrder() const {
  DrawOrder k;
  k.layer = world().Service<RenderSettings>().SortingLayerIndex(sortingLayer);
  k.order = sortingOrder;
  // An object at y 3 with offset -1 sorts as y 2, in front of one at 2.5.
  k.y = transform().position().y + sortingOffsetY;
  return k;
}

DrawOrder DrawOrderKey(const GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return {};
  const SpriteRenderer* r = obj->GetComponent<SpriteRenderer>();
  if (!r) r = obj->GetComponentInChildren<SpriteRenderer>();
  return r ? r->drawOrder() : DrawOrder{};
}

}  // namespace engine
