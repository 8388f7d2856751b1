#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/data/data_assets.h"

class GameManager;
class UpgradeObject;
class Door;
class Caldron;
class Counter;

// The registry of the store's room objects, on the object "Scene": it builds
// every recorded look at start-up, gives every object with buyable looks an
// edit sign, shows and hides the layer of signs, holds the look lists and
// the doors that have been built.
class UpgradeManager : public engine::Component {
 public:
  // Scene data.
  std::string spriteMat = "Sprite";  // the looks' normal material
  std::string twistMat = "Twist";    // the material of the build twist
  engine::Ref<engine::GameObject> upgradeTf;  // the edit-sign layer
  std::string editSignPrefab;                 // template of one edit sign
  engine::Ref<Counter> counterM;
  engine::Ref<engine::GameObject> magicArea;  // shown exactly while the sign layer is hidden

  // Look lists by their name; filled from the game's data when empty.
  std::map<std::string, ItemListData, std::less<>> itemDB;
  std::vector<UpgradeObject*> upgradeObjects;  // found at creation, hierarchy order
  std::vector<engine::Ref<Door>> doors;        // built doors, in building order
  engine::Ref<Caldron> caldron;
  GameManager* gm = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  // Start-up: builds every look without effect and attaches the signs.
  void Init();
  void SetShowUpgradeIcon(bool value);
  bool showUpgradeIcon() const { return _show; }
  void ToggleShowUpgradeIcon();
  // Pause save: the cauldron writes its running brew.
  void SaveData();

  const ItemListData* FindList(const std::string& name) const;
  // A door to come in or leave by, drawn uniformly; null while none is built.
  Door* RandomDoor();

 private:
  bool _show = false;
};
