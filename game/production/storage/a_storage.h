#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data/data_assets.h"

class StorageSlot;
class GameManager;
class Database;
class SaveManager;

// The herb storage's slot list and every rule on it: where a harvested herb
// may go, adding and taking herbs, the full flag, and the display order.
class AStorage : public engine::Component {
 public:
  // Scene data.
  std::string slotPrefeb;                  // template of one slot view
  engine::Ref<engine::RectTransform> slots;  // parent of the slot views; child order = display order
  engine::Vec2 cellSize{180, 200};         // grid cell of one slot view
  int columns = 5;

  std::vector<StorageSlot*> tmpSlot;  // every slot view; display order after the first opening
  Database* db = nullptr;
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Visit(engine::FieldVisitor& v) override;

  virtual void Init();
  virtual void AddItem(const std::string& itemName, int num);
  virtual void CheckSlotFull();
  virtual void Show(bool value);
  // A slot's count or herb changed.
  virtual void SlotsChanged() {}

  StorageSlot* GetItemSlotAvailableByName(const std::string& itemName);
  StorageSlot* GetItemByName(const std::string& item);
  int NumFreeSlot() const;
  int NumUsedSlot() const { return static_cast<int>(tmpSlot.size()) - NumFreeSlot(); }
  bool HasSlotFull() const { return _hasSlotFull; }
  bool AllSlotFree() const { return NumFreeSlot() == static_cast<int>(tmpSlot.size()); }
  bool AnyFreeSlot() const;
  int GetNumItemByName(const std::string& itemName) const;
  int GetTotalNumItemByName(const std::string& itemName) const;
  std::vector<StorageSlot*> GetItemListByType(ItemType type) const;
  bool IsSlotFullByName(const std::string& itemName) const;
  void RemoveItemByName(const std::string& itemName, int num);

 protected:
  void CacheRefs();
  StorageSlot* MakeSlot(int recordIndex);
  void SortItems();
  // Places the slot views on the grid in their display order.
  void Layout();

  bool _hasSlotFull = false;
};
