#pragma once
#include "game/production/room/upgrade_object.h"
#include "game/store/tables/i_table.h"

class PotionTableManager;
class ItemSell;
struct ItemSlotData;

// A display table: a room object with looks that holds one item for sale
// once a look is built on it. Its slot in the save record keeps the item's
// name from the moment the item is sent until a customer takes it.
class PotionTable : public UpgradeObject, public ITable {
 public:
  // Scene data.
  engine::Ref<engine::GameObject> place;         // where an item stands on the table top
  engine::Ref<engine::GameObject> bottleShadow;  // drawn under a standing item
  engine::Ref<engine::GameObject> nav;           // blocks walking while a look is built
  engine::Ref<engine::GameObject> shadow;        // the table's floor shadow

  PotionTableManager* manager = nullptr;
  int index = -1;     // position in the manager's tables
  bool booked = false;
  bool hasTable = false;

  void Visit(engine::FieldVisitor& v) override;

  ItemSell* GetItem() const override;
  void SetItem(ItemSell* item) override;
  void SetItemToTable() override;
  engine::Component* AsComponent() override { return this; }

  bool LoadObject(bool fx, bool sfx) override;
  // The plain look change, without registering, rescanning or touching the shadow.
  bool LoadObjectOnly(bool fx) { return UpgradeObject::LoadObject(fx, false); }
  // Makes `item` this table's item, saved as standing here from now on, and
  // flies it to the table top; it is seated when it lands.
  void SendItem(ItemSell* item);
  // A customer took the item.
  void PickedItem();

  // This table's entry of the save record's table slots; null before the manager's Init.
  ItemSlotData* data() const;
  // Holds an item that has landed, which a customer may take.
  bool HasLandedItem() const;

 private:
  engine::Ref<ItemSell> _item;
};
