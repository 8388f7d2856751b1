/*
 * Fills one herb entry with its picture and price and passes taps, together with itself, to the
 * owning HerbBox, which decides what they do.
 */
#include "game/ui/unlocks/herb_slot.h"

#include "engine/ui/image.h"
#include "game/ui/unlocks/herb_box.h"

using namespace engine;

void HerbSlot::Visit(FieldVisitor& v) {
  VisitSlot(v);
  v.Field("image", image);
  v.Field("herbName", herbName);
}

void HerbSlot::Methods(MethodTable& m) { m.Add("SelectSlot", [this] { SelectSlot(); }); }

void HerbSlot::SetHerb(const std::string& name, int value) {
  herbName = name;
  ShowPicture(image.get(), name);
  SetPrice(value);
}

void HerbSlot::SelectSlot() {
  if (herbBox) herbBox->SelectSlot(this);
}
