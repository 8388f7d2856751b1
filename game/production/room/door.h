#pragma once
#include "game/production/room/upgrade_object.h"

// A door of the store. Once a look is built on it, it joins the manager's
// list of doors, through which customers and demons come and go; it is never
// taken off that list again.
class Door : public UpgradeObject {
 public:
  engine::Vec3 standingArea{};  // design aid only: a box of width x, height y, raised by z
  bool addedDoor = false;

  void Visit(engine::FieldVisitor& v) override;
  bool LoadObject(bool fx, bool sfx) override;
};
