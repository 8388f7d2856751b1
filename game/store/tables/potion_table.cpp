/*
 * Carries an item through its stay on a display table: SendItem records and launches it,
 * SetItemToTable seats it on landing, and PickedItem lets it go. Table and item refer to each
 * other, so both links are set and cleared together. The save slot found through `index` is
 * written at launch and emptied at pickup, not at landing.
 */
#include "game/store/tables/potion_table.h"

#include "engine/nav/nav_grid.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table_manager.h"

using namespace engine;

namespace {
void SetShown(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void PotionTable::Visit(FieldVisitor& v) {
  UpgradeObject::Visit(v);
  v.Field("place", place);
  v.Field("bottleShadow", bottleShadow);
  v.Field("nav", nav);
  v.Field("shadow", shadow);
  v.Field("index", index);
  v.Field("booked", booked);
  v.Field("hasTable", hasTable);
  v.Field("_item", _item);
}

ItemSell* PotionTable::GetItem() const { return _item.get(); }
void PotionTable::SetItem(ItemSell* item) { _item.Reset(item); }

// The pointer leads into the slot vector and goes stale when that grows, so callers use it at once
// and do not keep it.
ItemSlotData* PotionTable::data() const {
  // Until the manager assigns a position, `index` is -1 and no slot is read or written.
  if (!SaveManager::Ins || index < 0) return nullptr;
  auto& slots = SaveManager::Ins->data.potionTable;
  return static_cast<size_t>(index) < slots.size() ? &slots[static_cast<size_t>(index)] : nullptr;
}

bool PotionTable::HasLandedItem() const {
  ItemSell* item = _item.get();
  return item && !item->IsFlying();
}

bool PotionTable::LoadObject(bool fx, bool sfx) {
  hasTable = UpgradeObject::LoadObject(fx, sfx);
  SetShown(bottleShadow, false);
  if (hasTable) {
    SetShown(nav, true);
    SetShown(shadow, true);
    if (!gm) gm = GameManager::Ins;
    // Registering again after a further look change is harmless: AddTable ignores a table it
    // already has.
    if (gm)
      if (PotionTableManager* m = gm->potionTables.get()) m->AddTable(this);
    // The rescan comes after `nav` was switched on, so the walking grid is read with this table's
    // blocker in place.
    if (fx) world().Service<Navigation>().Rescan();
    // An item that stays through a look change keeps its shadow.
    if (HasLandedItem()) SetShown(bottleShadow, true);
  } else {
    SetShown(nav, false);
    SetShown(shadow, false);
  }
  return hasTable;
}

void PotionTable::SetItemToTable() {
  ItemSell* item = _item.get();
  if (!item) return;
  // The parent is set before the local position is zeroed; in the other order the zero would refer
  // to the old parent.
  item->transform().SetParent(place ? place.get() : gameObject(), false);
  item->transform().SetLocalPosition({0, 0, 0});
  item->SortOrder(0);
  SetShown(bottleShadow, true);
}

void PotionTable::SendItem(ItemSell* item) {
  if (!item) return;
  SetItem(item);
  item->SetTable(this);
  if (ItemSlotData* d = data()) d->name = item->itemData ? item->itemData->name : "";
  GameObject* top = place ? place.get() : gameObject();
  Vec3 to = top->transform().position();
  // References, not raw pointers: the table may be gone by the time the item lands.
  Ref<PotionTable> self(this);
  Ref<ItemSell> flying(item);
  item->MoveItemToTable({to.x, to.y}, [self, flying] {
    // Only the item this flight carries, and only while it is still this table's.
    if (self && flying && self->GetItem() == flying.get()) self->SetItemToTable();
  });
}

void PotionTable::PickedItem() {
  if (ItemSell* item = _item.get()) {
    // Ending the flight also drops its landing callback, so the item cannot be seated after it was
    // taken.
    item->KillTweens();
    item->SetTable(nullptr);
  }
  _item.Reset();
  booked = false;
  SetShown(bottleShadow, false);
  if (ItemSlotData* d = data()) d->name = "";
  // Asked last, when the table is already empty and unbooked.
  if (manager) manager->CheckContinuePotion();
}
