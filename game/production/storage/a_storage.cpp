/*
 * Keeps one slot view per storage record and answers all questions by scanning tmpSlot. A slot
 * carries two names: tmpItemName decides where a herb may go, while itemName and data().num tell
 * what has arrived and can be counted or taken. Between booking and arrival the two differ, so
 * each method has to read the right one. Init creates the views, AddItem and RemoveItemByName
 * change their contents, and Show sorts and lays them out again.
 */
#include "game/production/storage/a_storage.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/storage/storage_slot.h"

using namespace engine;

void AStorage::Visit(FieldVisitor& v) {
  v.Field("slotPrefeb", slotPrefeb);
  v.Field("slots", slots);
  v.Field("cellSize", cellSize);
  v.Field("columns", columns);
  v.Field("_hasSlotFull", _hasSlotFull);
}

// Fills only pointers that are still null, so a call made before the managers exist can be made
// good by a later one; AddItem and Show repeat it for that reason.
void AStorage::CacheRefs() {
  if (!gm) gm = GameManager::Ins;
  if (!db && gm) db = gm->db;
  if (!save) save = SaveManager::Ins;
}

StorageSlot* AStorage::MakeSlot(int recordIndex) {
  GameObject* parent = slots ? slots->gameObject() : gameObject();
  GameObject* view = nullptr;
  try {
    view = world().Instantiate(slotPrefeb, parent, false);
  } catch (const AssetError& e) {
    LogError(std::string("storage: ") + e.what());
    return nullptr;
  }
  StorageSlot* slot = view->GetComponent<StorageSlot>();
  if (!slot) {
    LogError("storage: the slot template \"" + slotPrefeb + "\" has no StorageSlot");
    world().Destroy(view);
    return nullptr;
  }
  // The owner is set before Load, so the slot already knows its storage while it reads its record.
  slot->storage = this;
  slot->Load(recordIndex);
  tmpSlot.push_back(slot);
  return slot;
}

void AStorage::Init() {
  CacheRefs();
  if (!save) return;
  // Meant to run once: MakeSlot appends to tmpSlot, and nothing here clears the list first.
  for (size_t i = 0; i < save->data.storage.size(); ++i) MakeSlot(static_cast<int>(i));
  Layout();
}

void AStorage::Layout() {
  // At least one column, because the count divides below.
  int cols = std::max(1, columns);
  // Rows fill the list from its top edge down.
  float top = slots && slots->laidOut() ? slots->size().y * 0.5f : slots ? slots->sizeDelta.y * 0.5f : 0.0f;
  for (size_t i = 0; i < tmpSlot.size(); ++i) {
    auto* r = tmpSlot[i]->GetComponent<RectTransform>();
    if (!r) continue;
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    // Columns are centred on x = 0. With 5 columns and 180 by 200 cells, slot 7 is column 2, row
    // 1: x = 0 and y = top - 300 - 12.
    r->anchoredPosition = {(static_cast<float>(col) - (cols - 1) * 0.5f) * cellSize.x,
                           top - (static_cast<float>(row) + 0.5f) * cellSize.y - 12.0f};
  }
}

StorageSlot* AStorage::GetItemSlotAvailableByName(const std::string& itemName) {
  // The first slot with the herb's name decides alone: if it is full the result is null, even when
  // an empty slot exists.
  for (StorageSlot* s : tmpSlot)
    if (s->tmpItemName == itemName) return s->tmpItemNumber < s->maxSlotValue ? s : nullptr;
  for (StorageSlot* s : tmpSlot)
    if (s->tmpItemName.empty()) return s;
  return nullptr;
}

