/*
 * Enters the two concrete collider types into a component registry, each under its class name.
 */
#include "engine/physics/physics_components.h"

#include "engine/physics/collider2d.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider2D>("BoxCollider2D");
  registry.Register<CircleCollider2D>("CircleCollider2D");
}

}  // namespace engine
