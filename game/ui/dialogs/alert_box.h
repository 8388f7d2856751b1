#pragma once
#include <functional>
#include <string>

#include "game/ui/dialogs/dialog_box.h"

class LanguageSelector;

// The game's message dialog with one OK button and a close control.
class AlertBox : public DialogBox {
 public:
  engine::Ref<LanguageSelector> text;  // the message label

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Show(const std::string& msg, std::function<void()> _event);
  // Runs the action, if any, once.
  void OnOK() { CloseAndRun(); }

  // Fixed messages from the message data, in the player's language; no action.
  void NotEnoughMoney();
  void NoRecipe();
};

// The message of `key` in the player's language from the game's message data
// ("" without a database or for an unknown key).
std::string LocalMessage(const char* key);
