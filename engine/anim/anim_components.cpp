/*
 * Registers Animator in the given registry under its type name, with its execution order.
 */
#include "engine/anim/anim_components.h"

#include "engine/anim/animator.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
  registry.Register<Animator>("Animator", Animator::kExecutionOrder);
}

}  // namespace engine
