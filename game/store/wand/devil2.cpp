#include "game/store/wand/devil2.h"

#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sprites/remover.h"
#include "game/store/wand/magic_fx.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

namespace {
// A hit effect whose template does not remove itself goes after this long.
constexpr float kDeadFXLife = 1.5f;
}  // namespace

void Devil2::Visit(FieldVisitor& v) {
  v.Field("speedTime", speedTime);
  v.Field("deadFX", deadFX);
  v.Field("hit", hit_);
}

void Devil2::Start() {
  gm = GameManager::Ins;
  sp = GetComponent<SpriteRenderer>();
  Random& r = world().random();
  int side = r.Range(0, 2);
  float y = r.Range(kMinY, kMaxY);
  float from = side == 1 ? kEdgeX : -kEdgeX;
  transform().SetPosition({from, y, 0});
  if (sp) sp->flipX = side == 1;
  tw = TweenMoveX(gameObject(), -from, speedTime).SetEase(Ease::OutSine).OnComplete([this] { OnComplete(); });
}

void Devil2::OnComplete() {
  tw.Kill();
  tw.Reset();
  world().Destroy(gameObject());  // it escaped
}

int Devil2::GemsFor(int m, Random& random) {
  if (m > 19999) return 4;
  float r = random.Value();
  if (m >= 10000) return r >= 0.5f ? 4 : 3;
  if (r >= 0.6f) return 3;
  return r >= 0.3f ? 2 : 1;
}

void Devil2::OnTriggerEnter2D(Collider2D* other) {
  // Only a bolt hits a demon: a perch, a table or a customer it crosses does nothing.
  if (MagicFX* bolt = BoltOf(other)) HitBy(*bolt);
}

bool Devil2::HitBy(MagicFX& bolt) {
  if (hit_ || !bolt.flying()) return false;
  hit_ = true;
  bolt.moveComplete();
  tw.Kill();
  tw.Reset();
  if (!gm) gm = GameManager::Ins;
  Vec3 at = transform().position();
  if (!deadFX.empty() && world().HasResource(deadFX)) {
    if (GameObject* fx = world().Instantiate(deadFX, nullptr, false)) {
      fx->transform().SetPosition(at);
      fx->transform().SetRotation(0);
      if (!fx->GetComponent<Remover>()) fx->AddComponent<Remover>()->delayTime = kDeadFXLife;
    }
  }
  SaveManager* save = SaveManager::Ins;
  if (save && save->data.gem < kGemCap) {
    int n = GemsFor(save->data.money, world().random());
    GemFX* label = nullptr;
    if (gm && gm->objects) label = gm->objects->CreateGem({at.x, at.y}, n, gm->objects->gameObject());
    // The label credits the gems as it starts; with no label free they are paid all the same.
    if (!label) {
      if (gm && gm->ui && gm->ui->gem)
        gm->ui->gem->AddGem(n);
      else
        save->data.gem = std::min(save->data.gem + n, kGemCap);
    }
  }
  if (SoundManager::Ins) SoundManager::Ins->PlaySFX("wind", false, 0.45f);
  world().Destroy(gameObject());
  return true;
}
