#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

// A path through a walkability grid, from the walker's position to its end.
struct NavPath {
  std::vector<Vec2> points;
  // The path ends at the requested destination. False when the destination
  // was blocked or unreachable and the path ends at the nearest reachable cell.
  bool complete = false;
};

// Marks an object whose colliders (its own and its descendants') block walking,
// in addition to objects named "Nav".
class NavBlocker : public Component {};

// A walkability grid over a rectangle of the world (scene data: world-space
// `min` and `max` corners, `cellSize`, and `agentRadius`; the object's own
// transform is not used).
//
// Rescan: every cell starts walkable; a cell is blocked when its centre lies
// within `agentRadius` of an enabled collider that belongs to an active object
// named "Nav" or marked with NavBlocker, or to any descendant of one. Objects
// being destroyed count as gone already. A grid that was never scanned scans
// itself on its first path request.
//
// Paths: A* over the cells with 8-neighbour moves (a diagonal step needs both
// side cells free, so paths never cut a blocked corner) and the octile
// distance as heuristic, then string-pulled: waypoints that can be skipped
// with a clear line of sight are dropped, so walkers go straight where they can.
//  - A destination in a walkable cell reachable from the start ends the path
//    exactly at the destination.
//  - Otherwise (blocked, unreachable or outside the grid) the path ends at the
//    centre of the cell nearest to the destination, by straight-line distance,
//    among the cells reachable from the start.
//  - A start inside a blocked cell or outside the grid first leads to the
//    nearest walkable cell.
class NavGrid : public Component {
 public:
  Vec2 min{-1, -1};
  Vec2 max{1, 1};
  float cellSize = 0.1f;
  float agentRadius = 0;

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void Rescan();
  bool scanned() const { return scanned_; }
  NavPath FindPath(Vec2 start, Vec2 destination);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // False for blocked cells and for points outside the grid.
  bool IsWalkable(Vec2 p) const;
  bool IsCellWalkable(int cx, int cy) const {
    return cx >= 0 && cy >= 0 && cx < width_ && cy < height_ && !blocked_[Index(cx, cy)];
  }
  Vec2 CellCenter(int cx, int cy) const { return {min.x + (cx + 0.5f) * cell_, min.y + (cy + 0.5f) * cell_}; }
  // Every cell the segment passes through is walkable (corners between two
  // blocked cells are not passable).
  bool LineOfSight(Vec2 a, Vec2 b) const;

 private:
  int Index(int cx, int cy) const { return cy * width_ + cx; }
  bool CellOf(Vec2 p, int& cx, int& cy) const;
  int NearestWalkable(Vec2 p, int label) const;  // -1 when none; label -1 means any
  bool Search(int from, int to, std::vector<int>& cells);
  void Label();

  bool scanned_ = false;
  int width_ = 0, height_ = 0;
  float cell_ = 0.1f;
  std::vector<uint8_t> blocked_;
  std::vector<int> label_;  // connected area of each walkable cell, -1 for blocked
  // A* scratch, reused between searches. The search runs on a copy of the
  // grid with a blocked border a cell wide ("padded"), so a neighbour needs no
  // bounds check: a padded index is (cy + 1) * (width_ + 2) + cx + 1.
  struct SearchCell {
    int g;
    int parent;
    uint32_t seen;   // search stamp when the cell was reached
    uint32_t closed;  // search stamp when the cell was expanded
  };
  std::vector<uint8_t> walkPadded_;
  std::vector<SearchCell> nodes_;
  uint32_t stamp_ = 0;
  std::vector<std::vector<int>> buckets_;
};

// The world's path finding: the grids of the loaded scene, rescans, searches.
class Navigation : public WorldService {
 public:
  explicit Navigation(World&) {}

  // Rescans every grid (what the game calls when room objects change).
  void Rescan();
  // Counts rescans; agents that follow a path search again after one.
  uint64_t version() const { return version_; }

  // The grid whose rectangle holds the point, else the one nearest to it; null without grids.
  NavGrid* GridFor(Vec2 p) const;
  // Through the start's grid; without any grid the path is a straight line.
  NavPath FindPath(Vec2 start, Vec2 destination);

  void Register(NavGrid* g);
  void Unregister(NavGrid* g);

 private:
  std::vector<Ref<NavGrid>> grids_;
  uint64_t version_ = 0;
};

}  // namespace engine
