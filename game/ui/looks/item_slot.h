#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class ItemBox;
class LanguageSelector;

// One look of the look chooser: its picture, its prices, and what the player
// can do with it now (nothing yet, buy it next, use it, or it is in use).
class ItemSlot : public engine::Component {
 public:
  // Values of `status`.
  static constexpr int kLocked = 0;     // beyond the next look to buy
  static constexpr int kPreLocked = 1;  // the next look to buy
  static constexpr int kUnlocked = 2;   // owned, not chosen
  static constexpr int kUsed = 3;       // the chosen look

  int price = 0;     // coins
  int gemPrice = 0;  // gems; 0 for none
  int index = 0;     // position in the look list
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::GameObject> useSign;
  engine::Ref<engine::GameObject> useBtn;
  engine::Ref<engine::GameObject> lockSign;
  engine::Ref<engine::GameObject> priceBar;
  engine::Ref<engine::GameObject> gemSign;
  engine::Ref<engine::Button> button;
  engine::Ref<LanguageSelector> useText;
  engine::Ref<ItemBox> itemBox;
  int status = kLocked;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // Fills the slot with look `i`: picture and both prices in format "N0".
  void Setup(ItemBox* box, int i, const std::string& sprite, int coins, int gems);
  // Bound to the slot's button.
  void SelectSlot();

  void Locked();
  void PreLocked();
  void Unlocked();
  void Used();

 private:
  // The state and which parts show in it.
  void Mark(int s, bool prices, bool lock, bool inUse, bool usable);
  void EnableButton();
};
