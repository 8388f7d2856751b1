// Filling the store for benchmarks: a potion on a table, twenty customers inside.
#pragma once

#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"

namespace benchfill {

// Puts a potion on an empty table, landed at once.
inline void Stock(PotionTable* t) {
  if (!t || t->GetItem()) return;
  ItemSell* item = GameManager::Ins->objects->CreateItem("potion_red_love", t->place.get());
  t->SetItem(item);
  item->SetTable(t);
  t->SetItemToTable();
}

// Brings customers in until twenty are in the store, with no arrival timer left running.
inline void Fill(CustomerManager* spawner) {
  while (spawner->numCustomer() < 20) spawner->AttractCustomer();
  engine::TweenHandle(spawner->arrivalTimer()).Kill();
}

}  // namespace benchfill
