#include "game/presentation/sprites/twist_sprite_controller.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/production/room/upgrade_manager.h"

using namespace engine;

UpgradeMaterials UpgradeManagerMaterials(World& world) {
  MaterialLibrary& lib = world.Service<MaterialLibrary>();
  std::string sprite = kSpriteShader, twist = kTwistShader;
  if (GameManager* gm = GameManager::Ins)
    if (UpgradeManager* um = gm->upgrade.get()) {
      if (!um->spriteMat.empty()) sprite = um->spriteMat;
      if (!um->twistMat.empty()) twist = um->twistMat;
    }
  return {lib.Get(sprite), lib.Get(twist)};
}

void TwistSpriteController::Visit(FieldVisitor& v) { v.Field("sp", sp); }

void TwistSpriteController::Start() {
  GameObject* obj = gameObject();
  SpriteRenderer* renderer = obj->GetComponent<SpriteRenderer>();
  if (!renderer)
    if (GameObject* first = obj->transform().GetChild(0)) renderer = first->GetComponent<SpriteRenderer>();
  if (!renderer) {
    world().Destroy(this);
    return;
  }
  sp.Reset(renderer);

  UpgradeMaterials mats = UpgradeManagerMaterials(world());
  defaultMat.Reset(mats.spriteMat);
  twistMat.Reset(mats.twistMat);
  Material* twist = mats.twistMat;
  if (!twist) {
    finish();
    return;
  }

  // Another look's twist ends now: completing it runs its finish, which puts
  // that look back on its normal material. Done before this look takes the
  // twist material, so a twist still running on this very renderer cannot
  // hand it back the normal material afterwards.
  TweenManager& tweens = Tweens(world());
  if (tweens.IsTweening(twist)) tweens.KillTweens(twist, true);

  renderer->SetSharedMaterial(twist);
  twist->SetFloat(kTwistUvAmount, 1);
  Ref<TwistSpriteController> self(this);
  tweens
      .To(
          twist, [twist] { return twist->GetFloat(kTwistUvAmount); },
          [twist](float amount) { twist->SetFloat(kTwistUvAmount, amount); }, 0.0f, kTwistDuration)
      .SetDelay(kTwistDelay)
      .SetEase(Ease::Linear)
      .OnComplete([self] {
        // The tween belongs to the shared material, so it outlives a look
        // destroyed meanwhile; then there is nothing left to give back.
        if (TwistSpriteController* c = self.get(); c && !c->IsDestroyed()) c->finish();
      });
}

void TwistSpriteController::finish() {
  if (SpriteRenderer* renderer = sp.get()) renderer->SetSharedMaterial(defaultMat.get());
  world().Destroy(this);
}
