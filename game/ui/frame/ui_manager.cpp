#include "game/ui/frame/ui_manager.h"

#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/looks/item_box.h"
#include "game/ui/looks/table_box.h"

using namespace engine;

void UIManager::Visit(FieldVisitor& v) {
  v.Field("block", block);
  v.Field("storageButton", storageButton);
  v.Field("money", money);
  v.Field("gem", gem);
  v.Field("itemBox", itemBox);
  v.Field("storageBox", storageBox);
  v.Field("confirmBox", confirmBox);
  v.Field("alertBox", alertBox);
  v.Field("tableBox", tableBox);
  v.Field("itemFX", itemFX);
}

void UIManager::Init() {
  gm = GameManager::Ins;
  if (GameObject* b = block.get()) b->SetActive(false);
  if (money) money->Init();
  if (gem) gem->Init();
  if (StorageBox* s = storageBox.get()) s->Init();
  if (confirmBox) confirmBox->Init();
  if (alertBox) alertBox->Init();
  if (tableBox) tableBox->Init();
}

void UIManager::CheckAvailableBuy() {
  // The recipe badge, the barrel badge and the garden's fertilizer marks
  // refresh here once those panels are part of the canvas.
}
