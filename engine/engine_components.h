#pragma once

namespace engine {

class ComponentRegistry;

// Registers every component type of the engine's modules, so scene data can
// name them. Safe to call more than once.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
