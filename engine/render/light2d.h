#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

// 2D lighting of the world: a darkness laid over the scene, through which
// lights shine. The darkness colour's red, green and blue give the tint of
// the dark, its alpha how dark it is (0: no darkness at all, 1: the tint
// alone). Lights add their colour to the darkness layer; the layer then
// multiplies the scene below it. The canvas (screen passes) is not darkened.
//
// Only the standard additive and multiplying blend modes are used, which
// every SDL renderer (the software one included) supports, so lighting looks
// the same headless and in a window.
class Lighting : public WorldService {
 public:
  explicit Lighting(World&) {}

  const Color& darkness() const { return darkness_; }
  void SetDarkness(const Color& c) { darkness_ = c; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // What an unlit pixel of the scene is multiplied by.
  Color AmbientFactor() const {
    float a = Clamp01(darkness_.a);
    return {Lerp(1.0f, darkness_.r, a), Lerp(1.0f, darkness_.g, a), Lerp(1.0f, darkness_.b, a), 1};
  }

 private:
  Color darkness_{0, 0, 0, 0};
  bool enabled_ = true;
};

// Scene data for the world's Lighting: sets its darkness colour when enabled.
class LightingSettings : public Component {
 public:
  Color darkness{0, 0, 0, 0.85f};
  void Visit(FieldVisitor& v) override { v.Field("darkness", darkness); }
  void OnEnable() override { world().Service<Lighting>().SetDarkness(darkness); }
};

// A light sprite: its picture (alpha as the light's shape) in `color` times
// `intensity`, added over the darkness. Without a sprite it is a soft round
// light `radius` world units across from its centre to its edge (times the
// object's scale).
class Light2D : public Component {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float radius = 1;

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
