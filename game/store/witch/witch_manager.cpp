/*
 * Dresses the witch in the saved outfit; without a witch, Init does nothing.
 */
#include "game/store/witch/witch_manager.h"

#include "game/store/witch/witch.h"

void WitchManager::Visit(engine::FieldVisitor& v) { v.Field("middleWitch", middleWitch); }

void WitchManager::Init() {
  if (Witch* w = middleWitch.get()) w->LoadOutfit();
}
