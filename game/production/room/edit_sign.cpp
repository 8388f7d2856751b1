/*
 * Ties a sign to one room object and compares that object's look record with its look list.
 * SetSign has to run first, because it caches the save manager and the list; until then
 * CheckAvailableBuy returns without touching the sign. After that, OnEnable or a call by name
 * brings the badge up to date.
 */
#include "game/production/room/edit_sign.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "game/core/data/data_assets.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/room/upgrade_manager.h"
#include "game/production/room/upgrade_object.h"
#include "game/ui/looks/look_purchase.h"

using namespace engine;

void EditSign::Visit(FieldVisitor& v) {
  v.Field("upgradeObject", upgradeObject);
  v.Field("noti", noti);
  v.Field("fullSign", fullSign);
  v.Field("itemCount", itemCount);
  v.Field("full", full);
}

void EditSign::Methods(MethodTable& m) {
  m.Add("ShowEdit", [this] { ShowEdit(); });
  m.Add("CheckAvailableBuy", [this] { CheckAvailableBuy(); });
}

void EditSign::SetSign(UpgradeObject* _upgradeObject) {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  upgradeObject.Reset(_upgradeObject);
  itemList_ = nullptr;
  itemCount = 0;
  if (!_upgradeObject) return;
  // Called for its side effect: it adds a missing record, which uData only looks up and would
  // report as null.
  _upgradeObject->Record();
  UpgradeManager* manager = gm ? gm->upgrade.get() : _upgradeObject->upgradeManager;
  if (manager) itemList_ = manager->FindList(_upgradeObject->itemDataName);
  if (itemList_) itemCount = static_cast<int>(itemList_->items.size());
}

UpgradeData* EditSign::uData() const {
  UpgradeObject* o = upgradeObject.get();
  if (!o || !save || !save->data.upgradeData) return nullptr;
  return save->data.upgradeData->get(o->gameObject()->name());
}

void EditSign::CheckAvailableBuy() {
  UpgradeData* r = uData();
  if (full || !r || !itemList_) return;
  // A record from a file may claim more looks than the list holds: that too
  // is everything bought.
  if (r->unlockIndex + 1 >= itemCount) {
    // A new record with an empty list ends here too, as -1 + 1 is not below 0.
    full = true;
    if (GameObject* badge = noti.get()) badge->SetActive(false);
    if (auto* sprite = gameObject()->GetComponent<SpriteRenderer>(); sprite && !fullSign.empty())
      sprite->sprite = fullSign;
    return;
  }
  // Looks unlock in list order: unlockIndex -1 offers item 0, and 2 offers item 3. The max keeps a
  // record below -1 from indexing before the list.
  const ItemData& next = itemList_->items[static_cast<size_t>(std::max(0, r->unlockIndex + 1))];
  if (GameObject* badge = noti.get()) badge->SetActive(CanAfford(next.price, next.value));
}

void EditSign::ShowEdit() {
  if (UpgradeObject* o = upgradeObject.get()) o->ShowItemList();
}
