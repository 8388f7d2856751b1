#include "game/ui/dialogs/alert_box.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/database.h"
#include "game/core/game_manager.h"
#include "game/core/save_manager.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/language_selector.h"

using namespace engine;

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

void AlertBox::Awake() { gameObject()->SetActive(false); }

void AlertBox::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

void AlertBox::Show(const std::string& msg, std::function<void()> _event) {
  if (LanguageSelector* label = text.get()) label->SetText(msg);
  action = std::move(_event);
  PopInBox(gameObject(), box.get());
}

void AlertBox::OnOK() {
  // The action is taken before anything runs, so a second OK runs nothing,
  // and the box closes first, so an action that opens it again stays open.
  std::function<void()> run = std::move(action);
  action = nullptr;
  gameObject()->SetActive(false);
  if (run) run();
}

void AlertBox::Hide() {
  action = nullptr;
  gameObject()->SetActive(false);
}

void AlertBox::NotEnoughMoney() { ShowMessage("NotMoney"); }
void AlertBox::NoRecipe() { ShowMessage("NoRecipe"); }

void AlertBox::ShowMessage(const char* key) { Show(LocalMessage(key), nullptr); }

bool AlertBox::isOpen() const { return gameObject()->activeSelf(); }
