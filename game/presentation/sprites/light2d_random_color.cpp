/*
 * Runs an endless chain of timer and tween: WaitThenChange schedules ChangeColor, whose blend
 * schedules the next wait when it completes. Awake sets the first colour at once and starts the
 * chain.
 */
#include "game/presentation/sprites/light2d_random_color.h"

#include "engine/scene/world.h"
#include "engine/tween/tween.h"

using namespace engine;

void Light2DRandomColor::Visit(FieldVisitor& v) {
  v.Field("colors", colors);
  v.Field("particles", particles);
  v.Field("delayTime", delayTime);
  v.Field("tweenTime", tweenTime);
  v.Field("light2d", light2d);
  v.Field("index", index);
}

void Light2DRandomColor::Awake() {
  light2d.Reset(GetComponent<Light2D>());
  if (colors.empty()) return;
  Random& rnd = world().random();
  index = rnd.Range(0, static_cast<int>(colors.size()));
  const Color c = colors[index];
  if (Light2D* light = light2d.get()) light->color = c;
  SetParticleColor(c);
  // The random first wait keeps lights created together from all changing at the same moment.
  WaitThenChange(rnd.Range(0.0f, delayTime));
}

void Light2DRandomColor::WaitThenChange(float seconds) {
  Tweens(world()).DelayedCall(seconds, [this] { ChangeColor(); }, /*unscaled=*/true, this);
}

void Light2DRandomColor::ChangeColor() {
  // Returning here also ends the chain, as no further wait is scheduled.
  if (colors.empty()) return;
  // The draw does not exclude the current colour, so a change may blend to the same one.
  index = world().random().Range(0, static_cast<int>(colors.size()));
  const Color target = colors[index];
  SetParticleColor(target);
  Tweens(world())
      .To(
          this,
          [this, target] {
            // Without a light the blend starts at its own target, and the chain still goes on.
            Light2D* light = light2d.get();
            return light ? light->color : target;
          },
          [this](Color c) { onChangeColor(c); }, target, tweenTime)
      .OnComplete([this] { WaitThenChange(delayTime); });
}

void Light2DRandomColor::onChangeColor(const Color& c) {
  if (Light2D* light = light2d.get()) light->color = c;
}

void Light2DRandomColor::SetParticleColor(const Color& c) {
  for (const Ref<ParticleSystem>& p : particles)
    if (ParticleSystem* ps = p.get()) ps->SetStartColor(c);
}
