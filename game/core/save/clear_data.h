#pragma once
#include "engine/scene/component.h"

// The script of the restart scene "_clear": removes the persistent roots of
// the game and loads "Main" again, so start-up runs anew on the save file as
// it now stands (after a cloud restore replaced it).
class ClearData : public engine::Component {
 public:
  void Start() override;
};
