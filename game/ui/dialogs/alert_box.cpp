/*
 * Shows a message with an optional follow-up action, and looks up the localized texts that the
 * confirm box uses too.
 */
#include "game/ui/dialogs/alert_box.h"

#include <utility>

#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

// Needs the game manager, a loaded database and the save manager, which holds the language; if one
// is lacking, the message is empty.
std::string LocalMessage(const char* key) {
  GameManager* gm = GameManager::Ins;
  if (!gm || !gm->db || !gm->db->ok() || !SaveManager::Ins) return {};
  return gm->db->Message(key, SaveManager::Ins->lang);
}

void AlertBox::Visit(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("box", box);
}

void AlertBox::Methods(MethodTable& m) {
  m.Add("OnOK", [this] { OnOK(); });
  m.Add("Hide", [this] { Hide(); });
  m.Add("NotEnoughMoney", [this] { NotEnoughMoney(); });
  m.Add("NoRecipe", [this] { NoRecipe(); });
}

void AlertBox::Show(const std::string& msg, std::function<void()> _event) {
  if (LanguageSelector* label = text.get()) label->SetText(msg);
  // Replaces the action of an earlier Show; with a null one, OK just closes the box.
  action = std::move(_event);
  PopIn();
}

void AlertBox::NotEnoughMoney() { Show(LocalMessage("NotMoney"), nullptr); }
void AlertBox::NoRecipe() { Show(LocalMessage("NoRecipe"), nullptr); }
