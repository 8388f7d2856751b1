#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GameManager;
class SaveManager;
class UpgradeObject;
struct ItemListData;
struct UpgradeData;

// The sign over a room object with buyable looks, in the edit-sign layer. A
// badge says the object's next look is affordable; once every look is bought
// the sign turns into its full sign. A tap opens the object's look chooser.
class EditSign : public engine::Component {
 public:
  engine::Ref<UpgradeObject> upgradeObject;
  engine::Ref<engine::GameObject> noti;  // the badge
  std::string fullSign;                  // the sign's sprite once every look is bought
  int itemCount = 0;
  bool full = false;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void OnEnable() override { CheckAvailableBuy(); }
  void OnTap() override { ShowEdit(); }

  void SetSign(UpgradeObject* _upgradeObject);
  void CheckAvailableBuy();
  void ShowEdit();

  UpgradeData* uData() const;
  const ItemListData* itemList() const { return itemList_; }

 private:
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  const ItemListData* itemList_ = nullptr;
};
