#pragma once
#include <climits>
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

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
  bool WorldBounds(Rect& out) const;

  DrawOrder drawOrder() const;

  // True while the renderer was inside the view of the last frame drawn.
  bool isVisible() const { return visible_; }

 private:
  friend class Renderer;
  friend void UpdateVisibility(World& world);
  bool visible_ = false;
  mutable std::string resolvedMaterial_;
  mutable Ref<Material> materialRef_;
};

}  // namespace engine
