#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/light2d.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

// A coloured 2D light that changes to a random colour of its list, again and
// again: a first wait of 0..delayTime, then a blend of tweenTime, then a wait
// of delayTime, and so on. The waits run on unscaled time, the blends on game
// time (a time scale of 0 holds a blend but not a wait). Particle systems tied
// to the light take each new colour at once as their start colour.
//
// The timer and the blend are bound to the component, so they vanish with it.
// An empty colour list leaves everything as it is.
class Light2DRandomColor : public engine::Component {
 public:
  std::vector<engine::Color> colors;
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  float delayTime = 30;  // seconds: the longest first wait, and the wait between changes
  float tweenTime = 3;   // seconds of a colour blend
  engine::Ref<engine::Light2D> light2d;  // the light on the same object
  int index = 0;                         // position in colors of the colour chosen last

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;

 private:
  void ChangeColor();
  void onChangeColor(const engine::Color& c);
  void SetParticleColor(const engine::Color& c);
  void WaitThenChange(float seconds);
};
