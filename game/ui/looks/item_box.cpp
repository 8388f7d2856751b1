/*
 * Shows the looks of one room object, takes the player's choice or purchase, and has the object
 * rebuilt on closing. Init points the box at an object and builds or re-marks the slots from its
 * record; a tapped slot comes back through SelectSlot, which asks a dialog first where money or
 * several tables are involved. Use writes the choice to the save record, and Hide leads to
 * ApplyChoice, which compares it with usedIndex and builds it. The dialogs answer later, so
 * BuyItem and ChangedTable check the slot and the record again before changing anything.
 */
#include "game/ui/looks/item_box.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data/data_assets.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/room/upgrade_manager.h"
#include "game/production/room/upgrade_object.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/looks/item_slot.h"
#include "game/ui/looks/look_purchase.h"
#include "game/ui/looks/table_box.h"

using namespace engine;

void ItemBox::Visit(FieldVisitor& v) {
  v.Field("box", box);
  v.Field("itemSlotPrefab", itemSlotPrefab);
  v.Field("list", list);
  v.Field("potionTables", potionTables);
  v.Field("slots", slots);
  v.Field("uObject", uObject);
  v.Field("index", index);
  v.Field("usedIndex", usedIndex);
  v.Field("changeTableType", changeTableType);
  v.Field("currentSlot", currentSlot);
  v.Field("usedSlot", usedSlot);
  v.Field("preSlot", preSlot);
  v.Field("itemDataName", itemDataName);
  v.Field("objectName", objectName);
}

void ItemBox::Methods(MethodTable& m) { m.Add("Hide", [this] { Hide(); }); }

void ItemBox::Awake() { gameObject()->SetActive(false); }

bool ItemBox::isOpen() const { return gameObject()->activeSelf(); }

// Looked up by name on each call, so it follows objectName at once; Init has to settle the
// previous object before that name changes.
UpgradeData* ItemBox::uData() const {
  if (!save || objectName.empty() || !save->data.upgradeData) return nullptr;
  return save->data.upgradeData->get(objectName);
}

const ItemListData* ItemBox::LookList() const {
  UpgradeManager* manager = gm ? gm->upgrade.get() : nullptr;
  return manager ? manager->FindList(itemDataName) : nullptr;
}

void ItemBox::Init(UpgradeObject* upgradeObject) {
  if (!upgradeObject) return;
  // UIManager::Init does not start this box, so the managers are fetched on the first opening.
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  // Use and BuyItem kept this object's marks current, so its slots can be shown as they stand.
  if (uObject.get() == upgradeObject) {
    Show();
    return;
  }
  // A look chosen for the previous object and not yet built would otherwise
  // stay in its record only, and the store would show another look until a
  // restart.
  if (uObject) ApplyChoice();

  // Both flags compare with the previous object and so are taken before the names are overwritten.
  // Two tables sharing a list of eight looks keep their eight slots and only get new marks; an
  // empty slot list, or another object of the same name, leads to a rebuild.
  bool sameList = !slots.empty() && itemDataName == upgradeObject->itemDataName;
  bool otherName = objectName != upgradeObject->gameObject()->name();
  uObject.Reset(upgradeObject);
  itemDataName = upgradeObject->itemDataName;
  objectName = upgradeObject->gameObject()->name();
  upgradeObject->Record();  // the object's record exists from here on
  // Mark recognises the next look to buy by preSlot being empty, so the old marks have to go
  // first.
  ResetMarks();
  if (sameList && otherName) {
    for (const Ref<ItemSlot>& s : slots)
      if (ItemSlot* slot = s.get()) Mark(slot);
  } else if (const ItemListData* looks = LookList()) {
    Rebuild(*looks);
  } else {
    LogWarning("look chooser: no look list \"" + itemDataName + "\"");
  }
  Show();
}

void ItemBox::ResetMarks() {
  index = -1;
  usedIndex = -1;
  preSlot.Reset();
  usedSlot.Reset();
  currentSlot.Reset();
}

