/*
 * Shows an earned amount as a label that rises and fades, then hands the label back. SetCoin and
 * SetGem both go through StartRise, which fills in the text and starts the move and the fades; the
 * end of the move calls moveComplete, which passes the object to the object manager. The fades
 * write only the group's alpha, and ApplyAlpha copies it to world texts and sprites at each fade
 * update.
 */
#include "game/presentation/effects/coin_fx.h"

#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void RisingLabelFX::Visit(FieldVisitor& v) {
  v.Field("group", group);
  v.Field("coinText", coinText);
}

void RisingLabelFX::SetLabel(const std::string& s) {
  GameObject* label = coinText.get();
  if (!label) return;
  if (auto* t = label->GetComponent<Text>()) t->text = s;
  if (auto* w = label->GetComponent<WorldText>()) w->text = s;
}

void RisingLabelFX::StartRise(int amount, float rise, std::function<void()> done) {
  if (!gm) gm = GameManager::Ins;
  CanvasGroup* g = group.get();
  // Starts invisible, since a reused label would otherwise keep the alpha it ended with.
  if (g) g->alpha = 0;
  // Plain digits: "+1500", never grouped.
  SetLabel("+" + std::to_string(amount));
  // The target is relative to where the label stands now, so it must be in place before this call:
  // from y 3 with a rise of 2 it ends at 5.
  float y = transform().localPosition().y;
  TweenLocalMoveY(gameObject(), y + rise, 2.0f).SetEase(Ease::OutQuad).OnComplete(std::move(done));
  if (g) {
    TweenFade(g, 1.0f, 0.25f).OnUpdate([this] { ApplyAlpha(); });
    // The delay makes the fade-out end with the move: 1.75 + 0.25 = 2 s. Without a group there are
    // no fades, but the label still rises and is handed back.
    TweenFade(g, 0.0f, 0.25f).SetDelay(1.75f).OnUpdate([this] { ApplyAlpha(); });
  }
  // Passes the zero alpha on at once, without waiting for the first fade update.
  ApplyAlpha();
}

void RisingLabelFX::ApplyAlpha() {
  CanvasGroup* g = group.get();
  if (!g) return;
  std::vector<WorldText*> texts;
  gameObject()->GetComponentsInChildren<WorldText>(texts);
  for (WorldText* t : texts) t->color.a = g->alpha;
  std::vector<SpriteRenderer*> sprites;
  gameObject()->GetComponentsInChildren<SpriteRenderer>(sprites);
  for (SpriteRenderer* s : sprites) s->color.a = g->alpha;
}

void CoinFX::SetCoin(int price) {
  StartRise(price, 1.0f, [this] { moveComplete(); });
  if (SoundManager::Ins) SoundManager::Ins->PlaySFX("coin3", true, 1);
}

void CoinFX::moveComplete() {
  if (gm && gm->objects) gm->objects->ReturnCoinPaid(this);
}

void GemFX::SetGem(int price) {
  StartRise(price, 2.0f, [this] { moveComplete(); });
  // Must follow StartRise, which fills in `gm` when it is still null.
  if (gm && gm->ui && gm->ui->gem) gm->ui->gem->AddGem(price);
  if (SoundManager::Ins) SoundManager::Ins->PlaySFX("gem", true, 1);
}

void GemFX::moveComplete() {
  if (gm && gm->objects) gm->objects->ReturnGem(this);
}
