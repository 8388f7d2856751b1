#pragma once
#include <functional>

#include "engine/scene/component.h"

namespace engine {
class RectTransform;
}

class GameManager;
class SaveManager;

// What the alert and the confirm box share: a panel that pops in over a
// full-canvas backdrop (which takes every tap while open), the caller's
// action, and closing that takes the action before anything runs.
class DialogBox : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> box;  // the panel that pops in
  std::function<void()> action;

  void Awake() override;  // the dialog hides itself when the scene creates it
  void Init();
  // Closes without running the action (and forgets it).
  void Hide();
  bool isOpen() const;

 protected:
  void PopIn();
  // Takes and clears the action, closes, then runs it: a second tap finds
  // nothing to run, and an action that opens this dialog again keeps it open.
  void CloseAndRun();

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};
