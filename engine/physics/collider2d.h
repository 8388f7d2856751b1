#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// A collider's shape placed in the world.
//
// Boxes are oriented: the local box is carried through the object's full
// world matrix, so rotation and scale of the object and its parents apply.
// Under a non-uniformly scaled, rotated parent the result is a parallelogram;
// the half-edge vectors `u` and `v` describe it exactly (they are
// perpendicular in the common case). Circles stay circles: their radius grows
// with the larger of the two world scale factors.
struct Shape2D {
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  Vec2 center{};
  Vec2 u{}, v{};      // box: half-edge vectors in world units
  float radius = 0;   // circle: world radius
  Rect bounds{};      // world axis-aligned bounds

  static Shape2D Box(Vec2 center, Vec2 u, Vec2 v);
  static Shape2D Circle(Vec2 center, float radius);

  // Points on the outline count as inside.
  bool Contains(Vec2 p) const;
  // Distance from p to the shape; 0 when p is inside.
  float Distance(Vec2 p) const;
  // False when a broken transform (NaN, infinity) produced the shape.
  bool IsFinite() const;
  // Touching shapes overlap.
  bool Overlaps(const Shape2D& o) const;
};

// Base of the 2D colliders. A collider takes part in contacts and queries
// while its component is enabled and its object active in the hierarchy.
//
// Contacts are filtered by layers: a collider sits on one `layer` (0..31) and
// `collidesWith` is the bit set of layers it reports contacts with (-1: all).
// A pair reports only when each side's set holds the other's layer.
class Collider2D : public Component {
 public:
  Vec2 offset{};          // centre of the shape in the object's local space
  bool isTrigger = false;
  int layer = 0;
  int collidesWith = -1;

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { contactsReady_ = true; }

  virtual Shape2D WorldShape() const = 0;
  bool OverlapPoint(Vec2 p) const { return WorldShape().Contains(p); }
  bool ReportsContactWith(const Collider2D& o) const;
  uint32_t layerBit() const { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

  // A collider joins contact tracking once it has started, so an object that
  // places itself in Start never reports contacts from where its template put it.
  bool contactsReady() const { return contactsReady_; }

 private:
  friend class Physics2D;
  bool contactsReady_ = false;
  int registryIndex_ = -1;  // slot in the physics service's list, -1 when not listed
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  void Visit(FieldVisitor& v) override;
  Shape2D WorldShape() const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  void Visit(FieldVisitor& v) override;
  Shape2D WorldShape() const override;
};

}  // namespace engine
