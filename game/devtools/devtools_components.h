#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the developers' aids (screenshot key, texture snapshot, finger cursor) by name.
void RegisterDevtoolsComponents(engine::ComponentRegistry& registry);
