/*
 * Fills the registry by calling each module's own registration function in turn, so a new
 * component type belongs in its module's function and only a new module needs a line here.
 */
#include "engine/engine_components.h"

#include "engine/anim/anim_components.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics_components.h"
#include "engine/pool/pool_components.h"
#include "engine/render/render_components.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterRenderComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterAnimComponents(registry);
  RegisterPoolComponents(registry);
}

}  // namespace engine
