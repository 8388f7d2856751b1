#include "game/production/room/wall_floor_object.h"

#include <algorithm>

#include "game/core/save/save_data.h"

using namespace engine;

void WallFloorObject::Visit(FieldVisitor& v) {
  UpgradeObject::Visit(v);
  v.Field("objects", objects);
}

bool WallFloorObject::LoadObject(bool fx, bool sfx) {
  const ItemData* look = CurrentLook();
  if (!look) return false;
  std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
  if (!objects.empty())
    if (GameObject* lights = objects.front()->FindChild("lights")) lights->SetActive(false);
  GameObject* inst = MakeLook(*look);
  if (!inst) return false;
  obj_.Reset(inst);
  objects.emplace_back(inst);
  if (fx) {
    Ref<GameObject> landed(inst);
    PlayBuildFX(inst, {1, 1, 1}, [this, landed] { BuildDone(landed.get()); });
    PlaySound("buff");
  } else if (objects.size() > 1) {
    // Without an effect there is nothing to wait for: the new look replaces the old at once.
    BuildDone(inst);
  }
  _locked = false;
  return true;
}

void WallFloorObject::BuildDone(GameObject* landed) {
  // Only instances older than the one whose effect ended go: when two changes
  // overlap, the newer look must not lose the floor under it.
  auto it = std::find_if(objects.begin(), objects.end(), [landed](const Ref<GameObject>& r) { return r.get() == landed; });
  if (it != objects.end()) {
    for (auto old = objects.begin(); old != it; ++old) DestroyLook(old->get());
    objects.erase(objects.begin(), it);
  }
  HideBlocker();
}
