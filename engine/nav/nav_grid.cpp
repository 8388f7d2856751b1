#include "engine/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Step costs in whole numbers: 99 / 70 is within 0.01 % of the square root of 2.
constexpr int kStepCost = 70;
constexpr int kDiagCost = 99;
constexpr int kBuckets = 256;  // a power of two above 2 * kDiagCost
constexpr long kMaxCells = 4'000'000;

int Octile(int ax, int ay, int bx, int by) {
  int dx = std::abs(ax - bx), dy = std::abs(ay - by);
  return kStepCost * std::max(dx, dy) + (kDiagCost - kStepCost) * std::min(dx, dy);
}

// Enabled colliders of active objects that block walking, skipping objects on their way out.
void CollectBlockers(GameObject* g, bool inside, std::vector<Collider2D*>& out) {
  if (g->IsDestroyed() || !g->activeSelf()) return;
  bool blocks = inside || g->name() == "Nav";
  if (!blocks)
    if (NavBlocker* b = g->GetComponent<NavBlocker>()) blocks = b->enabled();
  if (blocks)
    g->ForEachComponentOf<Collider2D>([&out](Collider2D* c) {
      if (c->enabled()) out.push_back(c);
    });
  for (GameObject* ch : g->transform().children()) CollectBlockers(ch, blocks, out);
}

}  // namespace

void NavGrid::Visit(FieldVisitor& v) {
  v.Field("min", min);
  v.Field("max", max);
  v.Field("cellSize", cellSize);
  v.Field("agentRadius", agentRadius);
}

void NavGrid::OnEnable() { world().Service<Navigation>().Register(this); }

void NavGrid::OnDisable() {
  if (Navigation* n = world().FindService<Navigation>()) n->Unregister(this);
}

void NavGrid::Rescan() {
  scanned_ = true;
  width_ = height_ = 0;
  bool sane = std::isfinite(cellSize) && cellSize > 0 && std::isfinite(min.x) && std::isfinite(min.y) &&
              std::isfinite(max.x) && std::isfinite(max.y) && max.x > min.x && max.y > min.y;
  double w = sane ? std::ceil((max.x - min.x) / cellSize) : 0, h = sane ? std::ceil((max.y - min.y) / cellSize) : 0;
  if (!sane || w * h > kMaxCells) {
    LogError("NavGrid \"" + gameObject()->Path() + "\": bounds or cell size out of range, no grid built");
    blocked_.clear();
    label_.clear();
    return;
  }
  cell_ = cellSize;
  width_ = std::max(1, static_cast<int>(w));
  height_ = std::max(1, static_cast<int>(h));
  size_t n = static_cast<size_t>(width_) * height_;
  blocked_.assign(n, 0);
  const size_t padded = static_cast<size_t>(width_ + 2) * (height_ + 2);
  nodes_.assign(padded, SearchCell{0, -1, 0, 0});
  walkPadded_.assign(padded, 0);
  stamp_ = 0;

  std::vector<Collider2D*> blockers;
  for (GameObject* r : world().roots()) CollectBlockers(r, false, blockers);
  float r = std::max(0.0f, agentRadius);
  for (Collider2D* c : blockers) {
    Shape2D s = c->WorldShape();
    if (!s.IsFinite()) continue;
    // Cells whose centres may lie within reach; clamped before converting, so far-off shapes are safe.
    auto span = [&](float lo, float hi, float origin, int count, int& i0, int& i1) {
      float f0 = std::floor((lo - r - origin) / cell_ - 0.5f), f1 = std::ceil((hi + r - origin) / cell_ - 0.5f);
      i0 = static_cast<int>(std::clamp(f0, 0.0f, static_cast<float>(count)));
      i1 = static_cast<int>(std::clamp(f1, -1.0f, static_cast<float>(count - 1)));
    };
    int x0, x1, y0, y1;
    span(s.bounds.x, s.bounds.x + s.bounds.w, min.x, width_, x0, x1);
    span(s.bounds.y, s.bounds.y + s.bounds.h, min.y, height_, y0, y1);
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx)
        if (!blocked_[Index(cx, cy)] && s.Distance(CellCenter(cx, cy)) <= r) blocked_[Index(cx, cy)] = 1;
  }
  for (int cy = 0; cy < height_; ++cy)
    for (int cx = 0; cx < width_; ++cx)
      walkPadded_[static_cast<size_t>(cy + 1) * (width_ + 2) + cx + 1] = blocked_[Index(cx, cy)] ? 0 : 1;
  Label();
}

