#pragma once

namespace engine {

class ComponentRegistry;

// Registers the rendering components by name (idempotent).
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
