#pragma once
#include <vector>

#include "game/production/room/upgrade_object.h"

// A wall, floor, back floor or the ceiling. A new look is laid over the old
// one, which stays visible (its "lights" already off) until the new look's
// build effect ends, so the room never shows a hole.
class WallFloorObject : public UpgradeObject {
 public:
  // The look shown and, while a build effect runs, the ones it replaces, oldest first.
  std::vector<engine::Ref<engine::GameObject>> objects;

  void Visit(engine::FieldVisitor& v) override;
  bool LoadObject(bool fx, bool sfx) override;

 private:
  // Removes every instance older than `landed` once its effect has ended.
  void BuildDone(engine::GameObject* landed);
};
