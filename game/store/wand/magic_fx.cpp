/*
 * Runs one flight of a pooled bolt. Move starts two tweens on the child, and moveComplete, reached
 * from the end of the flight or from a hit, returns the bolt; flying_ lets just the first of these
 * through.
 */
#include "game/store/wand/magic_fx.h"

#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/store/wand/magic_object.h"

using namespace engine;

void MagicFX::Visit(FieldVisitor& v) {
  v.Field("tf", tf);
  v.Field("curveX", curveX);
  v.Field("curveY", curveY);
  v.Field("speed", speed);
  v.Field("flying", flying_);
}

void MagicFX::KillFlight() {
  tw1.Kill();
  tw2.Kill();
  tw1.Reset();
  tw2.Reset();
}

void MagicFX::Move() {
  KillFlight();
  if (!gm) gm = GameManager::Ins;
  flying_ = true;
  MagicObject* child = tf.get();
  if (!child) return;
  GameObject* g = child->gameObject();
  // A reused bolt's child still stands where its last flight ended.
  g->transform().SetLocalPosition({0, 0, 0});
  int side = world().random().Range(0, 2);
  tw1 = TweenLocalMoveX(g, side == 0 ? 0.5f : -0.5f, speed).SetCurve(curveX);
  // Both tweens last `speed` seconds, so one completion callback is enough.
  tw2 = TweenLocalMoveY(g, 30, speed).SetCurve(curveY).OnComplete([this] { moveComplete(); });
}

void MagicFX::moveComplete() {
  if (!flying_) return;  // a second contact, or a hit in the flight's last frame
  flying_ = false;
  KillFlight();
  if (!gm) gm = GameManager::Ins;
  if (gm && gm->objects) gm->objects->ReturnMagic(gameObject());
}
