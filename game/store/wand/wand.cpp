/*
 * Fires the wand at the last tap and times its recharge. Spell aims, takes a bolt from the pool,
 * launches it and starts the recharge; MagicReady, called when that ends, allows the next shot.
 * Until a bolt is in hand nothing lasting changes, so a failed shot leaves angle, tap and
 * readiness as they were.
 */
#include "game/store/wand/wand.h"

#include <cmath>

#include "engine/app/input_router.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/store/wand/magic_fx.h"

using namespace engine;

void Wand::Visit(FieldVisitor& v) {
  v.Field("wand", wand);
  v.Field("particles", particles);
  v.Field("burst", burst);
  v.Field("color", color);
  v.Field("tip", tip);
  v.Field("spawnTime", spawnTime);
  v.Field("_ready", _ready);
}

void Wand::Methods(MethodTable& m) {
  m.Add("Spell", [this] { Spell(); });
  m.Add("MagicReady", [this] { MagicReady(); });
}

void Wand::Start() { gm = GameManager::Ins; }

void Wand::OnDestroy() { recharge_.Kill(); }

void Wand::Spell() {
  if (!_ready) return;
  if (!gm) gm = GameManager::Ins;
  std::optional<Vec3> target = input::LastTapWorldPoint(world(), 10);
  if (!target || !gm || !gm->objects) return;

  Transform& t = transform();
  float before = t.localRotation();
  Vec3 at = t.position();
  // Radians to degrees: a target one unit right and one up gives 45.
  float angle = std::atan2(target->y - at.y, target->x - at.x) * 57.29578f;
  t.SetLocalRotation(angle);
  // Read after the turn, so a tip attached to the wand gives its aimed position.
  Vec3 from = tip ? tip->transform().position() : at;
  // The bolt first: with the pool empty nothing fires and the wand stays ready.
  GameObject* bolt = gm->objects->CreateMagic({from.x, from.y});
  MagicFX* fx = bolt ? bolt->GetComponent<MagicFX>() : nullptr;
  if (!fx) {
    // A pooled object without a MagicFX cannot fly and goes straight back.
    if (bolt) gm->objects->ReturnMagic(bolt);
    t.SetLocalRotation(before);
    return;
  }
  _ready = false;
  // The shot is what this tap did: the shelf or counter under it stays as it was.
  input::TakeTap(world());
  // The bolt flies along its up axis, while angle 0 points right: for a tap directly to the right,
  // -90 turns up into right.
  bolt->transform().SetLocalRotation(angle - 90);
  fx->Move();

  recharge_.Kill();
  if (SpriteRenderer* s = wand.get()) {
    s->color = color;
    // The tween's callbacks check this reference, as the picture may vanish during the recharge.
    Ref<SpriteRenderer> sr(s);
    recharge_ = Tweens(world())
                    .To(
                        s, [sr] { return sr ? sr->color : Color{1, 1, 1, 1}; },
                        [sr](Color c) {
                          if (sr) sr->color = c;
                        },
                        Color{1, 1, 1, 1}, spawnTime)
                    .SetEase(Ease::InCirc)
                    .OnComplete([this] { MagicReady(); });
  } else {
    // With no picture to tint, a plain delay of the same length still makes the wand ready again.
    recharge_ = Tweens(world()).DelayedCall(spawnTime, [this] { MagicReady(); }, false, this);
  }
  if (ParticleSystem* p = particles.get()) p->Play();
  if (ParticleSystem* b = burst.get()) {
    b->Stop(true);
    b->Play();
  }
  if (SoundManager::Ins) SoundManager::Ins->PlaySFX("spell", false, 0.6f);
}

void Wand::MagicReady() {
  _ready = true;
  recharge_.Reset();
  if (ParticleSystem* p = particles.get()) p->Stop();
}
