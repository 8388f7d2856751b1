#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/world.h"

namespace engine {

// Per-world drawing settings that game code may change: the screen's pixel
// size (cameras take their aspect from it), the render-buffer scale and the
// order of sorting layers.
class RenderSettings : public WorldService {
 public:
  explicit RenderSettings(World& world);

  // The output (screen or window drawable) size in pixels. The renderer sets it
  // every frame it draws to the screen; the app sets it once before the first
  // scene starts so cameras have the right aspect from the start.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h);

  // Render-buffer scale: the world is drawn into a buffer of this fraction of
  // the output size and scaled up. Each factor is clamped to 0.1..1.
  Vec2 renderScale() const { return renderScale_; }
  void SetRenderScale(float widthFactor, float heightFactor);

  // Sorting layers from back to front. Defaults to
  // "Background", "Default", "Foreground"; a world may replace the list,
  // and <assetDir>/data/sorting_layers.json ({"layers": [...]}) does so at creation.
  const std::vector<std::string>& sortingLayers() const { return layers_; }
  void SetSortingLayers(std::vector<std::string> layers);
  // Position of a layer in the list; an unknown name sorts as "Default" (warned once).
  int SortingLayerIndex(const std::string& name) const;

 private:
  int screenWidth_ = 1080, screenHeight_ = 1920;
  Vec2 renderScale_{1, 1};
  std::vector<std::string> layers_;
  mutable std::vector<std::string> warnedLayers_;
};

}  // namespace engine
