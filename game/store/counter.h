#pragma once
#include "engine/core/math.h"
#include "game/core/interact_object.h"
#include "game/production/room/upgrade_object.h"

class Witch;

// The sales counter: a room object with looks where customers stand to pay.
// It draws each paying customer's standing place, turns a payment into the
// rising coin label, the coins and the sold count, and a tap on it sends the
// witch to stand behind it.
class Counter : public UpgradeObject, public InteractObject {
 public:
  // Scene data. x: width and y: height of the rectangle where customers stand;
  // z: the rectangle centre's vertical offset from the counter.
  engine::Vec3 standingArea{};
  engine::Ref<engine::GameObject> coinTf;  // parent of the payments' coin labels

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void OnTap() override { CheckCoins(); }

  // A uniform point of the standing area, one per arriving customer.
  engine::Vec2 GetPosition();
  // A customer paid `price` coins standing at `pos`: coin label, balance, sold count.
  void ShowCoinFX(int price, engine::Vec2 pos);
  // The tap: sends the witch behind the counter unless she already stands there.
  void CheckCoins();
  // The witch arrived: the same as a tap, which then finds her here.
  void Interact() override { CheckCoins(); }

  Witch* selectedWitch() const;

 private:
  engine::Ref<Witch> selectedWitch_;
};
