#include "game/ui/dialogs/item_fx.h"

#include <utility>

#include "engine/platform/environment.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_manager.h"
#include "game/ui/dialogs/pop_in.h"

using namespace engine;

void ItemFX::Visit(FieldVisitor& v) {
  v.Field("image", image);
  v.Field("bg", bg);
  v.Field("fx", fx);
  v.Field("group", group);
}

void ItemFX::Methods(MethodTable& m) {
  m.AddWithArg("ShowFX", [this](const Json& arg) { ShowFX(arg.is_string() ? arg.get<std::string>() : "", nullptr); });
}

void ItemFX::Start() {
  gm = GameManager::Ins;
  // A reveal asked for before the overlay started keeps it shown.
  if (!showing_) gameObject()->SetActive(false);
}

void ItemFX::ShowFX(const std::string& sprite, std::function<void()> action) {
  if (showing_) {
    waiting_.emplace_back(sprite, std::move(action));
    return;
  }
  Begin(sprite, std::move(action));
}

void ItemFX::Begin(const std::string& sprite, std::function<void()> action) {
  showing_ = true;
  if (Image* pic = image.get()) pic->sprite = sprite;
  showCompleted = std::move(action);
  if (RectTransform* holder = fx.get()) holder->gameObject()->transform().SetLocalScale({0, 0, 0});
  if (CanvasGroup* g = group.get()) g->alpha = 1;
  if (Image* back = bg.get()) {
    back->color = Color{0, 0, 0, 0};
    TweenFade(back, kBackdropAlpha, kDarkenSeconds).OnComplete([this] { Show(); });
  } else {
    Tweens(world()).DelayedCall(kDarkenSeconds, [this] { Show(); }, false, this);
  }
  gameObject()->SetActive(true);
}

void ItemFX::Show() {
  if (RectTransform* holder = fx.get())
    TweenScale(holder->gameObject(), 1.0f, kPopSeconds).SetEase(Ease::OutBack);
  PlayUiSound("unlock");
  // Bound to the overlay: a restart that destroys it takes the wait along.
  Tweens(world()).DelayedCall(kHoldSeconds, [this] { Hide(); }, true, this);
}

void ItemFX::Hide() {
  if (CanvasGroup* g = group.get())
    TweenFade(g, 0.0f, kFadeSeconds).OnComplete([this] { OnHide(); });
  else
    Tweens(world()).DelayedCall(kFadeSeconds, [this] { OnHide(); }, false, this);
}

void ItemFX::OnHide() {
  CountReveal();
  gameObject()->SetActive(false);
  showing_ = false;
  std::function<void()> done = std::move(showCompleted);
  showCompleted = nullptr;
  if (done) done();
  // The follow-up may itself have started a reveal; the queue waits for it.
  if (!showing_ && !waiting_.empty()) {
    auto [sprite, action] = std::move(waiting_.front());
    waiting_.pop_front();
    Begin(sprite, std::move(action));
  }
}

void ItemFX::CountReveal() {
  Preferences& prefs = world().Service<Environment>().prefs();
  int r = prefs.GetInt("rate", 0);
  if (r == -1) return;
  if (r < kRatePromptAfter) {
    prefs.SetInt("rate", r + 1);
    return;
  }
  // The prompt goes on the canvas the screen fitting knows, so it is drawn,
  // fitted and can be closed; without one it waits for a later reveal.
  GameObject* canvas = gm ? gm->OverlayParent() : nullptr;
  if (!canvas) {
    LogWarning("the rating prompt has no canvas to open on");
    return;
  }
  if (!world().HasResource("RateBox")) {
    LogWarning("the rating prompt \"RateBox\" is not part of this build");
    return;
  }
  prefs.SetInt("rate", -1);
  world().Instantiate("RateBox", canvas, false);
}
