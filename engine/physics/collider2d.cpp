/*
 * Builds world-space shapes for box and circle colliders and answers point, distance and overlap
 * questions about them. WorldShape reads the object's current matrix on each call and passes the
 * result to Shape2D::Box or Shape2D::Circle, which also fill in the bounds that Overlaps and
 * IsFinite rely on. Colliders enter and leave the Physics2D list as they are enabled and disabled.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Projects p onto the line through a and b and clamps to the segment's ends. When a equals b, t
// stays 0 and the result is the distance to a.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.Dot(ab);
  float t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).Length();
}

// Half-width of a box projected on axis n (n need not be unit length).
float BoxRadiusOn(const Shape2D& s, Vec2 n) { return std::fabs(s.u.Dot(n)) + std::fabs(s.v.Dot(n)); }

// Both sides of the comparison scale with the length of n, so n needs no normalizing. The strict
// comparison leaves touching boxes unseparated.
bool SeparatedOn(const Shape2D& a, const Shape2D& b, Vec2 n) {
  if (n.Dot(n) < 1e-12f) return false;  // degenerate edge: no axis
  float d = std::fabs((b.center - a.center).Dot(n));
  return d > BoxRadiusOn(a, n) + BoxRadiusOn(b, n);
}

bool BoundsOverlap(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

Shape2D Shape2D::Box(Vec2 center, Vec2 u, Vec2 v) {
  Shape2D s;
  s.kind = Kind::Box;
  s.center = center;
  s.u = u;
  s.v = v;
  // The four corners are center ± u ± v, so the absolute parts add up: u = (2, 1) and v = (-1, 2)
  // give ex = 3 and ey = 3, a 6 by 6 rectangle.
  float ex = std::fabs(u.x) + std::fabs(v.x), ey = std::fabs(u.y) + std::fabs(v.y);
  s.bounds = {center.x - ex, center.y - ey, 2 * ex, 2 * ey};
  return s;
}

Shape2D Shape2D::Circle(Vec2 center, float radius) {
  Shape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = std::fabs(radius);
  s.bounds = {center.x - s.radius, center.y - s.radius, 2 * s.radius, 2 * s.radius};
  return s;
}

// The bounds are computed from the centre and the edges or radius, so a NaN or infinity in those
// shows up here.
bool Shape2D::IsFinite() const {
  return std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.w) && std::isfinite(bounds.h);
}

bool Shape2D::Contains(Vec2 p) const {
  Vec2 d = p - center;
  if (kind == Kind::Circle) return d.Dot(d) <= radius * radius;
  float det = Cross(u, v);
  if (std::fabs(det) < 1e-12f) return Distance(p) <= 1e-6f;  // a flat box is its outline
  // p = center + s*u + t*v; inside when both coordinates are within [-1, 1].
  float s = Cross(d, v) / det, t = Cross(u, d) / det;
  // Lets outline points pass despite rounding. It is measured in half-edges, not world units.
  const float eps = 1e-5f;
  return std::fabs(s) <= 1 + eps && std::fabs(t) <= 1 + eps;
}

float Shape2D::Distance(Vec2 p) const {
  if (kind == Kind::Circle) return std::max(0.0f, (p - center).Length() - radius);
  float det = Cross(u, v);
  if (std::fabs(det) >= 1e-12f) {
    Vec2 d = p - center;
    float s = Cross(d, v) / det, t = Cross(u, d) / det;
    if (std::fabs(s) <= 1 && std::fabs(t) <= 1) return 0;
  }
  // The corners run around the outline, so neighbours in the array share an edge and (i + 1) % 4
  // closes the loop from the last corner to the first.
  Vec2 c[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
  float best = SegmentDistance(p, c[0], c[1]);
  for (int i = 1; i < 4; ++i) best = std::min(best, SegmentDistance(p, c[i], c[(i + 1) % 4]));
  return best;
}

bool Shape2D::Overlaps(const Shape2D& o) const {
  // A cheap rejection before the exact tests; it counts touching bounds as overlapping, so it
  // doesn't drop shapes that only touch.
  if (!BoundsOverlap(bounds, o.bounds)) return false;
  if (kind == Kind::Circle && o.kind == Kind::Circle) {
    Vec2 d = o.center - center;
    float r = radius + o.radius;
    return d.Dot(d) <= r * r;
  }
  if (kind == Kind::Circle) return o.Distance(center) <= radius + 1e-6f;
  if (o.kind == Kind::Circle) return Distance(o.center) <= o.radius + 1e-6f;
  // Separating axes of two parallelograms: the normals of their edges.
  const Vec2 axes[4] = {{-u.y, u.x}, {-v.y, v.x}, {-o.u.y, o.u.x}, {-o.v.y, o.v.x}};
  for (Vec2 n : axes)
    if (SeparatedOn(*this, o, n)) return false;
  return true;
}

// ---- Collider2D

void Collider2D::Visit(FieldVisitor& v) {
  v.Field("offset", offset);
  v.Field("isTrigger", isTrigger);
  v.Field("layer", layer);
  v.Field("collidesWith", collidesWith);
}

void Collider2D::OnEnable() { world().Service<Physics2D>().Register(this); }

void Collider2D::OnDisable() {
  if (Physics2D* p = world().FindService<Physics2D>()) p->Unregister(this);
}

bool Collider2D::ReportsContactWith(const Collider2D& o) const {
  // Each side's set must hold the other's layer: a collider on layer 2 has bit 4, which the
  // other's collidesWith must contain. A layer outside 0..31 has no bit, so such a collider
  // reports no contacts.
  return (static_cast<uint32_t>(collidesWith) & o.layerBit()) && (static_cast<uint32_t>(o.collidesWith) & layerBit());
}

void BoxCollider2D::Visit(FieldVisitor& v) {
  Collider2D::Visit(v);
  v.Field("size", size);
}

Shape2D BoxCollider2D::WorldShape() const {
  Affine2 m = transform().LocalToWorld();
  return Shape2D::Box(m.Apply(offset), m.ApplyVector({size.x * 0.5f, 0}), m.ApplyVector({0, size.y * 0.5f}));
}

void CircleCollider2D::Visit(FieldVisitor& v) {
  Collider2D::Visit(v);
  v.Field("radius", radius);
}

Shape2D CircleCollider2D::WorldShape() const {
  Affine2 m = transform().LocalToWorld();
  // These are the lengths of the transformed x and y axes. With scales 2 and 3, a local radius of
  // 0.5 becomes 1.5.
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  return Shape2D::Circle(m.Apply(offset), radius * std::max(sx, sy));
}

}  // namespace engine
