#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/data/data_assets.h"

class AStorage;
class GameManager;
class Database;
struct ItemSlotData;

// One slot view of the herb storage, bound to one slot of the save record.
// A slot is empty, reserved (herbs on their way), or filled. The record holds
// only herbs that have arrived; reservations live here.
class StorageSlot : public engine::Component {
 public:
  // Template data.
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> imagefly;
  engine::Ref<engine::GameObject> full;
  engine::Ref<engine::Text> numTxt;
  int maxSlotValue = 10;

  std::string itemName;     // herb held; "" when empty
  ItemType type = ItemType::None;
  AStorage* storage = nullptr;
  std::string tmpItemName;  // herb reserved or held; "" when neither
  int tmpItemNumber = 0;    // herbs held plus herbs on their way
  int price = 999;          // sort key
  GameManager* gm = nullptr;
  Database* db = nullptr;
  const ItemData* itemData = nullptr;
  engine::TweenHandle tw;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // Binds the view to record slot `index` of the save record.
  void Load(int index);
  void AddData(const ItemData& item, int num);
  void UpdateAmount();
  // Takes `num` herbs out (-1 all); the last one empties the slot.
  void RemoveNum(int num);
  // Books room for one herb of `name` on its way here.
  void Reserve(const std::string& name);
  // A booked herb has arrived.
  void Landed();
  // Tap: one herb onto a free display table.
  void OnSelect();

  // The record slot; a default slot when the record no longer has it.
  ItemSlotData& data();
  int dataIndex() const { return index_; }
  int num();
  int inFlight() const { return pending_; }

 private:
  void CreateItemToTable();
  void MoveToShop();
  void ShowHerb(bool on);

  int index_ = -1;
  int pending_ = 0;  // reserved herbs still on their way
};
