#include "game/store/tables/potion_table_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"

using namespace engine;

void PotionTableManager::Visit(FieldVisitor& v) {
  v.Field("wandButton", wandButton);
  v.Field("tables", tables);
  v.Field("available", available);
}

void PotionTableManager::Start() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  if (GameObject* b = wandButton.get()) b->SetActive(false);
}

bool PotionTableManager::AnyFreeTable() {
  std::vector<Ref<PotionTable>> free;
  for (const Ref<PotionTable>& t : tables)
    if (PotionTable* p = t.get(); p && p->hasTable && !p->GetItem()) free.push_back(t);
  freeTables = std::move(free);
  return !freeTables->empty();
}

PotionTable* PotionTableManager::GetFreeTable() const {
  if (!freeTables || freeTables->empty()) return nullptr;
  return freeTables->front().get();
}

PotionTable* PotionTableManager::GetItemTable() {
  if (available.empty()) return nullptr;
  std::vector<PotionTable*> candidates;
  // An item still in flight is not offered: a customer taking it would leave
  // its landing to seat nothing, and its tweens to pull it out of the hand.
  for (const Ref<PotionTable>& t : available)
    if (PotionTable* p = t.get(); p && p->HasLandedItem() && !p->booked) candidates.push_back(p);
  if (candidates.empty()) return nullptr;
  PotionTable* chosen = candidates[static_cast<size_t>(world().random().Range(0, static_cast<int>(candidates.size())))];
  chosen->booked = true;
  return chosen;
}

void PotionTableManager::AddTable(PotionTable* table) {
  for (const Ref<PotionTable>& t : available)
    if (t.get() == table) return;
  table->manager = this;
  available.emplace_back(table);
  if (available.size() != tables.size()) return;
  if (!save) save = SaveManager::Ins;
  if (save && save->data.wand == 0) ShowWandNotice();
  if (GameObject* b = wandButton.get()) b->SetActive(true);
}

void PotionTableManager::ShowWandNotice() {
  if (!gm) gm = GameManager::Ins;
  if (!gm) return;
  // A new game starts with every table built: the notice waits until play
  // has started instead of covering the title.
  GameManager* root = gm;
  Ref<PotionTableManager> self(this);
  root->WhenStarted([self, root] {
    if (self && self->save && self->save->data.wand == 0) root->AddWandBox();
  });
}

void PotionTableManager::CheckContinuePotion() {
  if (!freeTables || !freeTables->empty()) return;
  if (!gm) gm = GameManager::Ins;
  if (gm)
    if (Caldron* c = gm->caldron.get()) c->CheckIsWitchAtCauldron();
}

void PotionTableManager::Init() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  auto& slots = save->data.potionTable;
  // A record saved with fewer tables than the scene has is extended, never shortened.
  while (slots.size() < tables.size()) slots.emplace_back("", 1);
  ObjectManager* factory = gm ? gm->objects : nullptr;
  for (size_t i = 0; i < tables.size(); ++i) {
    PotionTable* table = tables[i].get();
    if (!table) continue;
    table->index = static_cast<int>(i);
    table->manager = this;
    ItemSlotData& slot = slots[i];
    if (slot.name.empty()) continue;
    if (!table->hasTable) {
      // Nothing is ever sent to a table without a look: the name is left from damage.
      engine::LogWarning("display table " + std::to_string(i) + " has no look; the item \"" + slot.name +
                 "\" saved on it is dropped");
      slot.name = "";
      continue;
    }
    if (!factory) continue;
    GameObject* place = table->place ? table->place.get() : table->gameObject();
    ItemSell* item = factory->CreateItem(slot.name, place);
    if (!item) {
      // An item the game no longer knows cannot stand anywhere; the table is free.
      slot.name = "";
      continue;
    }
    table->SetItem(item);
    item->SetTable(table);
    table->SetItemToTable();
  }
}

void PotionTableManager::ChangeAll(int index) {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  for (const Ref<PotionTable>& t : tables) {
    PotionTable* table = t.get();
    if (!table) continue;
    UpgradeData* r = table->Record();
    if (!r || r->unlockIndex < index || r->currentIndex == index) continue;
    r->currentIndex = index;
    table->LoadObjectOnly(true);
  }
}
