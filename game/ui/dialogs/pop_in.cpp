#include "game/ui/dialogs/pop_in.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/presentation/sound/sound_manager.h"

using namespace engine;

namespace {
constexpr float kPopSeconds = 0.3f;
}

void PopInBox(GameObject* dialog, RectTransform* panel) {
  if (panel) {
    GameObject* p = panel->gameObject();
    // A second opening while the first still pops must not leave two tweens
    // pulling at the same scale.
    Tweens(p->world()).KillTweens(p);
    // z stays 1: the pop tweens y only, so a zero z would stay zero for the
    // panel and everything under it.
    p->transform().SetLocalScale({1, 0, 1});
  }
  if (dialog) dialog->SetActive(true);
  if (panel) TweenScaleY(panel->gameObject(), 1.0f, kPopSeconds).SetEase(Ease::OutBack);
  PlayUiSound("paper");
}

void PlayUiSound(const char* name) {
  if (GameManager::Ins && GameManager::Ins->sound) GameManager::Ins->sound->PlaySFX(name, false, 1.0f);
}
