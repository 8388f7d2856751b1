#pragma once
#include <cstdint>
#include <map>

#include "engine/core/math.h"
#include "engine/scene/world.h"

namespace engine {

// The pointers held on the screen, for drags of the world itself (a camera
// pan) that poll them once a frame rather than react to events.
//
// Fed by the pointer routing (UiInput) with every press, move and release,
// whether a canvas element took the press or not. The primary pointer is the
// one pressed while no other was held (the mouse, or the first finger); the
// flags of its press and release stay up for one frame: the events arrive
// between frames and the flags are cleared after the frame's late updates.
// A press and release between two frames raise both flags together.
//
// Positions are screen pixels, y up from the bottom edge.
class WorldPointers : public WorldService {
 public:
  struct Primary {
    bool held = false;             // down now
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool pressOnCanvas = false;    // a canvas element (or an input blocker) took its press
    Vec2 position;                 // where it is, or was last
  };

  explicit WorldPointers(World&) {}

  void Press(int64_t id, Vec2 screenPx, bool onCanvas);
  void Move(int64_t id, Vec2 screenPx);
  void Release(int64_t id, Vec2 screenPx);
  // Every pointer lost at once (the window lost focus).
  void ReleaseAll();

  // Pointers down now, wherever they went down.
  int heldCount() const { return static_cast<int>(held_.size()); }
  const Primary& primary() const { return primary_; }

  void PostLate(World&) override;

 private:
  std::map<int64_t, Vec2> held_;
  int64_t primaryId_ = -1;
  Primary primary_;
};

}  // namespace engine
