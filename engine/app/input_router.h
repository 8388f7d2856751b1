#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/math.h"

namespace engine {

class World;
class GameObject;
class Component;

// Where a tap on the screen goes. Every point here is a screen point: pixels
// with y up from the bottom edge, the same space as the camera's and the
// canvas's screen points. The platform layer converts window and touch
// positions into it once; nothing below converts again.
//
// A tap goes to the canvas first; a tap no canvas element takes goes to the
// topmost world collider under it (by draw order) on a layer that takes taps.
namespace input {

// Makes the physics hit test order taps like the drawing does. `tapLayers` is
// a bit mask of the collider layers that take taps; the program names the
// layers that never do (path-finding blockers, sensors).
void UseDrawOrderForTaps(World& world, uint32_t tapLayers);

// Delivers a tap to the world: OnTap on the components of the topmost
// collider's object under the point. False when nothing was hit.
bool TapWorld(World& world, Vec2 screenPoint);

// The screen point where a tap would hit this world object (its position seen
// by the main camera), when the object has a collider that takes taps there.
std::optional<Vec2> WorldTapPoint(World& world, GameObject& obj);

// A tap anywhere: the canvas first, then the world. False when nothing took it.
bool Tap(World& world, Vec2 screenPoint);
// Pointer presses, moves and releases of pointer `id` (0 the mouse): sliders
// follow them, and world drags read them from WorldPointers.
void PointerDown(World& world, Vec2 screenPoint, int64_t id = 0);
void PointerMove(World& world, Vec2 screenPoint, int64_t id = 0);
void PointerUp(World& world, Vec2 screenPoint, int64_t id = 0);

// Where a tap on this object would land, canvas element or world object.
std::optional<Vec2> TapPoint(World& world, GameObject& obj);

// The last tap that went through Tap: its screen point, whether it reached
// the world (no canvas element took it), and how many taps came so far.
struct LastTap {
  Vec2 screenPoint{};
  bool reachedWorld = false;
  bool taken = false;  // a world-tap listener took it (see TakeTap)
  uint64_t count = 0;
};
const LastTap& LastTapOf(World& world);
// The last tap's screen point seen by the main camera, at world depth z
// (a plane facing the camera). Null before the first tap or without a camera.
std::optional<Vec3> LastTapWorldPoint(World& world, float z = 0);

// Runs `fn` with the world point of every tap that reaches the world (a tap
// no canvas element took), before the topmost collider under it gets OnTap,
// for as long as `owner` lives. Listeners run in the order they were added.
void OnWorldTap(World& world, Component* owner, std::function<void(Vec2 worldPoint)> fn);
// Called by a world-tap listener while it handles a tap: the tap is its own,
// so no collider under it gets OnTap.
void TakeTap(World& world);

}  // namespace input
}  // namespace engine
