#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/world.h"

namespace engine {

// A key of the keyboard, as SDL names it (SDLK_SPACE, ...); 0 is no key.
using KeyCode = int32_t;

// The key of a name as written in scene data ("Space", "F12", "P"); 0 for
// an unknown name.
KeyCode KeyFromName(std::string_view name);

// What components poll once a frame rather than react to: the keys that went
// down since the last frame, and where the pointer is (the mouse also while
// it only hovers, else the last finger or press). The app feeds it between
// frames; the keys of a frame are forgotten after the frame's late updates.
class InputState : public WorldService {
 public:
  explicit InputState(World&) {}

  void KeyDown(KeyCode key);
  bool GetKeyDown(KeyCode key) const;

  // Screen pixels, y up from the bottom edge.
  void PointerAt(Vec2 screenPx);
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerKnown() const { return pointerKnown_; }

  void PostLate(World&) override { keysDown_.clear(); }

 private:
  std::vector<KeyCode> keysDown_;
  Vec2 pointer_;
  bool pointerKnown_ = false;
};

}  // namespace engine
