#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One entry of an unlock list, sold strictly in list order: Locked (price
// and lock shown, not tappable), PreLocked (the one entry on sale next) or
// Unlocked (owned: no price, the button switched off).
class UnlockSlot : public engine::Component {
 public:
  enum Status { kLocked = 0, kPreLocked = 1, kUnlocked = 2 };

  int price = 0;
  int index = 0;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> lockSign;
  engine::Ref<engine::GameObject> priceBar;
  engine::Ref<engine::GameObject> useSign;  // shown on an owned entry, when the slot has one
  engine::Ref<engine::Button> button;
  int status = kLocked;

  void Locked();
  void PreLocked();
  void Unlocked();

 protected:
  void VisitSlot(engine::FieldVisitor& v);
  // The price, stored and shown "N0".
  void SetPrice(int value);
  // The picture of the item `name` from the game's data into `target`.
  static void ShowPicture(engine::Image* target, const std::string& name);
};
