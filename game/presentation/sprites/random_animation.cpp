/*
 * Replays the state the animator is already in from a random point between 0 and 1.
 */
#include "game/presentation/sprites/random_animation.h"

#include "engine/scene/world.h"

using namespace engine;

void RandomAnimation::Awake() {
  anim.Reset(GetComponent<Animator>());
  Animator* a = anim.get();
  if (!a) return;
  const std::string state = a->CurrentStateName();
  if (state.empty()) return;
  a->Play(state, 0, world().random().Range(0.0f, 1.0f));
}
