#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class Selectable;

// Where a tap or press landed.
struct UiHit {
  GameObject* target = nullptr;    // the topmost element under the point that takes taps
  GameObject* receiver = nullptr;  // who reacts: the nearest control at or above the target, else the target
  Selectable* control = nullptr;   // that control, if the receiver is one (interactable or not)
  bool interactable = false;       // the receiver may react (its groups and the control allow it)
  bool taken() const { return target != nullptr; }
};

// Routes pointer input: the canvases first, topmost element first (reverse
// draw order), then the world.
//
// An element takes a tap when it is active, has an enabled Graphic with
// `raycastTarget` whose rectangle holds the point, lies inside every Mask
// above it (unless the graphic is not `maskable`) and no CanvasGroup above it
// has `blocksRaycasts` off; an active InputBlocker takes any point. The
// element taken swallows the tap even when it cannot react (a disabled
// button, a non-interactable group). What a tap no element takes reaches is
// the caller's business (the input routing sends it to the world).
//
// Taps (a press and release in place, as the platform layer reports them)
// act: a Button runs `onClick`, a Toggle flips, a Slider takes the value
// under the point, and the receiver's components get OnTap. Presses, moves
// and releases only drag: a Slider follows the pointer from the press to the
// release, and a pressed control shows its pressed colour meanwhile; they
// never click, so a tap reported after its release acts once.
//
// Points are screen pixels with y up from the bottom edge, like the camera's
// screen points.
class UiInput : public WorldService {
 public:
  explicit UiInput(World& world) : world_(world) {}

  UiHit Tap(Vec2 screenPx);
  // Returns true when a canvas element took the press. `id` tells fingers
  // apart (0 the mouse): sliders follow the pointer that pressed them; every
  // pointer is also reported to the world's WorldPointers, with whether a
  // canvas element took its press, for drags of the world itself.
  bool PointerDown(Vec2 screenPx, int64_t id = 0);
  void PointerMove(Vec2 screenPx, int64_t id = 0);
  void PointerUp(Vec2 screenPx, int64_t id = 0);

  // The topmost canvas element taking a tap at the point (after a fresh layout).
  UiHit HitTest(Vec2 screenPx);

  // The control the pointer holds now, if any.
  Selectable* pressed() const;

 private:
  World& world_;
  Ref<Selectable> pressControl_;
  bool pressInteractable_ = false;
  bool down_ = false;
  int64_t pressId_ = 0;  // the pointer holding pressControl_
};

// Taps the centre of the canvas element at `path` through the same routing
// as a pointer. True when the tap reached that element (or something inside
// it); false, with a logged reason, when the path names no active canvas
// element or something else lies on top of it.
bool TapCanvasPath(World& world, const std::string& path);

}  // namespace engine
