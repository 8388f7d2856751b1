#pragma once

namespace engine {

class ComponentRegistry;

// Registers BoxCollider2D and CircleCollider2D; safe to call more than once.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
