#pragma once
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

// One quality level: what the renderer trades for speed.
struct QualityLevel {
  std::string name;
  float lightResolution = 1;  // fraction of the world buffer the light map is drawn at (0.1..1)
  float particleDensity = 1;  // fraction of each particle system's emission rate (0..1)
  float rasterScale = 1;      // fraction of the pixel width sprites are rasterised at (0.25..1)
};

// The world's quality levels and the one in force. The levels come from
// <assetDir>/data/quality.json ({"default": N, "levels": [{"name", "lightResolution",
// "particleDensity", "rasterScale"}, ...]}); without it one full-detail level.
// A level change applies from the next frame drawn: lights, particles and
// sprite rasters all read the level in force when they draw or emit.
class QualitySettings : public WorldService {
 public:
  explicit QualitySettings(World& world);

  int levelCount() const { return static_cast<int>(levels_.size()); }
  int level() const { return level_; }
  const QualityLevel& current() const { return levels_[static_cast<size_t>(level_)]; }
  const QualityLevel& at(int i) const { return levels_[static_cast<size_t>(i)]; }
  // A level outside 0 .. levelCount()-1 is refused with a warning (false).
  bool SetLevel(int level);
  void SetLevels(std::vector<QualityLevel> levels, int defaultLevel);

 private:
  std::vector<QualityLevel> levels_;
  int level_ = 0;
};

}  // namespace engine
