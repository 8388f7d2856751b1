/*
 * Asks a question and keeps the caller's action until the player answers. The fixed questions
 * differ only in their message key and go through Show; OnConfirm runs the action and Hide drops
 * it.
 */
#include "game/ui/dialogs/confirm_box.h"

#include <utility>

#include "game/ui/dialogs/alert_box.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/text/language_selector.h"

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

void ConfirmBox::Show(const std::string& msg, std::function<void()> _action) {
  // A question asked while another is open takes its place, and the earlier action is dropped
  // without running.
  action = std::move(_action);
  if (LanguageSelector* label = message.get()) label->SetText(msg);
  PopIn();
}

void ConfirmBox::BuyItem(std::function<void()> a) { Show(LocalMessage("BuyItem"), std::move(a)); }
void ConfirmBox::UnlockPotion(std::function<void()> a) { Show(LocalMessage("UnlockPotion"), std::move(a)); }
void ConfirmBox::UnlockHerb(std::function<void()> a) { Show(LocalMessage("UnlockHerb"), std::move(a)); }
void ConfirmBox::AttractCustomer(std::function<void()> a) { Show(LocalMessage("AttractCustomer"), std::move(a)); }
