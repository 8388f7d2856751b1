/*
 * Drives one demon through a chain of walks, called legs. SetPositionDelay places it and makes the
 * first Decision, which picks a floor point for GoToDestination; Update notices the end of the
 * leg, and Arrived asks for the next Decision. When the legs are used up, GoOut heads for a door.
 * ai->canMove marks a leg under way, and Update does nothing more than keep the demon upright
 * while it is false. Reaching the door, finding no door and being hit by a bolt all end in Vanish.
 */
#include "game/store/devil/devil.h"

#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/production/room/door.h"
#include "game/production/room/upgrade_manager.h"
#include "game/store/wand/magic_fx.h"

using namespace engine;

namespace {
constexpr float kFloorMinX = -7, kFloorMaxX = 7, kFloorMinY = -3.2f, kFloorMaxY = 4.5f;
}  // namespace

void Devil::Visit(FieldVisitor& v) {
  v.Field("moveSpeed", moveSpeed);
  v.Field("boxCollider2D", boxCollider2D);
  v.Field("sprite", sprite);
  v.Field("image", image);
  v.Field("anim", anim);
  v.Field("shadow", shadow);
  v.Field("animations", animations);
  v.Field("_status", _status);
  v.Field("c", c);
  v.Field("positionDelay", positionDelay);
  v.Field("legTimeLimit", legTimeLimit);
}

void Devil::Methods(MethodTable& m) {
  m.Add("Decision", [this] { Decision(); });
  m.Add("GoOut", [this] { GoOut(); });
}

void Devil::Awake() { ai = GetComponent<NavAgent>(); }

void Devil::Start() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
}

Vec2 Devil::Position() const {
  if (ai) return ai->position();
  Vec3 p = transform().position();
  return {p.x, p.y};
}

void Devil::SetPosition(Vec2 p) {
  if (ai)
    ai->SetPosition(p);
  else
    transform().SetPosition({p.x, p.y, 0});
}

void Devil::SetPositionDelay(Vec2 p) {
  positionDelay = {p.x, p.y, 0};
  // A second call replaces the pending placing, so the last position given wins.
  placement_.Kill();
  placement_ = Tweens(world()).DelayedCall(0.25f, [this] { OnDelayPosition(); }, false, this);
}

void Devil::OnDelayPosition() {
  placement_.Reset();
  transform().SetPosition(positionDelay);
  SetPosition({positionDelay.x, positionDelay.y});
  if (SpriteRenderer* s = sprite.get()) s->sprite = image;
  if (GameObject* s = shadow.get()) s->SetActive(true);
  if (BoxCollider2D* b = boxCollider2D.get()) b->SetEnabled(true);
  Decision();
}

void Devil::Decision() {
  // Calls one to three pick a point; the fourth makes c = 4, which exceeds kLegs, and sends it
  // out.
  if (++c > kLegs) {
    GoOut();
    return;
  }
  Random& r = world().random();
  float x = r.Range(kFloorMinX, kFloorMaxX);
  float y = r.Range(kFloorMinY, kFloorMaxY);
  GoToDestination({x, y});
}

void Devil::GoToDestination(Vec2 p) {
  legTime_ = 0;
  if (ai) {
    ai->destination = p;
    ai->maxSpeed = world().random().Range(moveSpeed.x, moveSpeed.y);  // drawn anew for every leg
    ai->canMove = true;
    // The synchronous search clears the old path's end: only the new path's
    // end counts as an arrival.
    ai->SearchPath();
  }
  if (Animator* a = anim.get(); a && animations.size() > 1) animState = a->Play(animations[1]);
}

void Devil::GoOut() {
  _status = kLeaving;
  UpgradeManager* u = gm ? gm->upgrade.get() : nullptr;
  Door* door = u ? u->RandomDoor() : nullptr;
  if (!door) {
    Vanish();  // no door built: no way out
    return;
  }
  float r = world().random().Range(0.0f, 1.0f);
  Vec3 d = door->transform().position();
  // Spreads the end point half a unit to each side of the door: with the door at x = 3 and r =
  // 0.25 the demon heads for 2.75.
  GoToDestination({d.x - 0.5f + r, d.y});
}

void Devil::Update() {
  if (ai) ai->updateRotation = false;
  transform().SetRotation(0);
  if (!ai || !ai->canMove || ai->pathPending()) return;
  // A demon the scene placed free to move, with no walk yet, stands at the
  // end of its (empty) path: that starts its walk.
  bool arrived = !ai->hasPath() || ai->reachedEndOfPath();
  if (!arrived) {
    // Time spent waiting for a path is not counted, since Update returned above. The limit holds
    // for the way out too: a demon that cannot reach the door vanishes where it stands.
    legTime_ += world().time().deltaTime();
    arrived = legTime_ >= legTimeLimit;
  }
  if (arrived) Arrived();
}

void Devil::Arrived() {
  // Must come before Decision, which sets canMove again for the next leg; clearing it afterwards
  // would stop that leg.
  ai->canMove = false;
  if (_status == kLeaving) {
    Vanish();
    return;
  }
  Decision();
}

void Devil::Vanish() {
  if (BoxCollider2D* b = boxCollider2D.get()) b->SetEnabled(false);
  if (ai) ai->canMove = false;
  world().Destroy(gameObject());
}

void Devil::OnTriggerEnter2D(Collider2D* other) {
  // A bolt is what drives it off; a perch, a table or a customer it passes does nothing.
  if (MagicFX* bolt = BoltOf(other)) HitBy(*bolt);
}

bool Devil::HitBy(MagicFX& bolt) {
  // A demon already destroyed, or a bolt that has finished its flight, makes no hit, so repeated
  // touches have no further effect.
  if (gameObject()->IsDestroyed() || !bolt.flying()) return false;
  bolt.moveComplete();
  if (ai) {
    ai->updateRotation = false;
    ai->canMove = false;
  }
  transform().SetRotation(0);
  Vanish();
  return true;
}
