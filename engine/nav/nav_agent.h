#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// Walks its object along grid paths (see NavGrid), on scaled time: at most
// `maxSpeed` world units per second, only while `canMove` is on, so a time
// scale of 0 freezes it.
//
// Use: set `destination`, then SearchPath(). The search is synchronous, so
// `pathPending()` is false again when SearchPath returns, and the new path
// replaces the old one at once.
//
// `reachedEndOfPath()` is a flag, not an event: it turns true in the first
// Update in which the walker is within `endReachedDistance` of its path's end
// (the destination, or the nearest reachable point when the destination
// cannot be reached), stays true, and turns false on the next SearchPath.
// Walkers that poll it each frame switch `canMove` off when they see it, which
// makes their arrival happen once. The walker keeps going to the exact end
// point while it may move.
//
// After a rescan of the grid, a walker still on its way searches again to
// the same destination.
class NavAgent : public Component {
 public:
  float maxSpeed = 1;
  float endReachedDistance = 0.2f;
  bool canMove = true;
  bool updateRotation = true;  // turn the object to face its walking direction
  Vec2 destination{};

  void Visit(FieldVisitor& v) override;
  void Update() override;

  void SearchPath();
  bool pathPending() const { return pathPending_; }
  bool reachedEndOfPath() const { return reached_; }
  // True from the first SearchPath on (a path may be a single point).
  bool hasPath() const { return hasPath_; }
  // Remaining waypoints, the next one first.
  std::vector<Vec2> remainingPath() const;

  // The object's world x, y.
  Vec2 position() const;
  // Moves the object there at once (z kept). A walker on its way searches
  // again from there to the same destination; an arrived one stays arrived.
  void SetPosition(Vec2 p);

  // Walking direction in degrees counter-clockwise from +y (the object's up
  // axis faces the way it walks), in [0, 360). Kept while standing and while
  // updateRotation is off.
  float rotation() const { return rotation_; }
  // w of the rotation as a quaternion about z, cos(rotation / 2): negative
  // exactly when the walker last headed right (x growing).
  float rotationW() const;
  // World units per second of the last Update.
  Vec2 velocity() const { return velocity_; }

 private:
  std::vector<Vec2> path_;
  size_t next_ = 0;  // index of the waypoint being walked to
  bool pathPending_ = false;
  bool reached_ = false;
  bool hasPath_ = false;
  uint64_t navVersion_ = 0;
  float rotation_ = 0;
  Vec2 velocity_{};
};

}  // namespace engine