void AStorage::AddItem(const std::string& itemName, int num) {
  CacheRefs();
  StorageSlot* slot = nullptr;
  bool byName = false;
  for (StorageSlot* s : tmpSlot)
    if (s->tmpItemName == itemName) {
      slot = s;
      byName = true;
      break;
    }
  if (!slot)
    for (StorageSlot* s : tmpSlot)
      if (s->tmpItemName.empty()) {
        slot = s;
        break;
      }
  if (!slot) return;
  if (num <= 0) return;
  slot->Landed();
  // A booked slot can match by tmpItemName while itemName is still empty. That first arrival needs
  // AddData with the item's data; later ones only raise the count.
  if (byName && !slot->itemName.empty()) {
    slot->data().num += num;
    slot->UpdateAmount();
    // Adding cannot clear the flag, and a slot below its maximum cannot set it, so the scan is
    // skipped in both cases.
    if (!_hasSlotFull && slot->data().num >= slot->maxSlotValue) CheckSlotFull();
  } else {
    const ItemData* item = db ? db->Item(itemName) : nullptr;
    if (!item) {
      LogWarning("storage: no item \"" + itemName + "\"");
      return;
    }
    slot->AddData(*item, num);
  }
  SlotsChanged();
}

// Recounts from scratch, so it can clear the flag as well as set it; one full slot is enough.
void AStorage::CheckSlotFull() {
  _hasSlotFull = std::any_of(tmpSlot.begin(), tmpSlot.end(),
                             [](StorageSlot* s) { return s->data().num >= s->maxSlotValue; });
}

void AStorage::Show(bool value) {
  CacheRefs();
  if (value) SortItems();
}

// Cheapest first, then by name; the stable sort keeps slots equal in both from swapping places. It
// reorders tmpSlot itself, so a position there need not match the record index given to Load.
void AStorage::SortItems() {
  std::stable_sort(tmpSlot.begin(), tmpSlot.end(), [](StorageSlot* a, StorageSlot* b) {
    if (a->price != b->price) return a->price < b->price;
    return a->itemName < b->itemName;
  });
  for (size_t i = 0; i < tmpSlot.size(); ++i) tmpSlot[i]->transform().SetSiblingIndex(static_cast<int>(i));
  Layout();
}

StorageSlot* AStorage::GetItemByName(const std::string& item) {
  for (StorageSlot* s : tmpSlot)
    if (s->itemName == item) return s;
  return nullptr;
}

// Goes by itemName, so a slot booked for a herb still on its way counts as free here but as taken
// in AnyFreeSlot.
int AStorage::NumFreeSlot() const {
  return static_cast<int>(std::count_if(tmpSlot.begin(), tmpSlot.end(), [](StorageSlot* s) { return s->itemName.empty(); }));
}

bool AStorage::AnyFreeSlot() const {
  return std::any_of(tmpSlot.begin(), tmpSlot.end(), [](StorageSlot* s) { return s->tmpItemName.empty(); });
}

int AStorage::GetNumItemByName(const std::string& itemName) const {
  return static_cast<int>(
      std::count_if(tmpSlot.begin(), tmpSlot.end(), [&](StorageSlot* s) { return s->itemName == itemName; }));
}

int AStorage::GetTotalNumItemByName(const std::string& itemName) const {
  int total = 0;
  for (StorageSlot* s : tmpSlot)
    if (s->itemName == itemName) total += s->data().num;
  return total;
}

std::vector<StorageSlot*> AStorage::GetItemListByType(ItemType type) const {
  std::vector<StorageSlot*> out;
  for (StorageSlot* s : tmpSlot)
    if (s->type == type) out.push_back(s);
  return out;
}

// A slot assigned to the herb with room left, or any unassigned slot, makes this false. Room is
// measured by data().num, not by tmpItemNumber.
bool AStorage::IsSlotFullByName(const std::string& itemName) const {
  for (StorageSlot* s : tmpSlot)
    if (s->tmpItemName == itemName && s->data().num < s->maxSlotValue) return false;
  return !AnyFreeSlot();
}

// Takes from slots in list order. For 7 herbs from slots of 3 and 5, the first is emptied and the
// second gives 4. If the total is too small, everything is taken and the shortfall is not
// reported.
void AStorage::RemoveItemByName(const std::string& itemName, int num) {
  int wanted = num;
  // A copy: emptying a slot does not reorder the list, but stay safe against it.
  std::vector<StorageSlot*> order = tmpSlot;
  for (StorageSlot* s : order) {
    if (wanted <= 0) break;
    if (s->itemName != itemName) continue;
    // Read before RemoveNum changes the slot, since the remainder is worked out from it.
    int have = s->data().num;
    if (have < wanted) {
      s->RemoveNum(-1);
      wanted -= have;
    } else {
      s->RemoveNum(wanted);
      break;
    }
  }
}
