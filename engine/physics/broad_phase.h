#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// One collider as the broad phase sees it: its world bounds and whether it is a trigger.
struct BroadPhaseBox {
  Rect bounds;
  bool trigger = false;
};

// Two boxes (indices into the input, i < j) whose bounds overlap or touch.
struct Candidate {
  uint32_t i, j;
};

// Every pair of boxes with touching or overlapping bounds and at least one
// trigger among them, each pair once, in no set order. A uniform grid sized
// from the boxes' own extents keeps the work about linear in the number of
// boxes when they are spread out; boxes far larger than the cells are tested
// against everything instead of being entered into many cells. Bounds must be
// finite.
void FindCandidatePairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Candidate>& out);

}  // namespace engine
