#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the presentation components (sound front end, sprite and light
// utilities, pooled pop-up effects) by name. Idempotent.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);
