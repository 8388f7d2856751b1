/*
 * Opens the recipe popup unless a tutorial runs, and passes its button on to the unlock list.
 */
#include "game/production/brewing/potion_ui.h"

#include "game/core/game_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/unlocks/potion_box.h"

using namespace engine;

void PotionUI::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("ShowPotion", [this] { ShowPotion(); });
  m.Add("Hide", [this] { Hide(); });
}

void PotionUI::Show() {
  if (TutorialRuns()) return;
  Open();
}

void PotionUI::ShowPotion() {
  // Refreshes gm first, since the box is reached through it.
  CacheRefs();
  if (gm && gm->ui)
    if (PotionBox* box = gm->ui->potionBox.get()) box->Show();
}
