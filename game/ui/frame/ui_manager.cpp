/*
 * Starts the linked boxes, bars and dialogs in a fixed order and passes affordability checks on to
 * the parts that show them. The potion list and the barrel popup have to be started before the
 * coin bar, because MoneyBar::Init calls back into CheckAvailableBuy. Later coin changes come back
 * here the same way, through AddMoney. A link left empty is skipped, so a screen that lacks one of
 * the boxes still starts.
 */
#include "game/ui/frame/ui_manager.h"

#include "game/store/wand/wand_button.h"

#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/production/garden/fertilizer_ui.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/storage/barrel_ui.h"
#include "game/production/storage/storage_box.h"
#include "game/store/owl/attract_customer_ui.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/unlocks/herb_box.h"
#include "game/ui/unlocks/potion_box.h"
#include "game/ui/looks/item_box.h"
#include "game/ui/looks/table_box.h"
#include "game/ui/collection/customer_box.h"
#include "game/ui/outfits/character_box.h"

using namespace engine;

void UIManager::Visit(FieldVisitor& v) {
  v.Field("block", block);
  v.Field("storageButton", storageButton);
  v.Field("money", money);
  v.Field("gem", gem);
  v.Field("itemBox", itemBox);
  v.Field("storageBox", storageBox);
  v.Field("herbBox", herbBox);
  v.Field("potionBox", potionBox);
  v.Field("barrel", barrel);
  v.Field("fertilizer", fertilizer);
  v.Field("attractCustomer", attractCustomer);
  v.Field("confirmBox", confirmBox);
  v.Field("alertBox", alertBox);
  v.Field("tableBox", tableBox);
  v.Field("itemFX", itemFX);
  v.Field("characterBox", characterBox);
  v.Field("customer", customer);
  v.Field("wandButton", wandButton);
}

void UIManager::Init() {
  gm = GameManager::Ins;
  // Input has to be open at start; ItemBox::ApplyChoice switches the blocker on while a look is
  // being built.
  if (GameObject* b = block.get()) b->SetActive(false);
  if (StorageBox* s = storageBox.get()) s->Init();
  if (HerbBox* h = herbBox.get()) h->Init();
  if (PotionBox* p = potionBox.get()) p->Init();
  if (BarrelUI* b = barrel.get()) b->Init();
  // The lists and the barrel popup are ready, so the badges come out right at start.
  if (money) money->Init();
  // GemBar::Init only writes its label; no badge check follows from it.
  if (gem) gem->Init();
  if (confirmBox) confirmBox->Init();
  if (alertBox) alertBox->Init();
  if (tableBox) tableBox->Init();
  // Before the witch is dressed: the shop adds the outfit parts the record lacks.
  if (CharacterBox* c = characterBox.get()) c->Init();
  if (CustomerBox* c = customer.get()) c->Init();
  if (WandButton* w = wandButton.get()) w->SetON(false);  // wand mode is off at every start
}

void UIManager::CheckAvailableBuy() {
  if (PotionBox* p = potionBox.get()) p->CheckAvailableBuy();
  if (BarrelUI* b = barrel.get()) b->CheckAvailableBuy();
  // Reads GameManager::Ins afresh instead of the pointer stored by Init, so a check does not
  // depend on Init having got that far.
  if (GameManager* g = GameManager::Ins)
    if (PlantManager* p = g->plant.get()) p->CheckAvailableBuy();
}
