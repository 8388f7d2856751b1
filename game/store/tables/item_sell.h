#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/core/data/data_assets.h"

class ITable;

// A potion or herb standing on the store floor: made from its item's template,
// it flies onto a display table, may pulse while it waits above the cauldron,
// and hides its shadow when carried.
class ItemSell : public engine::Component {
 public:
  engine::Ease easeX = engine::Ease::Linear;
  engine::AnimationCurve easeY;
  float time = 0.7f;
  const ItemData* itemData = nullptr;
  engine::TweenHandle scaleTw;
  engine::TweenHandle moveYTw;
  bool isFX = false;

  void Visit(engine::FieldVisitor& v) override;

  ITable* table() const;
  void SetTable(ITable* t);

  // Flies to a world position along two separately eased axes; `moveEvent` runs on arrival.
  void MoveItemToTable(engine::Vec2 position, std::function<void()> moveEvent);
  // The waiting pulse, at most once in the item's life.
  void ScaleFX();
  void SortOrder(int index);
  void HideShadow();

  // Still on its way to a table: not yet something a customer can take.
  bool IsFlying() const { return flying_; }
  // Stops the flight (its arrival callback never runs) and the pulse: the
  // item is being taken or removed, and no tween may pull it back.
  void KillTweens();

 private:
  engine::Ref<engine::Component> table_;
  engine::TweenHandle flightX_, flightY_;
  bool flying_ = false;
};
