/*
 * Flies the owl out when a boost starts and home when it ends, with its papers and sounds. Awake
 * notes the home position and hides the object; FlyOut and ComeIn show it, and their completion
 * callbacks hide it again. `ready` turns false as either flight starts and true on landing.
 */
#include "game/store/owl/owl_fly.h"

#include "engine/anim/animator.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/store/owl/owl.h"

using namespace engine;

void OwlFly::Visit(FieldVisitor& v) {
  v.Field("easeX", easeX);
  v.Field("easeY", easeY);
  v.Field("flyTime", flyTime);
  v.Field("papers", papers);
  v.Field("owl", owl);
  v.Field("oriPosition", oriPosition);
  v.Field("ready", ready);
}

void OwlFly::Awake() {
  Vec3 at = transform().position();
  oriPosition = {at.x, at.y};
  animator.Reset(GetComponent<Animator>());
  gameObject()->SetActive(false);
}

// The tween callbacks capture `this`, so none may outlive the component.
void OwlFly::OnDestroy() { KillFlights(); }

bool OwlFly::isFlying() const { return twX.IsActive() || twY.IsActive() || twCome.IsActive(); }

void OwlFly::KillFlights() {
  twX.Kill();
  twY.Kill();
  twCome.Kill();
  flySound.Kill();
}

void OwlFly::PlayFlap() {
  if (Animator* a = animator.get()) a->Play("OwlFly", 0, 0);
}

void OwlFly::PlaySound(const char* name) {
  if (SoundManager* s = SoundManager::Ins) s->PlaySFX(name, false, 1);
}

void OwlFly::FlyOut() {
  KillFlights();
  ready = false;
  gameObject()->SetActive(true);
  PlayFlap();
  twX = TweenMoveX(gameObject(), kOutTo.x, flyTime).SetCurve(easeX);
  // Both axes take flyTime, so the end of the vertical move alone stands for the end of the
  // flight.
  twY = TweenMoveY(gameObject(), kOutTo.y, flyTime).SetEase(easeY).OnComplete([this] { flyOutCompleted(); });
  if (ParticleSystem* p = papers.get()) p->Play();
  PlaySound("owl");
  flySound = Tweens(world()).DelayedCall(1.0f, [this] { PlaySound("owlfly"); }, true, this);
}

void OwlFly::flyOutCompleted() {
  if (ParticleSystem* p = papers.get()) p->Stop();
  gameObject()->SetActive(false);
  transform().SetPosition(kAway);
}

void OwlFly::ComeIn() {
  // A short boost can end while the owl is still flying out. That flight must be killed, or its
  // completion would hide the returning owl; the papers it would have stopped are stopped here
  // instead.
  KillFlights();
  if (ParticleSystem* p = papers.get()) p->Stop();
  // Away until it lands, whichever way the boost was started: a tap on the
  // perch now would send a second owl over the returning one.
  ready = false;
  if (Owl* perch = owl.get()) perch->SetTapArea(false);
  gameObject()->SetActive(true);
  PlayFlap();
  transform().SetPosition(kAway);
  twCome = TweenMove(gameObject(), Vec3{oriPosition.x, oriPosition.y, 0}, kComeTime).OnComplete([this] { comeCompleted(); });
  PlaySound("owlfly");
}

void OwlFly::comeCompleted() {
  ready = true;
  gameObject()->SetActive(false);
  if (Owl* perch = owl.get()) {
    perch->ShowPerched(true);
    perch->SetTapArea(true);
  }
  PlaySound("owl");
}
