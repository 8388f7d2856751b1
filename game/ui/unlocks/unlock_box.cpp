/*
 * Carries the steps that the herb and recipe lists have in common: making slots from a template,
 * opening and closing the panel, charging coins and revealing the bought item. A derived box
 * builds its slots through MakeSlotView, and on a purchase calls Pay first and goes on only if it
 * returns true.
 */
#include "game/ui/unlocks/unlock_box.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void UnlockBox::VisitBox(FieldVisitor& v) {
  v.Field("titleText", titleText);
  v.Field("box", box);
  v.Field("slotPrefab", slotPrefab);
  v.Field("list", list);
  v.Field("cellSize", cellSize);
  v.Field("columns", columns);
}

void UnlockBox::Awake() { gameObject()->SetActive(false); }

// A pointer that is still null is looked up again at each call, so the box may be created before
// the managers exist; once found, it is kept.
void UnlockBox::CacheRefs() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
}

bool UnlockBox::isShown() const { return gameObject()->activeSelf(); }

GameObject* UnlockBox::MakeSlotView(int position) {
  GameObject* parent = list ? list->gameObject() : gameObject();
  GameObject* view = nullptr;
  try {
    view = world().Instantiate(slotPrefab, parent, false);
  } catch (const AssetError& e) {
    LogError(std::string("unlock list: ") + e.what());
    return nullptr;
  }
  // Each slot by its place in the list, so scripts and tests can name it.
  view->SetName("Slot" + std::to_string(position));
  // Rows fill the list from its top edge down, centred across.
  if (auto* r = view->GetComponent<RectTransform>()) {
    // Avoids a division by zero when columns is unset or negative.
    int cols = columns > 0 ? columns : 1;
    int col = position % cols, row = position / cols;
    float top = list ? list->sizeDelta.y * 0.5f : 0.0f;
    // With 4 columns, 220 x 220 cells and a list 880 high, position 5 is column 1, row 1: x = (1 -
    // 1.5) x 220 = -110 and y = 440 - 1.5 x 220 = 110, the centre of the cell.
    r->anchoredPosition = {(static_cast<float>(col) - (cols - 1) * 0.5f) * cellSize.x,
                           top - (static_cast<float>(row) + 0.5f) * cellSize.y};
  }
  return view;
}

void UnlockBox::OpenPanel(const char* en, const char* th) {
  CacheRefs();
  if (LanguageSelector* t = titleText.get(); t && save) {
    if (save->lang == "EN") t->SetText(en);
    else if (save->lang == "TH") t->SetText(th);
  }
  PopInBox(gameObject(), box.get());
}

void UnlockBox::Hide() {
  gameObject()->SetActive(false);
  // The manager is needed for the finish check even if the panel was never opened through
  // OpenPanel.
  CacheRefs();
  if (gm) gm->CheckFinishGame();
}

// False means nothing was charged and the caller must leave the record and slots untouched.
bool UnlockBox::Pay(int price) {
  CacheRefs();
  UIManager* ui = gm ? gm->ui : nullptr;
  // The balance may have dropped while the question was open (a refill or a
  // sowing charges without asking): the purchase checks it again now.
  if (!save || save->data.money < price) {
    if (ui && ui->alertBox) ui->alertBox->NotEnoughMoney();
    return false;
  }
  if (ui && ui->money) ui->money->AddMoney(-price);
  return true;
}

void UnlockBox::Reveal(const std::string& itemName) {
  CacheRefs();
  if (!gm || !gm->ui || !gm->ui->itemFX) return;
  // An item that is not found still runs the effect, with an empty image name.
  const ItemData* item = gm->db ? gm->db->Item(itemName) : nullptr;
  gm->ui->itemFX->ShowFX(item ? item->image : std::string(), nullptr);
}
