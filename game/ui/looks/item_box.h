#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

class GameManager;
class SaveManager;
class ItemSlot;
class PotionTableManager;
class UpgradeObject;
struct ItemListData;
struct UpgradeData;

// The look chooser: every look of one room object as a slot. Looks are bought
// strictly in list order, for coins and, where a look has one, gems as well;
// an owned look can be chosen again at no cost. The chosen look is written to
// the object's record at once but built on the object only when the chooser
// closes, and only when it changed. For display tables the table question
// decides whether an owned look goes on this table or on all of them.
class ItemBox : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> box;   // the panel that pops in
  std::string itemSlotPrefab;               // template of one slot
  engine::Ref<engine::RectTransform> list;  // parent of the slots
  engine::Ref<PotionTableManager> potionTables;
  std::vector<engine::Ref<ItemSlot>> slots;  // in look order

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  engine::Ref<UpgradeObject> uObject;  // the room object shown
  int index = -1;                      // the next look to buy
  int usedIndex = -1;                  // the look built on the object
  int changeTableType = 0;             // 0: this table only; 1: every table that owns the look
  engine::Ref<ItemSlot> currentSlot;   // the slot last tapped
  engine::Ref<ItemSlot> usedSlot;
  engine::Ref<ItemSlot> preSlot;
  std::string itemDataName;  // the object's look list
  std::string objectName;    // the object's name, the key of its record

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  // Opens the chooser for `upgradeObject`.
  void Init(UpgradeObject* upgradeObject);
  void Show();
  // Closes the chooser; a look chosen since it opened is built now.
  void Hide();
  void SelectSlot(ItemSlot* slot);

  bool isOpen() const;
  // The object's look record in the save record; null when nothing is shown.
  UpgradeData* uData() const;

 private:
  const ItemListData* LookList() const;
  void Rebuild(const ItemListData& looks);
  void ResetMarks();
  void Mark(ItemSlot* slot);
  void Use(ItemSlot* slot);
  void BuyItem(const engine::Ref<ItemSlot>& slot);
  void ChangedTable(const engine::Ref<ItemSlot>& slot, int type);
  void CancelTable();
  // Builds the chosen look when it differs from the one built; true when it did.
  bool ApplyChoice();
  bool IsTables() const { return itemDataName == "PotionTable"; }
};
