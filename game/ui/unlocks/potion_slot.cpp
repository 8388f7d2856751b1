/*
 * Fills one recipe entry with two herb pictures, a potion picture and a price, and forwards taps
 * to the owning PotionBox.
 */
#include "game/ui/unlocks/potion_slot.h"

#include "engine/ui/image.h"
#include "game/ui/unlocks/potion_box.h"

using namespace engine;

void PotionSlot::Visit(FieldVisitor& v) {
  VisitSlot(v);
  v.Field("herb1", herb1);
  v.Field("herb2", herb2);
  v.Field("image", image);
  v.Field("potionName", potionName);
}

void PotionSlot::Methods(MethodTable& m) { m.Add("SelectSlot", [this] { SelectSlot(); }); }

void PotionSlot::SetPotion(const std::string& herb1Name, const std::string& herb2Name, const std::string& potion,
                           int value) {
  // Each picture is looked up by item name; a name the database does not know leaves that image's
  // sprite as it was.
  ShowPicture(herb1.get(), herb1Name);
  ShowPicture(herb2.get(), herb2Name);
  ShowPicture(image.get(), potion);
  potionName = potion;  // what the reveal shows when it is bought
  SetPrice(value);
}

void PotionSlot::SelectSlot() {
  if (potionBox) potionBox->SelectSlot(this);
}
