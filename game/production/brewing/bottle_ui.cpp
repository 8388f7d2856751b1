#include "game/production/brewing/bottle_ui.h"

#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void BottleUI::Visit(FieldVisitor& v) {
  v.Field("crate", crate);
  v.Field("fillButton", fillButton);
  v.Field("fillPrice", fillPrice);
}

void BottleUI::Methods(MethodTable& m) { m.Add("FillBottles", [this] { FillBottles(); }); }

void BottleUI::FillBottles() {
  BottleCrate* c = crate.get();
  if (!c && GameManager::Ins) c = GameManager::Ins->bottleCrate.get();
  // One refill at a time: a second request inside the refill's short window
  // would charge for bottles that are already being filled.
  if (!c || c->refilling()) return;
  if (SaveManager::Ins) fillPrice = kFillPricePerBottle * SaveManager::Ins->data.bottleNum;
  GameManager* gm = GameManager::Ins;
  if (gm && gm->ui)
    if (MoneyBar* money = gm->ui->money.get()) money->AddMoney(-fillPrice);
  c->FillBottles();
  if (gm && gm->sound) gm->sound->PlaySFX("purchase", false, 1);
}

void BottleUI::AutoFillBottles() { FillBottles(); }

void BottleUI::EnableFillButton() {
  if (Button* b = fillButton.get()) b->interactable = true;
}
