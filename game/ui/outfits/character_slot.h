#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CharacterPanel;

// One outfit piece in the outfit shop: its picture, its price, and whether it
// is not owned yet, owned, or worn. The button always answers; the state only
// changes what shows.
class CharacterSlot : public engine::Component {
 public:
  // Values of `status`.
  static constexpr int kLocked = 0;    // not owned: the price shows
  static constexpr int kUnLocked = 1;  // owned, not worn
  static constexpr int kUsed = 2;      // worn: the use sign shows

  int price = 0;  // coins
  int index = 0;  // the piece's number in its part
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> useSign;
  engine::Ref<engine::GameObject> priceBar;
  engine::Ref<CharacterPanel> panel;
  int status = kLocked;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // The picture and the price, shown in format "N0".
  void SetSlot(const std::string& sprite, int coins);
  // Bound to the slot's button.
  void SelectSlot();

  void Locked();
  void UnLocked();
  void Used();

 private:
  void Mark(int s, bool priceShown, bool useShown);
};
