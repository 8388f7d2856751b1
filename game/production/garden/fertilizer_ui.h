#pragma once
#include <string>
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

// The fertilizer popup: sells a bed's next fertilizer level, which shortens
// the growth steps of later sowings. Opened from the bed's fertilizer spot.
class FertilizerUI : public AnchoredPopup {
 public:
  static constexpr int kMaxLevel = 10;

  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<LanguageSelector> growthText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> lvText;
  engine::Ref<PlantHerb> plant;  // bed shown; none while hidden
  std::string fxPrefab;          // made where the popup stood after a purchase
  int price = 0;
  // Price of fertilizer level n at index n.
  std::vector<int> prices{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // The price of level `level`; 0 past the list.
  int LevelPrice(int level) const;

  void Show(engine::Vec2 pos);
  void Upgrade();
  void Hide() override;
};
