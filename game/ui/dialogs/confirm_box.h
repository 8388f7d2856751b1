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

// The yes/no dialog: runs the caller's action on confirm only, and only once.
// Like the alert box it covers the canvas with a backdrop that takes every tap.
class ConfirmBox : public engine::Component {
 public:
  engine::Ref<LanguageSelector> message;  // the question label
  engine::Ref<engine::RectTransform> box;
  std::function<void()> action;  // run on confirm

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show(const std::string& msg, std::function<void()> action);
  void OnConfirm();
  void Hide();

  // Fixed questions from the message data, in the player's language.
  void BuyItem(std::function<void()> action);
  void UnlockPotion(std::function<void()> action);
  void UnlockHerb(std::function<void()> action);
  void AttractCustomer(std::function<void()> action);

  bool isOpen() const;

 private:
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};
