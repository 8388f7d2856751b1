#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/ui/popups/anchored_popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PlantHerb;
class LanguageSelector;

// The garden bed's popup: the next row of plots for a price by row, sowing
// every empty plot (paid when the mole gets there), and the bed's herb list.
// One popup serves both beds and moves to the bed tapped last.
class HerbUI : public AnchoredPopup {
 public:
  static constexpr float kPopupY = -24.0f;  // world height of the popup, above the beds

  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Button> plantButton;
  engine::Ref<LanguageSelector> upgradeText;
  engine::Ref<LanguageSelector> plantText;
  engine::Ref<engine::Text> upgradePriceText;
  engine::Ref<engine::Text> plantPriceText;
  engine::Ref<PlantHerb> plant;          // bed shown; none while hidden
  engine::Ref<PlantHerb> selectedPlant;  // bed shown last
  engine::Ref<engine::GameObject> noti;   // the bed's next herb is affordable
  engine::Ref<engine::GameObject> noti2;  // the next row is affordable
  int plantPrice = 0;
  int upgradePrice = 0;
  // Price of the next row by the bed's current level.
  std::vector<int> prices{0, 100, 100, 400, 1000, 2500, 5000, 12000};

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  // The row on sale for a bed at `level`; 0 when none is left.
  int RowPrice(int level) const;

  void Show(engine::Vec2 pos);
  void Upgrade();
  void Seeding();
  void ShowHerbList();
  void Hide() override;
  void CheckAvailableBuy();
};
