#pragma once
#include <vector>

#include "engine/scene/game_object.h"
#include "game/ui/popups/anchored_popup.h"

namespace engine {
class Button;
class Text;
class BoxCollider2D;
}  // namespace engine

// The storage barrels' popup: buys the next barrel, which stands in the
// store from then on and adds five slots to the herb storage.
class BarrelUI : public AnchoredPopup {
 public:
  static constexpr int kSlotsPerBarrel = 5;

  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::GameObject> noti;
  engine::Ref<engine::BoxCollider2D> boxCollider2D;  // the barrels' tap area
  std::vector<int> prices;                           // entry k: price of the barrel bought at level k
  std::vector<engine::Ref<engine::GameObject>> barrels;  // in buying order
  int price = 0;
  bool fullUpgrade = false;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show();
  void BuyUpgradeBarrel();
  void CheckAvailableBuy();

 private:
  // Barrels bought, as far as the price list goes.
  int Level();
  void SetTapArea(bool on);
};
