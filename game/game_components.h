#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers every component type of the game (and of the engine), so the
// game's scenes and templates can name them. Safe to call more than once.
void RegisterGameComponents(engine::ComponentRegistry& registry);
