#pragma once
#include "game/core/interact_object.h"
#include "game/production/room/upgrade_object.h"

// The counter where customers pay: a room object with looks that the witch
// walks behind.
class Counter : public UpgradeObject, public InteractObject {
 public:
  void Interact() override {}
};
