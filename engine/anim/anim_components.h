#pragma once

namespace engine {

class ComponentRegistry;

// Registers Animator. Safe to call more than once.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
