/*
 * Holds a world's screen size, render scale and back-to-front layer list, and turns layer names
 * into positions in that list. The constructor starts from three built-in layers and swaps in
 * those of the JSON file if it reads well. SetSortingLayers keeps "Default" in the list, which
 * SortingLayerIndex falls back on.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

RenderSettings::RenderSettings(World& world) : layers_{"Background", "Default", "Foreground"} {
  if (world.assetDir().empty()) return;
  std::filesystem::path p = world.assetDir() / "data" / "sorting_layers.json";
  std::ifstream in(p);
  if (!in) return;
  try {
    Json doc = Json::parse(in);
    std::vector<std::string> layers = doc.at("layers").get<std::vector<std::string>>();
    if (layers.empty()) throw std::invalid_argument("empty layer list");
    SetSortingLayers(std::move(layers));
  } catch (const std::exception& e) {
    LogError(p.string() + ": " + e.what() + "; using the default sorting layers");
  }
}

void RenderSettings::SetScreenSize(int w, int h) {
  screenWidth_ = std::max(1, w);
  screenHeight_ = std::max(1, h);
}

void RenderSettings::SetRenderScale(float widthFactor, float heightFactor) {
  // NaN, the one value unequal to itself, becomes 1, since std::clamp would let it through.
  auto clamp = [](float f) { return f != f ? 1.0f : std::clamp(f, 0.1f, 1.0f); };
  renderScale_ = {clamp(widthFactor), clamp(heightFactor)};
}

void RenderSettings::SetSortingLayers(std::vector<std::string> layers) {
  layers_ = std::move(layers);
  // Put at the back when absent: {"Sky", "Hud"} becomes {"Default", "Sky", "Hud"}, and an unknown
  // name then yields 0.
  if (std::find(layers_.begin(), layers_.end(), "Default") == layers_.end()) layers_.insert(layers_.begin(), "Default");
}

int RenderSettings::SortingLayerIndex(const std::string& name) const {
  auto it = std::find(layers_.begin(), layers_.end(), name);
  if (it != layers_.end()) return static_cast<int>(it - layers_.begin());
  if (!name.empty() && std::find(warnedLayers_.begin(), warnedLayers_.end(), name) == warnedLayers_.end()) {
    warnedLayers_.push_back(name);
    LogWarning("unknown sorting layer \"" + name + "\", drawn as \"Default\"");
  }
  return static_cast<int>(std::find(layers_.begin(), layers_.end(), "Default") - layers_.begin());
}

}  // namespace engine
