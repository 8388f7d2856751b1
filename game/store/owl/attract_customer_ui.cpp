#include "game/store/owl/attract_customer_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/owl/owl.h"
#include "game/store/owl/owl_fly.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void AttractCustomerUI::Visit(FieldVisitor& v) {
  v.Field("attractTime", attractTime);
  v.Field("customerManager", customerManager);
  v.Field("sign", sign);
  v.Field("circle", circle);
  v.Field("text", text);
  v.Field("owl", owl);
  v.Field("countdown", countdown_);
}

void AttractCustomerUI::Methods(MethodTable& m) { m.Add("AttractCustomer", [this] { AttractCustomer(); }); }

std::string AttractCustomerUI::FormatCountdown(int seconds) {
  seconds = std::max(0, seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

int AttractCustomerUI::ShownSeconds(float secondsLeft) {
  if (!std::isfinite(secondsLeft) || secondsLeft <= 0) return 0;
  return static_cast<int>(std::ceil(secondsLeft - 0.5f));
}

void AttractCustomerUI::setText() {
  if (Text* t = text.get()) t->text = FormatCountdown(countdown_);
}

void AttractCustomerUI::ShowRing(bool on) {
  if (Image* c = circle.get()) c->gameObject()->SetActive(on);
  bool ringShown = on && circle && circle->gameObject()->activeInHierarchy();
  if (GameObject* s = sign.get()) s->SetActive(ringShown);
}

void AttractCustomerUI::SetAttracting(bool on) {
  if (CustomerManager* c = customerManager.get()) {
    c->attracting = on;
    c->CheckCustomer();
  }
}

void AttractCustomerUI::StartRing(float seconds) {
  tw.Kill();
  Image* ring = circle.get();
  if (!ring) {
    // Without its ring the boost still runs out on the same time base.
    tw = Tweens(world()).DelayedCall(seconds, [this] { onComplete(); }, false, this);
    return;
  }
  tw = TweenFill(ring, 0, seconds).SetEase(Ease::Linear).OnComplete([this] { onComplete(); });
}

// The ticks run on unscaled time while the ring follows the time scale, so
// each tick reads the seconds off the ring instead of counting down on its
// own: with the time scale at 0 (a pause save) the label stays with the ring.
// They run until the ring empties.
void AttractCustomerUI::StartTicks() {
  tw2.Kill();
  tw2 = Tweens(world()).DelayedCall(1.0f, [this] { onCountdown(); }, true, this).SetLoops(-1);
}

void AttractCustomerUI::onCountdown() {
  countdown_ = ShownSeconds(tw.Remaining());
  setText();
}

void AttractCustomerUI::OnAttractCustomer() {
  // One boost at a time: a second start (the confirm box answered after a
  // tap on the perch) would leave the first ring and ticks running.
  if (IsWorking()) return;
  float length = std::max(0.0f, attractTime);
  if (Image* ring = circle.get()) ring->fillAmount = 1;
  StartRing(length);
  countdown_ = static_cast<int>(length);
  StartTicks();
  setText();
  ShowRing(true);
  SetAttracting(true);
}

void AttractCustomerUI::onComplete() {
  ShowRing(false);
  tw.Kill();
  tw2.Kill();
  countdown_ = 0;  // the last tick and the ring's end fall in one frame; the label ends on 00:00
  setText();
  SetAttracting(false);
  if (Owl* perch = owl.get())
    if (OwlFly* fly = perch->owlFly.get()) fly->ComeIn();
}

void AttractCustomerUI::AttractCustomer() {
  if (IsWorking()) return;
  if (!gm) gm = GameManager::Ins;
  ConfirmBox* box = gm && gm->ui ? gm->ui->confirmBox.get() : nullptr;
  if (!box) return;
  Ref<AttractCustomerUI> self(this);
  // Checked again on the answer: OnAttractCustomer does nothing while a boost runs.
  box->AttractCustomer([self] {
    if (AttractCustomerUI* ui = self.get()) ui->OnAttractCustomer();
  });
}

void AttractCustomerUI::SaveData() {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  save->data.attractTime = IsWorking() ? tw.Remaining() : 0.0f;
}

void AttractCustomerUI::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  if (!save) return;
  tw.Kill();
  tw2.Kill();
  // A record of another version, or a damaged one, can hold any number: the
  // ring never fills past full and the label never counts below zero.
  float length = std::max(0.0f, attractTime);
  float& saved = save->data.attractTime;
  float r = std::isfinite(saved) ? std::clamp(saved, 0.0f, length) : 0.0f;
  saved = r;
  if (r > 0) {
    float f = std::fmod(r, 1.0f);
    countdown_ = static_cast<int>(r - f);
    setText();
    if (Image* ring = circle.get()) ring->fillAmount = length > 0 ? r / length : 0;
    StartRing(r);
    tw2 = Tweens(world()).DelayedCall(f, [this] { StartTicks(); }, true, this);
    if (Owl* perch = owl.get()) {
      perch->ShowPerched(false);
      perch->SetTapArea(false);
    }
  }
  ShowRing(r > 0);
}
