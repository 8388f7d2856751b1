#pragma once

namespace engine {

class ComponentRegistry;

// Registers NavGrid, NavAgent and NavBlocker; safe to call more than once.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace engine
