/*
 * Asks one question and hands the answer to callbacks given by the caller. Show stores the
 * callbacks and opens the box; the two buttons lead to Answer with 0 or 1, while Hide runs the
 * cancel callback. Either way the box is closed and both callbacks are cleared before the chosen
 * one runs.
 */
#include "game/ui/looks/table_box.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void TableBox::Visit(FieldVisitor& v) {
  v.Field("image", image);
  v.Field("box", box);
  v.Field("one", one);
  v.Field("all", all);
}

void TableBox::Methods(MethodTable& m) {
  m.Add("OnChangeOne", [this] { OnChangeOne(); });
  m.Add("OnChangeAll", [this] { OnChangeAll(); });
  m.Add("Hide", [this] { Hide(); });
}

void TableBox::Awake() { gameObject()->SetActive(false); }

void TableBox::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

bool TableBox::isOpen() const { return gameObject()->activeSelf(); }

// If a question is still open it is replaced, and its callbacks are dropped without being run.
void TableBox::Show(const std::string& sprite, std::function<void(int)> _action, std::function<void()> _cancel) {
  action = std::move(_action);
  cancel = std::move(_cancel);
  if (Image* pic = image.get()) pic->sprite = sprite;
  if (LanguageSelector* label = one.get()) label->SetText(LocalMessage("ChangeOne"));
  if (LanguageSelector* label = all.get()) label->SetText(LocalMessage("ChangeAll"));
  PopInBox(gameObject(), box.get());
}

void TableBox::Answer(int type) {
  // A moved-from std::function has no specified content, so action is cleared explicitly
  // afterwards.
  std::function<void(int)> run = std::move(action);
  action = nullptr;
  cancel = nullptr;
  gameObject()->SetActive(false);
  // Runs last, so the callback may open this box again without its new callbacks being wiped.
  if (run) run(type);
}

void TableBox::Hide() {
  std::function<void()> run = std::move(cancel);
  action = nullptr;
  cancel = nullptr;
  gameObject()->SetActive(false);
  if (run) run();
}