void ItemBox::Rebuild(const ItemListData& looks) {
  for (const Ref<ItemSlot>& s : slots)
    if (ItemSlot* slot = s.get()) world().Destroy(slot->gameObject());
  slots.clear();
  GameObject* parent = list ? list->gameObject() : gameObject();
  // Without a template the slot list stays empty, which makes the next Init for another object try
  // a rebuild again.
  if (!world().HasResource(itemSlotPrefab)) {
    LogError("look chooser: no slot template \"" + itemSlotPrefab + "\"");
    return;
  }
  for (size_t i = 0; i < looks.items.size(); ++i) {
    const ItemData& look = looks.items[i];
    GameObject* obj = world().Instantiate(itemSlotPrefab, parent, false);
    ItemSlot* slot = obj ? obj->GetComponent<ItemSlot>() : nullptr;
    if (!slot) continue;
    obj->SetName("ItemSlot" + std::to_string(i));  // the driver taps a slot by its path
    // look.value is handed over as the gem price.
    slot->Setup(this, static_cast<int>(i), look.image, look.price, look.value);
    Mark(slot);
    slots.emplace_back(slot);
  }
}

// Slots must come in ascending order: the first one past unlockIndex becomes the next to buy, and
// those after it are locked. With unlockIndex 2, currentIndex 1 and five looks, slots 0 and 2 are
// unlocked, 1 is used, 3 is for sale and 4 is locked; index becomes 3 and usedIndex 1.
void ItemBox::Mark(ItemSlot* slot) {
  UpgradeData* r = uData();
  if (!r) return;
  int i = slot->index;
  if (i > r->unlockIndex) {
    if (!preSlot) {
      slot->PreLocked();
      index = i;
      preSlot.Reset(slot);
    } else {
      slot->Locked();
    }
  } else if (i == r->currentIndex) {
    slot->Used();
    usedIndex = i;
    usedSlot.Reset(slot);
  } else {
    slot->Unlocked();
  }
}

void ItemBox::Show() { PopInBox(gameObject(), box.get()); }

void ItemBox::Hide() {
  gameObject()->SetActive(false);
  ApplyChoice();
}

// usedIndex is the look standing on the object, currentIndex the one chosen in the record: with 1
// and 3, look 3 is built; with 3 and 3, nothing happens.
bool ItemBox::ApplyChoice() {
  UpgradeData* r = uData();
  UpgradeObject* target = uObject.get();
  if (!r || !target || r->currentIndex == -1 || r->currentIndex == usedIndex) return false;
  // Taken over before building, so a second Hide finds nothing left to build.
  usedIndex = r->currentIndex;
  GameObject* blocker = gm && gm->ui ? gm->ui->block.get() : nullptr;
  if (blocker) blocker->SetActive(true);
  if (gm && gm->upgrade) gm->upgrade->SetShowUpgradeIcon(false);
  if (IsTables() && changeTableType == 1)
    if (PotionTableManager* tables = potionTables.get()) tables->ChangeAll(usedIndex);
  // The build effect lets input through again when it ends; a look that
  // cannot be built has no effect to wait for.
  if (!target->LoadObject(true, true) && blocker) blocker->SetActive(false);
  return true;
}

// Moves the choice in the record and in the marks but leaves usedIndex alone; the difference
// between the two is what tells ApplyChoice to build.
void ItemBox::Use(ItemSlot* slot) {
  slot->Used();
  if (UpgradeData* r = uData()) r->currentIndex = slot->index;
  // The test against the slot itself keeps a look that is chosen twice from being turned back to
  // unlocked.
  if (ItemSlot* former = usedSlot.get(); former && former != slot) former->Unlocked();
  usedSlot.Reset(slot);
}

