#include "game/production/garden/mole.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "game/production/garden/plant_herb.h"

using namespace engine;

void Mole::Visit(FieldVisitor& v) {
  v.Field("animations", animations);
  v.Field("spriteRenderer", spriteRenderer);
  v.Field("reached", reached);
}

void Mole::Awake() {
  ai = GetComponent<NavAgent>();
  anim = gameObject()->GetComponentInChildren<Animator>(true);
}

void Mole::Start() { Play(0); }

void Mole::Play(size_t clip) {
  if (anim && clip < animations.size()) anim->Play(animations[clip]);
}

void Mole::SetTarget(PlantHerb* bed) { interactObject_.Reset(bed); }

void Mole::GotoInteractObject(PlantHerb* bed, Vec2 position) {
  SetTarget(bed);
  GoToDestination(position);
}

void Mole::GoToDestination(Vec2 position) {
  reached = false;
  digging_ = false;
  if (!ai) return;
  ai->destination = position;
  ai->canMove = true;
  // The search is synchronous and clears the previous trip's "reached end",
  // so the next frame cannot take the old end for this trip's.
  ai->SearchPath();
  Play(1);
}

void Mole::Update() {
  transform().SetLocalRotation(0);
  if (!ai) return;
  ai->updateRotation = false;
  // Faces the way it walks; standing still keeps the last facing.
  if (SpriteRenderer* sr = spriteRenderer.get()) {
    float vx = ai->velocity().x;
    if (std::fabs(vx) > 1e-3f) sr->flipX = vx < 0;
  }
  if (digging_ && anim && anim->normalizedTime() >= 1) {
    digging_ = false;
    Play(0);
  }
  if (!ai->canMove || ai->pathPending() || !ai->hasPath() || !ai->reachedEndOfPath()) return;
  ai->canMove = false;
  reached = true;
  // The dig plays once, then the idle; without a dig clip the idle plays now.
  if (animations.size() > 2) {
    Play(2);
    digging_ = true;
  } else {
    Play(0);
  }
  if (PlantHerb* bed = interactObject_.get()) bed->MoleAction();
}
