#pragma once
#include "game/core/interact_object.h"
#include "game/production/room/upgrade_object.h"

// The cauldron: a room object with looks (and no edit sign) that the witch
// walks to and works at.
class Caldron : public UpgradeObject, public InteractObject {
 public:
  // Start-up, from the room-object manager.
  void Init() {}
  // Sends a waiting potion to a table while the witch stands here.
  void CheckIsWitchAtCauldron() {}
  // Pause save.
  void SaveData() {}
  void Interact() override {}
};
