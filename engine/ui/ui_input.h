#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class Selectable;

// Where a pointer press landed.
struct UiHit {
  GameObject* target = nullptr;    // the topmost element under the point that takes taps
  GameObject* receiver = nullptr;  // who reacts: the nearest control at or above the target, else the target
  Selectable* control = nullptr;   // that control, if the receiver is one (interactable or not)
  bool interactable = false;       // the receiver may react (its groups and the control allow it)
};

// Routes pointer input: the canvases first, topmost element first (reverse
// draw order), then the world.
//
// An element takes a press when it is active, has an enabled Graphic with
// `raycastTarget` whose rectangle holds the point, lies inside every Mask
// above it (unless the graphic is not `maskable`) and no CanvasGroup above it
// has `blocksRaycasts` off; an active InputBlocker takes any point. The
// element taken swallows the press even when it cannot react (a disabled
// button, a non-interactable group). A press no element takes goes at once to
// the world tap handler.
//
// A tap on the canvas completes on release over the same receiver: a Button
// runs `onClick`, a Toggle flips, and the receiver's components get OnTap.
// A Slider follows the pointer from the press to the release.
//
// Points are screen pixels with y up from the bottom edge (SdlToScreen
// converts SDL event positions).
class UiInput : public WorldService {
 public:
  explicit UiInput(World& world) : world_(world) {}

  // Returns true when a canvas element or the world took the press.
  bool PointerDown(Vec2 screenPx);
  void PointerMove(Vec2 screenPx);
  void PointerUp(Vec2 screenPx);
  // A press and release at one point. Returns what the press hit.
  UiHit Tap(Vec2 screenPx);

  // The topmost canvas element taking a press at the point (after a fresh layout).
  UiHit HitTest(Vec2 screenPx);

  // Called with presses no canvas element takes; returns whether the world took it.
  void SetWorldTapHandler(std::function<bool(Vec2 screenPx)> handler) { worldTap_ = std::move(handler); }

  // The control the pointer holds now, if any.
  Selectable* pressed() const;

 private:
  bool Press(Vec2 screenPx, UiHit& hit);

  World& world_;
  std::function<bool(Vec2)> worldTap_;
  Ref<GameObject> pressReceiver_;
  Ref<Selectable> pressControl_;
  bool pressInteractable_ = false;
  bool down_ = false;
};

// Taps the centre of the canvas element at `path` through the same routing
// as a pointer. True when the tap reached that element (or something inside
// it); false, with a logged reason, when the path names no active canvas
// element or something else lies on top of it.
bool TapCanvasPath(World& world, const std::string& path);

}  // namespace engine
