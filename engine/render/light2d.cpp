/*
 * Exposes a light's fields to visitors and keeps it listed in the world's RendererSet while
 * enabled; OnDisable tolerates a set that no longer exists.
 */
#include "engine/render/light2d.h"

#include "engine/render/sprite_renderer.h"

namespace engine {

void Light2D::Visit(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("radius", radius);
}

void Light2D::OnEnable() { world().Service<RendererSet>().lights.Add(this); }

void Light2D::OnDisable() {
  if (auto* set = world().FindService<RendererSet>()) set->lights.Remove(this);
}

}  // namespace engine
