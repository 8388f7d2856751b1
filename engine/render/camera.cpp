/*
 * Keeps the enabled cameras of each world in a service and converts points between world, viewport
 * and screen space. OnEnable and OnDisable maintain the set from which main picks. Screen and
 * world are converted by way of the viewport, and each formula is the inverse of its counterpart,
 * so a change to one needs the matching change in the other.
 */
#include "engine/render/camera.h"

#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

void Camera::Visit(FieldVisitor& v) {
  v.Field("orthographicSize", orthographicSize);
  v.Field("backgroundColor", backgroundColor);
  v.Field("isMain", isMain);
}

namespace {

// The active, enabled cameras of a world.
class Cameras : public WorldService {
 public:
  explicit Cameras(World&) {}
  EnabledSet<Camera> set;
};

}  // namespace

void Camera::OnEnable() { world().Service<Cameras>().set.Add(this); }

void Camera::OnDisable() {
  if (auto* c = world().FindService<Cameras>()) c->set.Remove(this);
}

Camera* Camera::main(World& world) {
  auto* cams = world.FindService<Cameras>();
  if (!cams) return nullptr;
  Camera* first = nullptr;
  Camera* marked = nullptr;
  for (Camera* c : cams->set.items()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    // One pass finds the earliest camera in the hierarchy, both overall and among the marked ones,
    // whatever the order of the set.
    if (!first || HierarchyBefore(c->gameObject(), first->gameObject())) first = c;
    if (c->isMain && (!marked || HierarchyBefore(c->gameObject(), marked->gameObject()))) marked = c;
  }
  return marked ? marked : first;
}

int Camera::pixelWidth() const {
  if (pixelW_ > 0) return pixelW_;
  if (auto* s = world().FindService<RenderSettings>()) return s->screenWidth();
  return 1080;
}

int Camera::pixelHeight() const {
  if (pixelH_ > 0) return pixelH_;
  if (auto* s = world().FindService<RenderSettings>()) return s->screenHeight();
  return 1920;
}

void Camera::SetPixelSize(int w, int h) {
  // Zero or a negative size means following the screen again, for each axis on its own.
  pixelW_ = w > 0 ? w : 0;
  pixelH_ = h > 0 ? h : 0;
}

Rect Camera::ViewRect() const {
  Vec3 c = transform().position();
  float hw = halfWidth(), hh = halfHeight();
  return {c.x - hw, c.y - hh, 2 * hw, 2 * hh};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  Vec3 c = transform().position();
  // At 1080 by 1920 with orthographicSize 5, halfWidth is 2.8125, so viewport x = 1 lies 2.8125
  // units right of the camera.
  return {c.x + (v.x - 0.5f) * 2 * halfWidth(), c.y + (v.y - 0.5f) * 2 * halfHeight(), c.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  Vec3 c = transform().position();
  // halfHeight() is at least 1e-4, so an orthographicSize of 0 does not make this divide by zero.
  return {(w.x - c.x) / (2 * halfWidth()) + 0.5f, (w.y - c.y) / (2 * halfHeight()) + 0.5f, w.z - c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

}  // namespace engine
