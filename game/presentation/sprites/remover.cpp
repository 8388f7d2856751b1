/*
 * Schedules one destruction and keeps its handle so that disabling can cancel it.
 */
#include "game/presentation/sprites/remover.h"

#include "engine/scene/world.h"

using namespace engine;

void Remover::Start() {
  tw = Tweens(world()).DelayedCall(
      delayTime,
      [this] {
        // Emptied first, so OnDisable has no timer left to kill.
        tw.Reset();
        world().Destroy(gameObject());
      },
      /*unscaled=*/true, this);
}

void Remover::OnDisable() { tw.Kill(); }
