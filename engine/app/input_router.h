#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace engine {

class World;
class GameObject;

// Where a tap on the screen goes. Screen pixels here are SDL's (y down).
// The canvas takes a tap first; a tap no canvas element takes reaches the
// topmost world collider under it (by draw order).
namespace input {

// Colliders on this layer never take taps (path-finding blockers, triggers
// that only sense other colliders).
constexpr int kIgnoreTapsLayer = 2;

// Delivers a tap to the world: OnTap on the components of the topmost
// collider's object under the point. False when nothing was hit.
bool TapWorld(World& world, Vec2 sdlPixel, int screenHeight);

// The SDL pixel where a tap would hit this world object (its position seen by
// the main camera), when the object has a collider that takes taps there.
std::optional<Vec2> WorldTapPoint(World& world, GameObject& obj, int screenWidth, int screenHeight);

// Makes the physics hit test order taps like the drawing does, and sends the
// taps no canvas element takes on to the world.
void UseDrawOrderForTaps(World& world);

// A tap anywhere: the canvas first, then the world. False when nothing took it.
bool Tap(World& world, Vec2 sdlPixel, int screenHeight);
// Pointer presses, moves and releases of pointer `id` (0 the mouse): sliders
// follow them, and world drags read them from WorldPointers.
void PointerDown(World& world, Vec2 sdlPixel, int screenHeight, int64_t id = 0);
void PointerMove(World& world, Vec2 sdlPixel, int screenHeight, int64_t id = 0);
void PointerUp(World& world, Vec2 sdlPixel, int screenHeight, int64_t id = 0);

// Where a tap on this object would land, canvas element or world object.
std::optional<Vec2> TapPoint(World& world, GameObject& obj, int screenWidth, int screenHeight);

}  // namespace input
}  // namespace engine
