#pragma once
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/production/storage/a_storage.h"

class LanguageSelector;

// The storage panel on the screen canvas: the slots, the sold counter, the
// number of free slots, and the badge that some slot is full.
class StorageBox : public AStorage {
 public:
  engine::Ref<engine::RectTransform> box;
  engine::Ref<engine::GameObject> noti;
  engine::Ref<LanguageSelector> soldText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<LanguageSelector> titleText;
  engine::Ref<LanguageSelector> freeText;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init() override;
  void AddItem(const std::string& itemName, int num) override;
  void CheckSlotFull() override;
  void Show(bool value) override;
  void SlotsChanged() override { UpdateFreeSlots(); }
  void AddItemSold();
  void AddStorageSlot(int num);
  bool isShown() const { return _show; }
  // Rewrites the free-slot line.
  void UpdateFreeSlots();

 private:
  std::string Message(const char* key) const;
  bool _show = false;
};
