/*
 * Ties the navigation component types to the names scene data uses for them, so renaming a string
 * here affects existing scenes.
 */
#include "engine/nav/nav_components.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_grid.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterNavComponents(ComponentRegistry& registry) {
  registry.Register<NavGrid>("NavGrid");
  registry.Register<NavAgent>("NavAgent");
  registry.Register<NavBlocker>("NavBlocker");
}

}  // namespace engine