// Connected areas. With corner cutting forbidden, a diagonal step is possible
// only where both side cells are free, so 4-neighbour flooding gives the same areas.
void NavGrid::Label() {
  label_.assign(blocked_.size(), -1);
  int next = 0;
  std::vector<int> stack;
  for (int i = 0; i < static_cast<int>(blocked_.size()); ++i) {
    if (blocked_[i] || label_[i] >= 0) continue;
    label_[i] = next;
    stack.push_back(i);
    while (!stack.empty()) {
      int c = stack.back();
      stack.pop_back();
      int cx = c % width_, cy = c / width_;
      const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto& d : nb) {
        int nx = cx + d[0], ny = cy + d[1];
        if (!IsCellWalkable(nx, ny)) continue;
        int ni = Index(nx, ny);
        if (label_[ni] >= 0) continue;
        label_[ni] = next;
        stack.push_back(ni);
      }
    }
    ++next;
  }
}

bool NavGrid::CellOf(Vec2 p, int& cx, int& cy) const {
  if (width_ == 0 || !Contains(p)) return false;
  cx = std::clamp(static_cast<int>(std::floor((p.x - min.x) / cell_)), 0, width_ - 1);
  cy = std::clamp(static_cast<int>(std::floor((p.y - min.y) / cell_)), 0, height_ - 1);
  return true;
}

bool NavGrid::IsWalkable(Vec2 p) const {
  int cx, cy;
  return CellOf(p, cx, cy) && !blocked_[Index(cx, cy)];
}

// The walkable cell whose centre is nearest to `p` (the lowest index among
// equals), looked for in square rings around the cell of `p` (clamped into the
// grid), nearest ring first: a cell of ring k lies at least (k - 0.5) cells
// from `p`, so once a ring starts beyond the best distance found, none further
// out can win. Only an area far from `p` makes it look at the whole grid.
int NavGrid::NearestWalkable(Vec2 p, int label) const {
  if (width_ == 0) return -1;
  int best = -1;
  float bestD = std::numeric_limits<float>::infinity();
  auto consider = [&](int cx, int cy) {
    int i = Index(cx, cy);
    if (blocked_[i] || (label >= 0 && label_[i] != label)) return;
    Vec2 d = CellCenter(cx, cy) - p;
    float dd = d.Dot(d);
    if (dd < bestD || (dd == bestD && i < best)) {
      bestD = dd;
      best = i;
    }
  };
  auto clampCell = [](float v, int count) {
    if (!(v > 0)) return 0;  // NaN as well
    return v >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(v);
  };
  const int ox = clampCell(std::floor((p.x - min.x) / cell_), width_);
  const int oy = clampCell(std::floor((p.y - min.y) / cell_), height_);
  const int rings = std::max({ox, width_ - 1 - ox, oy, height_ - 1 - oy});
  for (int k = 0; k <= rings; ++k) {
    if (best >= 0 && k >= 1) {
      float reach = static_cast<float>(k - 1) * cell_;  // a cell short of the bound, for rounding
      if (reach * reach > bestD) break;
    }
    const int x0 = ox - k, x1 = ox + k, y0 = oy - k, y1 = oy + k;
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, width_ - 1);
    if (y0 >= 0)
      for (int cx = cx0; cx <= cx1; ++cx) consider(cx, y0);
    if (k > 0 && y1 < height_)
      for (int cx = cx0; cx <= cx1; ++cx) consider(cx, y1);
    const int cy0 = std::max(y0 + 1, 0), cy1 = std::min(y1 - 1, height_ - 1);
    if (k > 0) {
      if (x0 >= 0)
        for (int cy = cy0; cy <= cy1; ++cy) consider(x0, cy);
      if (x1 < width_)
        for (int cy = cy0; cy <= cy1; ++cy) consider(x1, cy);
    }
  }
  return best;
}

