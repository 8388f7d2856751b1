#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A box covering more cells than this goes to the list tested against all.
constexpr int64_t kMaxCellsPerBox = 16;

struct CellRange {
  int64_t x0, y0, x1, y1;
};

struct CellEntry {
  int64_t cx, cy;
  uint32_t box;
};

bool Touch(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void FindCandidatePairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Candidate>& out) {
  out.clear();
  const size_t n = boxes.size();
  if (n < 2) return;

  // Cells about twice the typical box: most boxes then sit in one to four cells.
  double extent = 0;
  for (const auto& b : boxes) extent += std::max(b.bounds.w, b.bounds.h);
  double cell = 2.0 * extent / static_cast<double>(n);
  if (!(cell > 1e-6)) cell = 1.0;

  std::vector<CellRange> ranges(n);
  std::vector<uint32_t> big;
  std::vector<char> isBig(n, 0);
  std::vector<CellEntry> cells;
  cells.reserve(n * 2);
  for (uint32_t k = 0; k < n; ++k) {
    const Rect& r = boxes[k].bounds;
    double fx0 = std::floor(r.x / cell), fy0 = std::floor(r.y / cell);
    double fx1 = std::floor((r.x + r.w) / cell), fy1 = std::floor((r.y + r.h) / cell);
    // Far-away or huge boxes would overflow the cell numbers: test them against all.
    if ((fx1 - fx0 + 1) * (fy1 - fy0 + 1) > static_cast<double>(kMaxCellsPerBox) || std::fabs(fx0) > 1e15 ||
        std::fabs(fy0) > 1e15 || std::fabs(fx1) > 1e15 || std::fabs(fy1) > 1e15) {
      isBig[k] = 1;
      big.push_back(k);
      continue;
    }
    CellRange cr{static_cast<int64_t>(fx0), static_cast<int64_t>(fy0), static_cast<int64_t>(fx1),
                 static_cast<int64_t>(fy1)};
    ranges[k] = cr;
    for (int64_t cx = cr.x0; cx <= cr.x1; ++cx)
      for (int64_t cy = cr.y0; cy <= cr.y1; ++cy) cells.push_back({cx, cy, k});
  }
  // Cells into hash buckets by a counting sort: linear, unlike sorting the
  // cell entries. A bucket may hold several cells; pairs must share the cell.
  size_t buckets = 16;
  while (buckets < cells.size() * 2) buckets <<= 1;
  auto bucketOf = [buckets](const CellEntry& c) {
    uint64_t h = static_cast<uint64_t>(c.cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.cy) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>((h ^ (h >> 29)) & (buckets - 1));
  };
  std::vector<uint32_t> start(buckets + 1, 0);
  for (const CellEntry& c : cells) ++start[bucketOf(c) + 1];
  for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  std::vector<CellEntry> sorted(cells.size());
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const CellEntry& c : cells) sorted[fill[bucketOf(c)]++] = c;
  }

  auto emit = [&](uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    out.push_back({a, b});
  };

  // Pairs within a cell, reported only in the first cell both boxes share.
  for (size_t bucket = 0; bucket < buckets; ++bucket) {
    const size_t s = start[bucket], e = start[bucket + 1];
    for (size_t p = s; p < e; ++p) {
      const CellEntry& cp = sorted[p];
      uint32_t a = cp.box;
      if (!boxes[a].trigger) continue;
      for (size_t q = s; q < e; ++q) {
        const CellEntry& cq = sorted[q];
        uint32_t b = cq.box;
        if (b == a || cq.cx != cp.cx || cq.cy != cp.cy) continue;
        if (boxes[b].trigger && b < a) continue;  // two triggers: once, from the lower one
        const CellRange &ra = ranges[a], &rb = ranges[b];
        if (std::max(ra.x0, rb.x0) != cp.cx || std::max(ra.y0, rb.y0) != cp.cy) continue;
        if (Touch(boxes[a].bounds, boxes[b].bounds)) emit(a, b);
      }
    }
  }

  // Big boxes against every other box (big pairs once).
  for (uint32_t a : big)
    for (uint32_t b = 0; b < n; ++b) {
      if (b == a || (isBig[b] && b < a)) continue;
      if (!boxes[a].trigger && !boxes[b].trigger) continue;
      if (Touch(boxes[a].bounds, boxes[b].bounds)) emit(a, b);
    }
}

}  // namespace engine
