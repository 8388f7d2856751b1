/*
 * Switches one list entry between its three states and shows its price and pictures. Each state
 * method sets the status and the visibility of all three signs, so entries can be marked again in
 * a different order, as the herb list does for its other bed.
 */
#include "game/ui/unlocks/unlock_slot.h"

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/ui/text/device_number.h"

using namespace engine;

namespace {
void Show(const Ref<GameObject>& obj, bool on) {
  // Signs are optional: an unset reference is skipped.
  if (GameObject* o = obj.get()) o->SetActive(on);
}
}  // namespace

void UnlockSlot::VisitSlot(FieldVisitor& v) {
  v.Field("price", price);
  v.Field("index", index);
  v.Field("priceText", priceText);
  v.Field("lockSign", lockSign);
  v.Field("priceBar", priceBar);
  v.Field("useSign", useSign);
  v.Field("button", button);
  v.Field("status", status);
}

void UnlockSlot::Locked() {
  status = kLocked;
  Show(priceBar, true);
  Show(lockSign, true);
  Show(useSign, false);
  if (Button* b = button.get()) b->interactable = false;
}

void UnlockSlot::PreLocked() {
  status = kPreLocked;
  Show(priceBar, true);
  Show(lockSign, false);
  Show(useSign, false);
  if (Button* b = button.get()) {
    // Undoes both other states: Locked clears interactable, while Unlocked disables the button
    // itself.
    b->interactable = true;
    b->SetEnabled(true);
  }
}

void UnlockSlot::Unlocked() {
  status = kUnlocked;
  Show(priceBar, false);
  Show(lockSign, false);
  Show(useSign, true);
  if (Button* b = button.get()) b->SetEnabled(false);
}

void UnlockSlot::SetPrice(int value) {
  // The number is kept beside the text because the boxes compare and charge this value.
  price = value;
  if (Text* t = priceText.get()) t->text = DeviceN0(world(), value);
}

void UnlockSlot::ShowPicture(Image* target, const std::string& name) {
  // Does nothing before the game manager and its database exist, so slots have to be filled after
  // that.
  if (!target || !GameManager::Ins || !GameManager::Ins->db) return;
  if (const ItemData* item = GameManager::Ins->db->Item(name)) target->sprite = item->image;
}
