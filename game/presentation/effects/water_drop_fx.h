#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

// A splash of coloured drops at the cauldron, a pooled effect: the object
// factory spawns it from its splash pool, calls Play with the colour, and the
// splash hands itself back 3 s later on unscaled time (it ends on time even
// while the game's time scale is 0).
//
// Handing back: whoever spawns the splash sets `onReturn` (the object
// factory points it at its own return operation for splashes). When it is not
// set, the splash goes back through the ObjectPool that made it, if one does;
// a splash no pool owns is left where it is.
class WaterDropFX : public engine::Component {
 public:
  static constexpr float kLifetime = 3;  // seconds, unscaled

  engine::Ref<engine::ParticleSystem> particles;
  std::function<void()> onReturn;

  void Visit(engine::FieldVisitor& v) override { v.Field("particles", particles); }

  // Starts a splash just taken from its pool, in `color` (alpha included).
  void Play(const engine::Color& color);

 private:
  void moveComplete();
};
