#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

class GameManager;
class MoneyBar;
class GemBar;
class StorageBox;
class ConfirmBox;
class AlertBox;
class ItemFX;
class WandButton;
class HerbBox;
class PotionBox;
class BarrelUI;
class FertilizerUI;
class ItemBox;
class TableBox;
class AttractCustomerUI;
class CharacterBox;
class CustomerBox;

// The hub of the screen canvas on the game root's child "Canvas": links to
// every box, bar and popup, initialised in one fixed order at start-up, and
// the affordability badges refreshed after every coin change.
class UIManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> block;  // full-screen input blocker
  engine::Ref<engine::RectTransform> storageButton;
  engine::Ref<MoneyBar> money;
  engine::Ref<GemBar> gem;
  engine::Ref<ItemBox> itemBox;  // look chooser; fills itself each time a room object opens it
  engine::Ref<StorageBox> storageBox;
  engine::Ref<HerbBox> herbBox;      // herb unlock list
  engine::Ref<PotionBox> potionBox;  // recipe unlock list
  engine::Ref<BarrelUI> barrel;      // storage-barrel popup
  engine::Ref<FertilizerUI> fertilizer;  // garden fertilizer popup
  engine::Ref<AttractCustomerUI> attractCustomer;  // the owl boost's timer; its start-up is the spawner's
  engine::Ref<ConfirmBox> confirmBox;  // yes/no dialog
  engine::Ref<AlertBox> alertBox;      // message dialog with one OK button
  engine::Ref<TableBox> tableBox;      // one-or-all tables question
  engine::Ref<ItemFX> itemFX;          // unlock reveal overlay; hides itself when it starts
  engine::Ref<CharacterBox> characterBox;  // outfit shop
  engine::Ref<CustomerBox> customer;       // customer album
  engine::Ref<WandButton> wandButton;  // wand-mode switch; off at every start

  void Visit(engine::FieldVisitor& v) override;
  void Init();
  void CheckAvailableBuy();

 private:
  GameManager* gm = nullptr;
};
