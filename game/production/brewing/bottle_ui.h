#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/ui/popups/anchored_popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class BottleCrate;
class LanguageSelector;

// The bottle crate's popup: one more bottle for a price that grows with the
// bottles owned, or a refill of every owned bottle at 4 coins a bottle. The
// cauldron refills through it when a brew finds no bottle.
class BottleUI : public AnchoredPopup {
 public:
  static constexpr int kFillPricePerBottle = 4;
  static constexpr int kMaxBottles = 36;

  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<BottleCrate> bottle;
  engine::Ref<engine::Button> fillButton;
  engine::Ref<LanguageSelector> fillText;
  engine::Ref<engine::Text> bottlePriceText;
  engine::Ref<engine::Text> fillPriceText;
  engine::Ref<engine::GameObject> noti;
  int bottlePrice = 0;
  int fillPrice = 0;

  // 150 at 10 bottles, 3900 at 35.
  static int BottlePrice(int owned) { return 150 * owned - 1350; }

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Show();
  void BuyUpgradeBottle();
  // Charges the refill (no balance check: the balance may go below zero) and refills.
  void FillBottles();
  // The refill a brew with no bottle asks for.
  void AutoFillBottles();
  void EnableFillButton();
  void CheckText();

 private:
  BottleCrate* Crate();
  // Bottles the crate can still take.
  bool CanAddBottle(int owned);
  void Refill();
};
