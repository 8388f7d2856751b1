/*
 * Makes ObjectPool known to a component registry under the name "ObjectPool".
 */
#include "engine/pool/pool_components.h"

#include "engine/pool/object_pool.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterPoolComponents(ComponentRegistry& registry) { registry.Register<ObjectPool>("ObjectPool"); }

}  // namespace engine
