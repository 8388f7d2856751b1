/*
 * Holds the list of quality levels and the index of the current one. The constructor installs a
 * single default level, then replaces it if quality.json parses completely. SetLevels keeps the
 * list non-empty and the index in range.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// NaN and both infinities become the upper bound, since clamping NaN would leave it NaN.
float Within(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : hi; }

}  // namespace

QualitySettings::QualitySettings(World& world) {
  // Set first, so that a missing or broken file still leaves a usable level.
  SetLevels({QualityLevel{"Default"}}, 0);
  if (world.assetDir().empty()) return;
  std::filesystem::path p = world.assetDir() / "data" / "quality.json";
  std::ifstream in(p);
  if (!in) return;
  try {
    Json doc = Json::parse(in);
    std::vector<QualityLevel> levels;
    for (const Json& l : doc.at("levels")) {
      QualityLevel q;
      q.name = l.value("name", "");
      q.lightResolution = l.value("lightResolution", 1.0f);
      q.particleDensity = l.value("particleDensity", 1.0f);
      q.rasterScale = l.value("rasterScale", 1.0f);
      levels.push_back(q);
    }
    if (levels.empty()) throw std::invalid_argument("no levels");
    // Without a "default" entry the last level is chosen: index 2 of three.
    int def = doc.value("default", static_cast<int>(levels.size()) - 1);
    if (def < 0 || def >= static_cast<int>(levels.size())) throw std::invalid_argument("default level out of range");
    // Reached only after every check, so an error in any level discards the whole file and not
    // just that level.
    SetLevels(std::move(levels), def);
  } catch (const std::exception& e) {
    LogError(p.string() + ": " + e.what() + "; using one full-detail quality level");
  }
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int defaultLevel) {
  if (levels.empty()) levels.push_back(QualityLevel{"Default"});
  for (QualityLevel& q : levels) {
    q.lightResolution = Within(q.lightResolution, 0.1f, 1);
    q.particleDensity = Within(q.particleDensity, 0, 1);
    q.rasterScale = Within(q.rasterScale, 0.25f, 1);
  }
  levels_ = std::move(levels);
  // The list cannot be empty here, so the upper bound is at least 0; a default of 7 among three
  // levels becomes 2.
  level_ = std::clamp(defaultLevel, 0, static_cast<int>(levels_.size()) - 1);
}

bool QualitySettings::SetLevel(int level) {
  // Unlike SetLevels, a bad index is refused rather than clamped, and the current level stays.
  if (level < 0 || level >= levelCount()) {
    LogWarning("no quality level " + std::to_string(level) + " (0 .. " + std::to_string(levelCount() - 1) + ")");
    return false;
  }
  level_ = level;
  return true;
}

}  // namespace engine
