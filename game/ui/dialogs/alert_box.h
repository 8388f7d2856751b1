#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class RectTransform;
}

class GameManager;
class SaveManager;
class LanguageSelector;

// The game's message dialog with one OK button. It sits over the whole
// canvas on a darkened backdrop that takes every tap, so nothing behind it
// reacts while it is open.
class AlertBox : public engine::Component {
 public:
  engine::Ref<LanguageSelector> text;  // the message label
  engine::Ref<engine::RectTransform> box;  // the panel that pops in
  std::function<void()> action;        // run on OK; may be empty

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show(const std::string& msg, std::function<void()> _event);
  void OnOK();
  void Hide();

  // Fixed messages from the message data, in the player's language; no action.
  void NotEnoughMoney();
  void NoRecipe();

  bool isOpen() const;

 private:
  void ShowMessage(const char* key);

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};

// The message of `key` in the player's language from the game's message data
// ("" without a database or for an unknown key).
std::string LocalMessage(const char* key);