bool NavGrid::LineOfSight(Vec2 a, Vec2 b) const {
  if (width_ == 0) return false;
  float ax = (a.x - min.x) / cell_, ay = (a.y - min.y) / cell_;
  float bx = (b.x - min.x) / cell_, by = (b.y - min.y) / cell_;
  int cx = static_cast<int>(std::floor(ax)), cy = static_cast<int>(std::floor(ay));
  int ex = static_cast<int>(std::floor(bx)), ey = static_cast<int>(std::floor(by));
  // A point on the grid's far edge belongs to the last cell.
  if (cx == width_) --cx;
  if (cy == height_) --cy;
  if (ex == width_) --ex;
  if (ey == height_) --ey;
  if (!IsCellWalkable(cx, cy) || !IsCellWalkable(ex, ey)) return false;
  float dx = bx - ax, dy = by - ay;
  int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const float inf = std::numeric_limits<float>::infinity();
  float tdx = sx ? 1.0f / std::fabs(dx) : inf, tdy = sy ? 1.0f / std::fabs(dy) : inf;
  float tx = sx > 0 ? (cx + 1 - ax) * tdx : (sx < 0 ? (ax - cx) * tdx : inf);
  float ty = sy > 0 ? (cy + 1 - ay) * tdy : (sy < 0 ? (ay - cy) * tdy : inf);
  int steps = std::abs(ex - cx) + std::abs(ey - cy);
  while (steps > 0 && (cx != ex || cy != ey)) {
    if (std::fabs(tx - ty) < 1e-6f) {
      // Through a corner: both side cells must be free, as for a diagonal step.
      if (!IsCellWalkable(cx + sx, cy) || !IsCellWalkable(cx, cy + sy)) return false;
      cx += sx;
      cy += sy;
      tx += tdx;
      ty += tdy;
      steps -= 2;
    } else if (tx < ty) {
      cx += sx;
      tx += tdx;
      --steps;
    } else {
      cy += sy;
      ty += tdy;
      --steps;
    }
    if (!IsCellWalkable(cx, cy)) return false;
  }
  return true;
}

bool NavGrid::Search(int from, int to, std::vector<int>& cells) {
  cells.clear();
  if (++stamp_ == 0) {  // wrapped: forget every old stamp
    for (SearchCell& n : nodes_) n.seen = n.closed = 0;
    stamp_ = 1;
  }
  const int pw = width_ + 2;
  auto pad = [&](int i) { return (i / width_ + 1) * pw + i % width_ + 1; };
  const int tx = to % width_ + 1, ty = to / width_ + 1;
  const int pfrom = pad(from), pto = pad(to);
  // The eight neighbours in a fixed order: the order cells are pushed in
  // decides among paths of equal cost.
  struct Step {
    int dx, dy, offset, cost;
  };
  Step steps[8];
  int k = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) steps[k++] = {dx, dy, dy * pw + dx, dx && dy ? kDiagCost : kStepCost};
  const uint8_t* walk = walkPadded_.data();
  SearchCell* nodes = nodes_.data();
  const uint32_t stamp = stamp_;
  // Open list as a ring of buckets by f (Dial): with whole-number costs and a
  // consistent heuristic every open f lies within 2 * kDiagCost of the lowest,
  // so kBuckets slots never mix two f values. Within a bucket the newest cell
  // comes first, which favours going on over widening the front.
  for (auto& b : buckets_) b.clear();
  buckets_.resize(kBuckets);
  size_t open = 0;
  int cur = Octile(pfrom % pw, pfrom / pw, tx, ty);
  auto push = [&](int f, int cell) {
    buckets_[f & (kBuckets - 1)].push_back(cell);
    ++open;
  };
  nodes[pfrom] = {0, -1, stamp, 0};
  push(cur, pfrom);
  while (open > 0) {
    auto* bucket = &buckets_[cur & (kBuckets - 1)];
    while (bucket->empty()) bucket = &buckets_[++cur & (kBuckets - 1)];
    int c = bucket->back();
    bucket->pop_back();
    --open;
    SearchCell& node = nodes[c];
    if (node.closed == stamp) continue;  // a stale entry: the cell was reached more cheaply since
    node.closed = stamp;
    if (c == pto) {
      for (int i = pto; i >= 0; i = nodes[i].parent) cells.push_back((i / pw - 1) * width_ + i % pw - 1);
      std::reverse(cells.begin(), cells.end());
      return true;
    }
    const int cx = c % pw, cy = c / pw, cg = node.g;
    for (const Step& s : steps) {
      const int ni = c + s.offset;
      if (!walk[ni]) continue;
      if (s.dx && s.dy && (!walk[c + s.dx] || !walk[c + s.dy * pw])) continue;
      const int ng = cg + s.cost;
      SearchCell& n = nodes[ni];
      if (n.seen == stamp && (n.closed == stamp || ng >= n.g)) continue;
      n = {ng, c, stamp, 0};
      push(ng + Octile(cx + s.dx, cy + s.dy, tx, ty), ni);
    }
  }
  return false;
}

