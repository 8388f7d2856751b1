/*
 * Shows a bag object with its animation and seed particles, then hides the bag after a fixed
 * delay. Only the bag's object is switched off; the particle system is not stopped here.
 */
#include "game/presentation/effects/seed_bag_fx.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

using namespace engine;

void SeedBagFX::Visit(FieldVisitor& v) {
  v.Field("bag", bag);
  v.Field("seedParticles", seedParticles);
}

void SeedBagFX::Awake() { HideSeedBag(); }

void SeedBagFX::Play() {
  if (Animator* a = bag.get()) {
    a->gameObject()->SetActive(true);
    // Restarts whichever state the animator is in, so no state name is fixed here; an empty name
    // skips the restart.
    const std::string state = a->CurrentStateName();
    if (!state.empty()) a->Play(state, 0, 0);
  }
  if (ParticleSystem* seeds = seedParticles.get()) seeds->Play();
  Tweens(world()).DelayedCall(kShowSeconds, [this] { HideSeedBag(); }, /*unscaled=*/true, this);
}

void SeedBagFX::HideSeedBag() {
  if (Animator* a = bag.get()) a->gameObject()->SetActive(false);
}
