#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GameManager;
class SoundManager;
class UpgradeManager;
struct ItemData;
struct UpgradeData;

// A piece of the store whose look the player buys and changes: ceiling,
// walls, floors, door, counter, cauldron, display tables, the witch's table.
// The record under the object's own name in the save record's look records
// says which look is shown; loading builds that look's template under
// `objectTf`, optionally with a short build effect.
class UpgradeObject : public engine::Component {
 public:
  // Scene data.
  std::string itemDataName;               // the look list this object uses
  engine::Ref<engine::GameObject> objectTf;  // parent of the look; the object itself when unset
  engine::Vec2 offset{};                  // where the edit sign floats, relative to the object
  std::string buildFX;                    // template placed on a build with effect; removes itself

  UpgradeManager* upgradeManager = nullptr;  // set by UpgradeManager::Init
  GameManager* gm = nullptr;
  SoundManager* sound = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Builds the look the record names; true when one is built. With `fx` the
  // look pops in with a twist (and "buff" with `sfx`).
  virtual bool LoadObject(bool fx, bool sfx);
  // Attaches the object's edit sign once; a second sign is ignored.
  void AddEditSign(engine::GameObject* sign);
  // Opens the look chooser for this object (a tap on its edit sign).
  void ShowItemList();
  // Shows or hides this object's own sign (showing only once a look is built).
  void ShowUpgradeIcon(bool val);

  engine::GameObject* editSign() const { return editSign_.get(); }
  engine::GameObject* obj() const { return obj_.get(); }
  bool Available() const { return _available; }
  bool locked() const { return _locked; }

  // The object's look record, added as (-1, -1) when missing; null without a save manager.
  UpgradeData* Record();
  // The look of the record's `currentIndex`; null when none or out of the list.
  const ItemData* CurrentLook();

 protected:
  engine::GameObject* LookParent();
  // A new instance of the look's template under the look parent; null (logged) on failure.
  engine::GameObject* MakeLook(const ItemData& look);
  // Scale up by 1.1, twist, and ease back to `restScale`; then `done`.
  void PlayBuildFX(engine::GameObject* look, engine::Vec3 restScale, std::function<void()> done);
  void PlaySound(const char* name);
  void DestroyLook(engine::GameObject* look);
  virtual void ShowFXCompleted();
  void HideBlocker();

  engine::Ref<engine::GameObject> obj_;
  engine::Ref<engine::GameObject> editSign_;
  bool _locked = true;
  bool _available = false;
};
