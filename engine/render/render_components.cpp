/*
 * Ties each rendering component's C++ type to the name the registry knows it by, so that one call
 * makes cameras, sprites, particles and lights available by name.
 */
#include "engine/render/render_components.h"

#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<Light2D>("Light2D");
  registry.Register<LightingSettings>("LightingSettings");
}

}  // namespace engine
