#pragma once

namespace engine {

class ComponentRegistry;

// Registers the canvas components by name (idempotent).
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
