/*
 * Builds looks through the base class; addedDoor keeps a later look change from listing the door
 * twice and skewing RandomDoor's draw.
 */
#include "game/production/room/door.h"

#include "game/production/room/upgrade_manager.h"

void Door::Visit(engine::FieldVisitor& v) {
  UpgradeObject::Visit(v);
  v.Field("standingArea", standingArea);
  v.Field("addedDoor", addedDoor);
}

bool Door::LoadObject(bool fx, bool sfx) {
  bool built = UpgradeObject::LoadObject(fx, sfx);
  if (built && !addedDoor && upgradeManager) {
    addedDoor = true;
    upgradeManager->doors.push_back(this);
  }
  return built;
}
