/*
 * Turns an object's look record into a template instance and keeps track of it in obj_. LoadObject
 * runs the chain: it removes the old look, lets CurrentLook resolve record and list, has MakeLook
 * create the instance, and with an effect leaves the last step to ShowFXCompleted. The list is
 * found through upgradeManager, so that pointer must be set before any load. _available tells
 * whether the last load succeeded, while _locked is cleared by the first success and not set again
 * here.
 */
#include "game/production/room/upgrade_object.h"

#include "engine/core/log.h"
#include "engine/nav/nav_grid.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sprites/twist_sprite_controller.h"
#include "game/production/room/edit_sign.h"
#include "game/production/room/upgrade_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/looks/item_box.h"

using namespace engine;

void UpgradeObject::Visit(FieldVisitor& v) {
  v.Field("itemDataName", itemDataName);
  v.Field("objectTf", objectTf);
  v.Field("offset", offset);
  v.Field("buildFX", buildFX);
  v.Field("_locked", _locked);
  v.Field("_available", _available);
}

void UpgradeObject::Awake() {
  if (!objectTf.IsSet()) objectTf.Reset(gameObject());
}

void UpgradeObject::Start() {
  gm = GameManager::Ins;
  sound = SoundManager::Ins;
}

// Awake fills an unset objectTf, yet its target may be destroyed later; the object itself then
// serves as parent.
GameObject* UpgradeObject::LookParent() {
  GameObject* p = objectTf.get();
  return p ? p : gameObject();
}

// Even a plain read through CurrentLook comes by here, so asking for a look can add a record to
// the save data.
UpgradeData* UpgradeObject::Record() {
  if (!SaveManager::Ins) return nullptr;
  SaveData& data = SaveManager::Ins->data;
  if (!data.upgradeData) data.upgradeData.emplace();
  UpgradeMap& map = *data.upgradeData;
  if (UpgradeData* r = map.get(gameObject()->name())) return r;
  return &map[gameObject()->name()];  // a new record: (-1, -1)
}

const ItemData* UpgradeObject::CurrentLook() {
  UpgradeData* r = Record();
  // A negative index, as in a new record, means no look is chosen; that is a normal state and logs
  // nothing.
  if (!r || r->currentIndex < 0) return nullptr;
  const ItemListData* list = upgradeManager ? upgradeManager->FindList(itemDataName) : nullptr;
  if (!list) {
    LogWarning(gameObject()->name() + ": no look list \"" + itemDataName + "\"");
    return nullptr;
  }
  // A record from a file can name a look the list no longer has: show none
  // rather than read past the list.
  if (r->currentIndex >= static_cast<int>(list->items.size())) {
    LogWarning(gameObject()->name() + ": look " + std::to_string(r->currentIndex) + " is not in \"" + itemDataName +
               "\"");
    return nullptr;
  }
  return &list->items[static_cast<size_t>(r->currentIndex)];
}

GameObject* UpgradeObject::MakeLook(const ItemData& look) {
  // A template that cannot be created becomes a null result, so one bad look does not end the
  // start-up loop over the other objects.
  try {
    return world().Instantiate(look.obj, LookParent(), false);
  } catch (const AssetError& e) {
    LogError(gameObject()->name() + ": " + e.what());
    return nullptr;
  }
}

void UpgradeObject::DestroyLook(GameObject* look) {
  if (!look) return;
  // Its build tween must not finish on an object that is going away.
  Tweens(world()).KillTweens(look);
  world().Destroy(look);
}

void UpgradeObject::PlaySound(const char* name) {
  if (sound) sound->PlaySFX(name, false, 1);
}

void UpgradeObject::PlayBuildFX(GameObject* look, Vec3 restScale, std::function<void()> done) {
  // The pop starts from the look's current scale: 1.0 becomes 1.1 in x and y, holds for 0.1 s,
  // then shrinks to restScale within 0.05 s.
  Vec3 s = look->transform().localScale();
  look->transform().SetLocalScale({s.x * 1.1f, s.y * 1.1f, s.z});
  look->AddComponent<TwistSpriteController>();
  // The look may hang under another object's transform; the callback must not
  // outlive this component.
  Ref<UpgradeObject> self(this);
  TweenScale(look, restScale, 0.05f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete([self, done = std::move(done)] {
    if (self) done();
  });
}

bool UpgradeObject::LoadObject(bool fx, bool sfx) {
  _available = false;
  // The old look goes before the new one is resolved, so a failed load leaves the object with no
  // look at all.
  DestroyLook(obj_.get());
  obj_.Reset();
  const ItemData* look = CurrentLook();
  if (!look) return false;
  GameObject* inst = MakeLook(*look);
  if (!inst) return false;
  obj_.Reset(inst);
  if (fx) {
    // The template's own scale is read before PlayBuildFX enlarges it, so the tween ends there.
    // The raw this relies on the self check in PlayBuildFX.
    PlayBuildFX(inst, inst->transform().localScale(), [this] { ShowFXCompleted(); });
    if (!buildFX.empty() && world().HasResource(buildFX)) world().Instantiate(buildFX, gameObject(), false);
    if (sfx) PlaySound("buff");
  }
  _available = true;
  _locked = false;
  return true;
}

void UpgradeObject::HideBlocker() {
  // The look chooser blocks input while a look builds.
  if (gm && gm->ui)
    if (GameObject* b = gm->ui->block.get()) b->SetActive(false);
}

// Runs once the tween is over, so the rescan meets the look at its rest scale.
void UpgradeObject::ShowFXCompleted() {
  HideBlocker();
  if (GameObject* look = obj_.get())
    if (look->FindChild("Nav")) world().Service<Navigation>().Rescan();
}

void UpgradeObject::AddEditSign(GameObject* sign) {
  if (!sign || editSign_) return;
  editSign_.Reset(sign);
  if (auto* es = sign->GetComponent<EditSign>()) es->SetSign(this);
  Vec3 p = transform().position();
  // The offset shifts x and y only: an object at (2, 1, 0) with offset (0.5, 1.5) gets its sign at
  // (2.5, 2.5, 0).
  sign->transform().SetPosition({p.x + offset.x, p.y + offset.y, p.z});
}

void UpgradeObject::ShowItemList() {
  // gm is set in Start; a request before that uses the global manager.
  GameManager* g = gm ? gm : GameManager::Ins;
  if (g && g->ui && g->ui->itemBox) g->ui->itemBox->Init(this);
}

void UpgradeObject::ShowUpgradeIcon(bool val) {
  GameObject* sign = editSign_.get();
  if (!sign) return;
  if (!val)
    sign->SetActive(false);
  else if (!_locked)
    sign->SetActive(true);
}
