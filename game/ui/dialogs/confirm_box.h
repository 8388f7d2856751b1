#pragma once
#include <functional>
#include <string>

#include "game/ui/dialogs/dialog_box.h"

class LanguageSelector;

// The yes/no dialog: runs the caller's action on confirm only, and only once.
class ConfirmBox : public DialogBox {
 public:
  engine::Ref<LanguageSelector> message;  // the question label

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Show(const std::string& msg, std::function<void()> action);
  void OnConfirm() { CloseAndRun(); }

  // Fixed questions from the message data, in the player's language.
  void BuyItem(std::function<void()> action);
  void UnlockPotion(std::function<void()> action);
  void UnlockHerb(std::function<void()> action);
  void AttractCustomer(std::function<void()> action);
};
