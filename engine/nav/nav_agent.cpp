/*
 * Moves an object along a path found by the Navigation service. SearchPath stores the waypoints
 * and the grid version; until arrival, Update searches again when that version is out of date. It
 * then spends the frame's walking distance and tests whether the end is near enough.
 */
#include "engine/nav/nav_agent.h"

#include <cmath>

#include "engine/nav/nav_grid.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

void NavAgent::Visit(FieldVisitor& v) {
  v.Field("maxSpeed", maxSpeed);
  v.Field("endReachedDistance", endReachedDistance);
  v.Field("canMove", canMove);
  v.Field("updateRotation", updateRotation);
}

Vec2 NavAgent::position() const { return transform().position().xy(); }

void NavAgent::SetPosition(Vec2 p) {
  Transform& t = transform();
  t.SetPosition({p, t.position().z});
  if (hasPath_ && !reached_) SearchPath();
}

void NavAgent::SearchPath() {
  pathPending_ = true;
  Navigation& nav = world().Service<Navigation>();
  NavPath p = nav.FindPath(position(), destination);
  navVersion_ = nav.version();
  path_ = std::move(p.points);
  // Point 0 is where the search started, so walking begins at point 1 if there is one.
  next_ = path_.size() > 1 ? 1 : 0;
  hasPath_ = true;
  reached_ = false;
  pathPending_ = false;
}

std::vector<Vec2> NavAgent::remainingPath() const {
  if (!hasPath_ || next_ >= path_.size()) return {};
  return {path_.begin() + static_cast<long>(next_), path_.end()};
}

float NavAgent::rotationW() const { return std::cos(rotation_ * 0.5f * kDeg2Rad); }

void NavAgent::Update() {
  velocity_ = {};
  if (!hasPath_ || path_.empty()) return;
  if (!reached_ && world().Service<Navigation>().version() != navVersion_) SearchPath();

  Vec2 pos = position();
  float dt = time().deltaTime();
  if (canMove && dt > 0 && maxSpeed > 0) {
    Vec2 start = pos;
    float budget = maxSpeed * dt;
    // Distance left over at a waypoint carries on to the next: with a budget of 1 and legs of 0.4
    // and 2, the object passes the corner and goes 0.6 along the second leg. At the last point
    // next_ stays put, so the index remains valid.
    while (budget > 0 && next_ < path_.size()) {
      Vec2 to = path_[next_] - pos;
      float len = to.Length();
      if (len <= budget) {
        pos = path_[next_];
        budget -= len;
        if (next_ + 1 < path_.size()) ++next_;
        else break;
      } else {
        pos += to * (budget / len);
        budget = 0;
      }
    }
    Vec2 moved = pos - start;
    if (moved.Dot(moved) > 1e-12f) {
      Transform& t = transform();
      t.SetPosition({pos, t.position().z});
      velocity_ = moved / dt;
      // Walking towards +x gives atan2(-1, 0), which is -90 degrees and is stored as 270.
      float deg = std::atan2(-moved.x, moved.y) / kDeg2Rad;
      rotation_ = deg < 0 ? deg + 360 : deg;
      // A tiny negative angle plus 360 can round to exactly 360, which is outside the range.
      if (rotation_ >= 360) rotation_ = 0;
      if (updateRotation) t.SetRotation(rotation_);
    }
  }

  // This test also runs while canMove is off, so a standing object already close enough still
  // counts as arrived.
  if (!reached_) {
    // Distance still to walk along the path.
    float left = next_ < path_.size() ? (path_[next_] - pos).Length() : 0;
    for (size_t i = next_ + 1; i < path_.size(); ++i) left += (path_[i] - path_[i - 1]).Length();
    if (left <= endReachedDistance) reached_ = true;
  }
}

}  // namespace engine
