/*
 * Plays a particle splash in a given colour and, after a fixed lifetime, gives its object back
 * through the callback or, failing that, through the pool that owns it.
 */
#include "game/presentation/effects/water_drop_fx.h"

#include "engine/pool/object_pool.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

using namespace engine;

void WaterDropFX::Play(const Color& color) {
  if (ParticleSystem* ps = particles.get()) {
    // Set before Play, so the first drops already have the new colour.
    ps->SetStartColor(color);
    ps->Play();
  }
  Tweens(world()).DelayedCall(kLifetime, [this] { moveComplete(); }, /*unscaled=*/true, this);
}

void WaterDropFX::moveComplete() {
  if (onReturn) {
    auto handBack = onReturn;  // the callback may replace itself
    handBack();
    return;
  }
  for (ObjectPool* pool : world().FindComponents<ObjectPool>())
    if (pool->Owns(gameObject())) {
      pool->Despawn(gameObject());
      return;
    }
}
