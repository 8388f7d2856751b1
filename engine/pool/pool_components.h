#pragma once

namespace engine {

class ComponentRegistry;

// Registers ObjectPool. Safe to call more than once.
void RegisterPoolComponents(ComponentRegistry& registry);

}  // namespace engine
