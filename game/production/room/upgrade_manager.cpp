/*
 * Collects the active room objects in Awake, then wires them up in Init, which walks that
 * collection and so has to come second. Init fills the look lists before the first LoadObject,
 * since a look is found through FindList. Afterwards the class switches the sign layer and the
 * magic area in opposite directions and draws from the doors that registered themselves while
 * loading.
 */
#include "game/production/room/upgrade_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/production/room/door.h"
#include "game/production/room/upgrade_object.h"
#include "game/production/room/witch_table.h"
#include "game/store/counter.h"

using namespace engine;

void UpgradeManager::Visit(FieldVisitor& v) {
  v.Field("spriteMat", spriteMat);
  v.Field("twistMat", twistMat);
  v.Field("upgradeTf", upgradeTf);
  v.Field("editSignPrefab", editSignPrefab);
  v.Field("counterM", counterM);
  v.Field("magicArea", magicArea);
  v.Field("doors", doors);
  v.Field("_show", _show);
}

void UpgradeManager::Methods(MethodTable& m) {
  m.Add("ToggleShowUpgradeIcon", [this] { ToggleShowUpgradeIcon(); });
  m.AddWithArg("ShowUpgradeIcon", [this](const Json& a) { SetShowUpgradeIcon(a.is_boolean() && a.get<bool>()); });
}

void UpgradeManager::Awake() {
  upgradeObjects.clear();
  // Active room objects only, in hierarchy order.
  gameObject()->GetComponentsInChildren<UpgradeObject>(upgradeObjects, false);
  std::erase_if(upgradeObjects, [](UpgradeObject* o) { return !o->gameObject()->activeInHierarchy(); });
  if (GameObject* layer = upgradeTf.get()) layer->SetActive(false);
}

const ItemListData* UpgradeManager::FindList(const std::string& name) const {
  auto it = itemDB.find(name);
  // Points into the map itself. Map entries do not move when others are added, so EditSign can
  // keep the pointer for as long as the entry exists.
  return it == itemDB.end() ? nullptr : &it->second;
}

void UpgradeManager::Init() {
  gm = GameManager::Ins;
  if (itemDB.empty() && gm && gm->db && gm->db->ok())
    for (const auto& [name, list] : gm->db->catalogue().lookLists) itemDB.emplace(name, list);
  GameObject* layer = upgradeTf.get();
  for (UpgradeObject* o : upgradeObjects) {
    // Has to precede LoadObject: CurrentLook reaches the look list through this pointer and a door
    // registers through it, so without it no look would be found.
    o->upgradeManager = this;
    o->LoadObject(false, true);
    if (auto* c = dynamic_cast<Caldron*>(o)) {
      caldron.Reset(c);
      c->Init();
      // The cauldron and the witch's table leave the loop before the sign is made.
      continue;
    }
    if (dynamic_cast<WitchTable*>(o)) continue;
    if (editSignPrefab.empty() || !world().HasResource(editSignPrefab)) continue;
    GameObject* sign = world().Instantiate(editSignPrefab, layer, false);
    sign->SetName(o->gameObject()->name());  // one sign per object: "Scene/Signs/Wall_M"
    o->AddEditSign(sign);
  }
}

void UpgradeManager::SetShowUpgradeIcon(bool value) {
  _show = value;
  if (GameObject* layer = upgradeTf.get()) layer->SetActive(value);
  if (GameObject* area = magicArea.get()) area->SetActive(!value);
}

void UpgradeManager::ToggleShowUpgradeIcon() {
  SetShowUpgradeIcon(!_show);
  // Before Init has set gm, the click goes through the global sound manager instead.
  if (SoundManager* s = gm ? gm->sound : SoundManager::Ins) s->PlaySFX("click", false, 1);
}

void UpgradeManager::SaveData() {
  if (Caldron* c = caldron.get()) c->SaveData();
}

Door* UpgradeManager::RandomDoor() {
  // Drops references whose door is gone, so that the draw below picks among existing doors only.
  std::erase_if(doors, [](const Ref<Door>& d) { return !d; });
  // An integer draw over an empty list has nothing to return.
  if (doors.empty()) return nullptr;
  return doors[static_cast<size_t>(world().random().Range(0, static_cast<int>(doors.size())))].get();
}
