#include "game/ui/dialogs/confirm_box.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/save_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/language_selector.h"

using namespace engine;

void ConfirmBox::Visit(FieldVisitor& v) {
  v.Field("message", message);
  v.Field("box", box);
}

void ConfirmBox::Methods(MethodTable& m) {
  m.Add("OnConfirm", [this] { OnConfirm(); });
  m.Add("Hide", [this] { Hide(); });
  // Bound from data there is no caller's action: the question alone.
  m.Add("BuyItem", [this] { BuyItem(nullptr); });
}

void ConfirmBox::Awake() { gameObject()->SetActive(false); }

void ConfirmBox::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

void ConfirmBox::Show(const std::string& msg, std::function<void()> _action) {
  action = std::move(_action);
  if (LanguageSelector* label = message.get()) label->SetText(msg);
  PopInBox(gameObject(), box.get());
}

void ConfirmBox::OnConfirm() {
  // Taken and cleared before it runs: a second confirm (a double tap, a
  // queued tap) finds nothing to run, and an action that asks again through
  // this box keeps its own new action.
  std::function<void()> run = std::move(action);
  action = nullptr;
  gameObject()->SetActive(false);
  if (run) run();
}

void ConfirmBox::Hide() {
  action = nullptr;
  gameObject()->SetActive(false);
}

void ConfirmBox::BuyItem(std::function<void()> a) { Show(LocalMessage("BuyItem"), std::move(a)); }
void ConfirmBox::UnlockPotion(std::function<void()> a) { Show(LocalMessage("UnlockPotion"), std::move(a)); }
void ConfirmBox::UnlockHerb(std::function<void()> a) { Show(LocalMessage("UnlockHerb"), std::move(a)); }
void ConfirmBox::AttractCustomer(std::function<void()> a) { Show(LocalMessage("AttractCustomer"), std::move(a)); }

bool ConfirmBox::isOpen() const { return gameObject()->activeSelf(); }