void ItemBox::SelectSlot(ItemSlot* slot) {
  if (!slot || slot->itemBox.get() != this) return;
  // A repeated tap is dropped, except on the look for sale: after a declined or unaffordable
  // purchase that slot is still currentSlot and has to answer again.
  if (currentSlot.get() == slot && slot->status != ItemSlot::kPreLocked) return;
  currentSlot.Reset(slot);
  UIManager* ui = gm ? gm->ui : nullptr;
  // The callbacks may run much later, so they hold references and test them instead of keeping raw
  // pointers.
  Ref<ItemBox> self(this);
  Ref<ItemSlot> chosen(slot);
  switch (slot->status) {
    case ItemSlot::kPreLocked:
      if (!CanAfford(slot->price, slot->gemPrice)) {
        if (ui && ui->alertBox) ui->alertBox->NotEnoughMoney();
      } else if (ui && ui->confirmBox) {
        ui->confirmBox->BuyItem([self, chosen] {
          if (self) self->BuyItem(chosen);
        });
      }
      break;
    case ItemSlot::kUnlocked:
      if (IsTables()) {
        if (ui && ui->tableBox) {
          Image* pic = slot->image.get();
          ui->tableBox->Show(
              pic ? pic->sprite : "",
              [self, chosen](int type) {
                if (self) self->ChangedTable(chosen, type);
              },
              [self] {
                if (self) self->CancelTable();
              });
        }
      } else {
        Use(slot);
        PlayUiSound("gem");
      }
      break;
    // Locked and used slots have nothing to do on a tap.
    default:
      break;
  }
}

// With unlockIndex 2 only slot 3 passes the test below, so a purchase never leaves a gap in the
// run of owned looks.
void ItemBox::BuyItem(const Ref<ItemSlot>& chosen) {
  ItemSlot* slot = chosen.get();
  UpgradeData* r = uData();
  // The confirm box was about this slot as the next look of the object shown;
  // anything that changed that since (another object opened, the look bought)
  // cancels the purchase.
  if (!slot || !r || slot != preSlot.get() || slot->status != ItemSlot::kPreLocked || slot->index != r->unlockIndex + 1)
    return;
  // The balances may have dropped while the question was open.
  if (!CanAfford(slot->price, slot->gemPrice)) {
    if (gm && gm->ui && gm->ui->alertBox) gm->ui->alertBox->NotEnoughMoney();
    return;
  }
  // A bought table look goes on this table only; the table question is not asked for it.
  changeTableType = 0;
  if (gm && gm->upgrade) gm->upgrade->SetShowUpgradeIcon(false);
  currentSlot.Reset(slot);
  // Use turns the status to kUsed, so the same confirmation arriving twice would fail the status
  // test above.
  Use(slot);
  r->unlockIndex = slot->index;
  SpendOnLook(slot->price, slot->gemPrice);
  Image* pic = slot->image.get();
  Ref<ItemBox> self(this);
  // With a reveal, closing the chooser and building the look are left to its callback; otherwise
  // both happen right here.
  if (gm && gm->ui && gm->ui->itemFX) {
    gm->ui->itemFX->ShowFX(pic ? pic->sprite : "", [self] {
      if (self) self->Hide();
    });
  } else {
    Hide();
  }
  currentSlot.Reset();
  preSlot.Reset();
  // With five slots, buying 3 puts 4 up for sale; buying 4 leaves preSlot empty, and no further
  // look can be bought.
  if (index < static_cast<int>(slots.size()) - 1) {
    index += 1;
    if (ItemSlot* next = slots[static_cast<size_t>(index)].get()) {
      next->PreLocked();
      preSlot.Reset(next);
    }
  }
  CountLookBought();
  PlayUiSound("purchase");
}

void ItemBox::ChangedTable(const Ref<ItemSlot>& chosen, int type) {
  ItemSlot* slot = chosen.get();
  UpgradeData* r = uData();
  // Only a look this table owns, in the list still shown.
  if (!slot || !r || slot->itemBox.get() != this || slot->status != ItemSlot::kUnlocked || slot->index > r->unlockIndex)
    return;
  changeTableType = type;
  currentSlot.Reset(slot);
  Use(slot);
  PlayUiSound("gem");
  // Closing at once runs ApplyChoice while changeTableType is still 1. With 0 the chooser stays
  // open, and the look waits until it closes.
  if (type == 1) Hide();
}

// Without this, the next tap on the same slot would count as a repeat in SelectSlot and be
// ignored.
void ItemBox::CancelTable() { currentSlot.Reset(); }
