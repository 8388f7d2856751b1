/*
 * Shows one outfit piece and passes its button tap to the owning page, which decides what the tap
 * means. The page fills the slot with SetSlot and then chooses its state; the three state methods
 * all go through Mark, so the status and the visible signs change together.
 */
#include "game/ui/outfits/character_slot.h"

#include "engine/platform/environment.h"
#include "engine/scene/world.h"
#include "engine/text/number_format.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/ui/outfits/character_panel.h"

using namespace engine;

void CharacterSlot::Visit(FieldVisitor& v) {
  v.Field("price", price);
  v.Field("index", index);
  v.Field("image", image);
  v.Field("priceText", priceText);
  v.Field("useSign", useSign);
  v.Field("priceBar", priceBar);
  v.Field("panel", panel);
  v.Field("status", status);
}

void CharacterSlot::Methods(MethodTable& m) { m.Add("SelectSlot", [this] { SelectSlot(); }); }

// The number is kept in `price` for the purchase check, and the label is display only. Its
// separators follow the device's locale, not the language chosen in the game: 1500 reads "1,500"
// on a US English device.
void CharacterSlot::SetSlot(const std::string& sprite, int coins) {
  price = coins;
  if (Image* pic = image.get()) pic->sprite = sprite;
  NumberCulture culture = NumberCulture::ForLocale(world().Service<Environment>().deviceLocale());
  if (Text* t = priceText.get()) t->text = FormatN0(price, culture);
}

void CharacterSlot::SelectSlot() {
  if (CharacterPanel* p = panel.get()) p->SelectSlot(this);
}

void CharacterSlot::Mark(int s, bool priceShown, bool useShown) {
  status = s;
  if (GameObject* g = priceBar.get()) g->SetActive(priceShown);
  if (GameObject* g = useSign.get()) g->SetActive(useShown);
}

void CharacterSlot::Locked() { Mark(kLocked, true, false); }
void CharacterSlot::UnLocked() { Mark(kUnLocked, false, false); }
void CharacterSlot::Used() { Mark(kUsed, false, true); }