NavPath NavGrid::FindPath(Vec2 start, Vec2 destination) {
  if (!scanned_) Rescan();
  NavPath path;
  path.points.push_back(start);
  // A broken position (say, NaN from a faulty tween) leads nowhere rather than into the grid's arrays.
  if (width_ == 0 || !std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(destination.x) ||
      !std::isfinite(destination.y))
    return path;

  int sx, sy, from = -1;
  bool startFree = CellOf(start, sx, sy) && !blocked_[Index(sx, sy)];
  if (startFree) from = Index(sx, sy);
  else from = NearestWalkable(start, -1);
  if (from < 0) return path;  // nothing is walkable

  int dx, dy, to = -1;
  bool exact = CellOf(destination, dx, dy) && !blocked_[Index(dx, dy)] && label_[Index(dx, dy)] == label_[from];
  if (exact) to = Index(dx, dy);
  else to = NearestWalkable(destination, label_[from]);

  // In plain sight the string-pulled path is the straight line: no search.
  if (startFree && exact && LineOfSight(start, destination)) {
    if (!(destination == start)) path.points.push_back(destination);
    path.complete = true;
    return path;
  }

  std::vector<int> cells;
  Search(from, to, cells);  // cannot fail: both ends share one connected area

  // Candidate waypoints: start, the cells after the start's, and the end point.
  std::vector<Vec2> pts{start};
  size_t anchor = 0;  // points before this one are never skipped
  if (!startFree) {
    pts.push_back(CellCenter(from % width_, from / width_));
    anchor = 1;
  }
  for (size_t i = 1; i + 1 < cells.size(); ++i) pts.push_back(CellCenter(cells[i] % width_, cells[i] / width_));
  Vec2 end = exact ? destination : CellCenter(to % width_, to / width_);
  if (!(end == pts.back())) pts.push_back(end);

  // String pulling: from each kept point, go on to the farthest point still in sight.
  path.points.assign(pts.begin(), pts.begin() + anchor + 1);
  size_t i = anchor;
  while (i + 1 < pts.size()) {
    size_t j = i + 1;
    while (j + 1 < pts.size() && LineOfSight(pts[i], pts[j + 1])) ++j;
    path.points.push_back(pts[j]);
    i = j;
  }
  path.complete = exact;
  return path;
}

// ---- Navigation

void Navigation::Register(NavGrid* g) {
  for (auto& r : grids_)
    if (r.get() == g) return;
  grids_.emplace_back(g);
}

void Navigation::Unregister(NavGrid* g) {
  grids_.erase(std::remove_if(grids_.begin(), grids_.end(), [g](const Ref<NavGrid>& r) { return !r || r.get() == g; }),
               grids_.end());
}

void Navigation::Rescan() {
  ++version_;
  for (auto& r : grids_)
    if (NavGrid* g = r.get()) g->Rescan();
}

NavGrid* Navigation::GridFor(Vec2 p) const {
  NavGrid* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  for (auto& r : grids_) {
    NavGrid* g = r.get();
    if (!g || !g->isActiveAndEnabled()) continue;
    if (g->Contains(p)) return g;
    float dx = std::max({g->min.x - p.x, 0.0f, p.x - g->max.x});
    float dy = std::max({g->min.y - p.y, 0.0f, p.y - g->max.y});
    float d = dx * dx + dy * dy;
    if (d < bestD) {
      bestD = d;
      best = g;
    }
  }
  return best;
}

NavPath Navigation::FindPath(Vec2 start, Vec2 destination) {
  if (NavGrid* g = GridFor(start)) return g->FindPath(start, destination);
  NavPath straight;
  straight.points = {start, destination};
  straight.complete = true;
  return straight;
}

}  // namespace engine
