#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the presentation components (sound front end, ...) by name. Idempotent.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);
