/*
 * Opens and closes the panel and owns the pending action, which CloseAndRun runs and Hide drops.
 */
#include "game/ui/dialogs/dialog_box.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/pop_in.h"

using namespace engine;

void DialogBox::Awake() { gameObject()->SetActive(false); }

void DialogBox::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

void DialogBox::Hide() {
  action = nullptr;
  gameObject()->SetActive(false);
}

bool DialogBox::isOpen() const { return gameObject()->activeSelf(); }

void DialogBox::PopIn() { PopInBox(gameObject(), box.get()); }

void DialogBox::CloseAndRun() {
  std::function<void()> run = std::move(action);
  // A moved-from std::function is left in an unspecified state, so only this assignment guarantees
  // that a second call finds nothing to run.
  action = nullptr;
  gameObject()->SetActive(false);
  if (run) run();
}
