#pragma once
#include "game/production/room/upgrade_object.h"

// The witch's own work table: it has looks but no edit sign, and a tap on it
// does nothing.
class WitchTable : public UpgradeObject {
 public:
  void Methods(engine::MethodTable& m) override;
  void OnTap() override { Command(); }
  void Command() {}
};
