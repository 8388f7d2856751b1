#pragma once
#include <climits>
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

struct SpriteInfo;
class Material;

enum class SpriteDrawMode { Simple = 0 };

// Where a renderer falls in the draw order: sorting layer, then order in the
// layer, then height — within equal order, what stands lower on the screen
// (smaller world y) is drawn later, in front.
struct DrawOrder {
  int layer = INT_MIN;  // INT_MIN: no renderer, behind everything
  int order = 0;
  float y = 0;

  // True when `a` is drawn before (behind) `b`.
  static bool Before(const DrawOrder& a, const DrawOrder& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.y > b.y;
  }
  bool hasRenderer() const { return layer != INT_MIN; }
};

// Draw order of an object for hit-testing "topmost first": its own
// SpriteRenderer, else the first one among its children; objects without
// one get a key behind everything.
DrawOrder DrawOrderKey(const GameObject* obj);

class SpriteRenderer;
class ParticleSystem;
class Light2D;

// The enabled renderers of a world, kept as they are enabled and disabled, so
// that drawing and visibility find them without walking the scene.
class RendererSet : public WorldService {
 public:
  explicit RendererSet(World&) {}
  EnabledSet<SpriteRenderer> sprites;
  EnabledSet<ParticleSystem> particles;
  EnabledSet<Light2D> lights;
  // Disabled while in view: they get their OnBecameInvisible at the next update.
  std::vector<Ref<SpriteRenderer>> leftWhileVisible;
};

// Draws one sprite at its object's transform.
class SpriteRenderer : public Component {
 public:
  std::string sprite;            // sprite name (sprites/<name>.svg or .png)
  Color color{1, 1, 1, 1};       // tint, multiplied with the texture
  bool flipX = false, flipY = false;  // mirror about the pivot
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  // Added to the object's world y when ordering by height: a thing held up in
  // a hand can sort with the feet of whoever holds it.
  float sortingOffsetY = 0;
  std::string material;          // name of a shared material; empty: the plain picture

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The material drawn with; null for the plain sprite material.
  Material* sharedMaterial() const;
  // Draws with `m` from now on (null: plain); a named material also sets `material`.
  void SetSharedMaterial(Material* m);

  // The sprite's metadata; null when the name is empty or the sprite missing.
  const SpriteInfo* spriteInfo() const;
  // Size of the sprite in world units before the transform's scale; (0, 0) without a sprite.
  Vec2 size() const;
  // The four corners in the object's local space, after pivot and flips:
  // bottom-left, bottom-right, top-right, top-left of the picture.
  bool LocalCorners(Vec2 out[4]) const;
  // World-space bounding box of the drawn sprite; false without a sprite.
  // Kept until the transform (or one above it), the sprite or a flip changes.
  bool WorldBounds(Rect& out) const;

  DrawOrder drawOrder() const;

  // True while the renderer was inside the view of the last frame drawn.
  bool isVisible() const { return visible_; }

 private:
  friend class Renderer;
  friend void UpdateVisibility(World& world);
  bool visible_ = false;
  bool listed_ = false;  // in the world's RendererSet
  // The sprite found for `sprite` (and the library's generation then).
  mutable std::string resolvedSprite_;
  mutable const SpriteInfo* info_ = nullptr;
  mutable uint32_t infoGeneration_ = 0;
  mutable bool infoResolved_ = false;
  // The world bounds as last computed, and from what.
  mutable Rect bounds_{};
  mutable bool boundsOk_ = false;
  mutable bool boundsValid_ = false;
  mutable uint32_t boundsVersion_ = 0;
  mutable const SpriteInfo* boundsInfo_ = nullptr;
  mutable bool boundsFlipX_ = false, boundsFlipY_ = false;
  mutable std::string resolvedMaterial_;
  mutable Ref<Material> materialRef_;
};

}  // namespace engine
