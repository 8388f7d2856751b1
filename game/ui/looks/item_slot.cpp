/*
 * Presents one look in one of four states and passes its tap on to the chooser. Setup fills in
 * picture and prices, then ItemBox calls Locked, PreLocked, Unlocked or Used, and each goes
 * through Mark to switch the visible parts. The slot decides nothing about buying; ItemBox reads
 * the status back when the tap arrives.
 */
#include "game/ui/looks/item_slot.h"

#include "engine/platform/environment.h"
#include "engine/scene/world.h"
#include "engine/text/number_format.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/looks/item_box.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

namespace {
void SetShown(const Ref<GameObject>& obj, bool shown) {
  if (GameObject* g = obj.get()) g->SetActive(shown);
}
}  // namespace

void ItemSlot::Visit(FieldVisitor& v) {
  v.Field("price", price);
  v.Field("gemPrice", gemPrice);
  v.Field("index", index);
  v.Field("image", image);
  v.Field("priceText", priceText);
  v.Field("gemText", gemText);
  v.Field("useSign", useSign);
  v.Field("useBtn", useBtn);
  v.Field("lockSign", lockSign);
  v.Field("priceBar", priceBar);
  v.Field("gemSign", gemSign);
  v.Field("button", button);
  v.Field("useText", useText);
  v.Field("itemBox", itemBox);
  v.Field("status", status);
}

void ItemSlot::Methods(MethodTable& m) { m.Add("SelectSlot", [this] { SelectSlot(); }); }

void ItemSlot::Setup(ItemBox* box, int i, const std::string& sprite, int coins, int gems) {
  itemBox.Reset(box);
  index = i;
  price = coins;
  gemPrice = gems;
  if (Image* pic = image.get()) pic->sprite = sprite;
  // Digit grouping follows the device's locale, so 1500 may read 1,500 or 1.500.
  NumberCulture culture = NumberCulture::ForLocale(world().Service<Environment>().deviceLocale());
  if (Text* t = priceText.get()) t->text = FormatN0(price, culture);
  if (Text* t = gemText.get()) t->text = FormatN0(gemPrice, culture);
}

void ItemSlot::SelectSlot() {
  if (ItemBox* box = itemBox.get()) box->SelectSlot(this);
}

void ItemSlot::Mark(int s, bool prices, bool lock, bool inUse, bool usable) {
  status = s;
  SetShown(priceBar, prices);
  // Setup has to set gemPrice before a state is chosen; at 0 the gem part stays hidden even while
  // the coin price shows.
  SetShown(gemSign, prices && gemPrice > 0);
  SetShown(lockSign, lock);
  SetShown(useSign, inUse);
  SetShown(useBtn, usable);
}

void ItemSlot::Locked() {
  Mark(kLocked, true, true, false, false);
  if (Button* b = button.get()) b->interactable = false;
}

void ItemSlot::PreLocked() {
  Mark(kPreLocked, true, false, false, false);
  EnableButton();
}

void ItemSlot::Unlocked() {
  Mark(kUnlocked, false, false, false, true);
  if (LanguageSelector* label = useText.get()) label->SetText(LocalMessage("Use"));
  EnableButton();
}

// The look in use cannot be chosen again, so its button stays disabled until another state calls
// EnableButton.
void ItemSlot::Used() {
  Mark(kUsed, false, false, true, false);
  if (Button* b = button.get()) b->SetEnabled(false);
}

// Undoes both ways of blocking, since Locked clears interactable while Used disables the button
// itself. A slot re-marked for another object may come from either state.
void ItemSlot::EnableButton() {
  if (Button* b = button.get()) {
    b->interactable = true;
    b->SetEnabled(true);
  }
}
