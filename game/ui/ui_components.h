#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the game's label components (language selectors) by name. Idempotent.
void RegisterUiGameComponents(engine::ComponentRegistry& registry);
