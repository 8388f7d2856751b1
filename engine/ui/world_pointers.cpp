/*
 * Keeps the last position of each held pointer and the state of the primary one.
 */
#include "engine/ui/world_pointers.h"

namespace engine {

void WorldPointers::Press(int64_t id, Vec2 p, bool onCanvas) {
  // If the primary lifts while another finger stays down, no pointer is primary until all are up
  // and a new press comes.
  if (held_.empty()) {
    primaryId_ = id;
    primary_.held = true;
    primary_.pressedThisFrame = true;
    primary_.pressOnCanvas = onCanvas;
    primary_.position = p;
  }
  held_[id] = p;
}

void WorldPointers::Move(int64_t id, Vec2 p) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  it->second = p;
  if (id == primaryId_) primary_.position = p;
}

void WorldPointers::Release(int64_t id, Vec2 p) {
  if (!held_.erase(id)) return;
  if (id != primaryId_) return;
  primaryId_ = -1;
  primary_.held = false;
  primary_.releasedThisFrame = true;
  primary_.position = p;
}

void WorldPointers::ReleaseAll() {
  // Released before the clear, so the primary still raises its release flag.
  if (primaryId_ >= 0) Release(primaryId_, primary_.position);
  held_.clear();
}

void WorldPointers::PostLate(World&) {
  primary_.pressedThisFrame = false;
  primary_.releasedThisFrame = false;
}

}  // namespace engine
