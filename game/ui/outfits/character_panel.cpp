/*
 * Builds one page of outfit slots from the catalogue and the save record, then runs the sequence
 * of tapping, asking, paying and wearing on them. Init has to run first, since it fetches the
 * managers, the piece list and the ownership list that the later steps rely on. A tap enters
 * through SelectSlot, which wears or takes off a piece directly, or opens the purchase question
 * whose answer calls BuyItem. A change of the worn piece goes to the slot's status, usedSlot,
 * selectedSlot and the save record, and after that CheckWitchOutfit hands the new number to the
 * witch.
 */
#include "game/ui/outfits/character_panel.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/store/witch/witch.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/outfits/character_slot.h"

using namespace engine;

void CharacterPanel::Visit(FieldVisitor& v) {
  v.Field("panelName", panelName);
  v.Field("charSlotPrefab", charSlotPrefab);
  v.Field("list", list);
  v.Field("unwearable", unwearable);
  v.Field("startPrice", startPrice);
  v.Field("multiplyPrice", multiplyPrice);
  v.Field("slots", slots);
  v.Field("currentSlot", currentSlot);
  v.Field("usedSlot", usedSlot);
  v.Field("witch", witch);
  v.Field("selectedSlot", selectedSlot);
  v.Field("subPriceAt", subPriceAt);
}

// The price rises in steps of `every` pieces. With start 100, multiply 50 and every 9, pieces 0 to
// 8 cost 100, pieces 9 to 17 cost 150 and piece 18 costs 200.
int CharacterPanel::GeneratedPrice(int i, int start, int multiply, int every) {
  if (every < 1) every = 1;  // the catalogue refuses these; a hand-made panel must not divide by zero
  return start + static_cast<int>(std::floor(static_cast<double>(i) / every)) * multiply;
}

// Overwrites the prices taken from the catalogue. Slots built earlier keep the number SetSlot gave
// them.
void CharacterPanel::GeneratePrices() {
  for (size_t i = 0; i < charPrices.size(); ++i)
    charPrices[i].price = GeneratedPrice(static_cast<int>(i), startPrice, multiplyPrice, subPriceAt);
}

void CharacterPanel::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  if (!gm || !save) return;
  if (gm->witches) witch = gm->witches->middleWitch;
  // Without a usable database or an entry for this part, charPrices stays as it was; if it is
  // empty, the page ends up with no slots.
  if (gm->db && gm->db->ok()) {
    if (const OutfitPartData* part = gm->db->catalogue().FindOutfitPart(panelName)) {
      unwearable = part->unwearable;
      charPrices = part->charPrices;
      startPrice = part->startPrice;
      multiplyPrice = part->multiplyPrice;
      subPriceAt = part->subPriceAt;
    } else {
      LogWarning("outfit shop: the catalogue has no part \"" + panelName + "\"");
    }
  }
  const int count = static_cast<int>(charPrices.size());

  // The reference points into the record itself, so the correction below changes the saved value
  // too. With 5 pieces, -1 to 4 are accepted, while 5 or -2 turns into -1. A part with no entry
  // yet gets one holding -1.
  int32_t& chosen = save->data.selectedCharacter.contains(panelName) ? save->data.selectedCharacter.at(panelName)
                                                                     : save->data.selectedCharacter.set(panelName, -1);
  // A record naming a piece the part does not have wears nothing of it, and
  // says so from now on.
  if (chosen < -1 || chosen >= count) {
    LogWarning("outfit shop: \"" + panelName + "\" has no piece " + std::to_string(chosen) + "; none is worn");
    chosen = -1;
  }
  selectedSlot = chosen;

  // The list only grows: new pieces start as not owned, and flags beyond the current piece count
  // are kept. BuyItem later writes through unlockedList straight into this list.
  std::vector<bool>& owned = save->data.unlockedCharacter[panelName];
  if (static_cast<int>(owned.size()) < count) owned.resize(static_cast<size_t>(count), false);
  unlockedList = &owned;

  // Old slots go before new ones are made, so a repeated Init replaces the page's slots and leaves
  // no reference to a destroyed one.
  for (const Ref<CharacterSlot>& s : slots)
    if (CharacterSlot* slot = s.get()) world().Destroy(slot->gameObject());
  slots.clear();
  usedSlot.Reset();
  currentSlot.Reset();
  if (!world().HasResource(charSlotPrefab)) {
    LogError("outfit shop: no slot template \"" + charSlotPrefab + "\"");
    return;
  }
  GameObject* parent = list ? list->gameObject() : gameObject();
  for (int i = 0; i < count; ++i) {
    GameObject* obj = world().Instantiate(charSlotPrefab, parent, false);
    CharacterSlot* slot = obj ? obj->GetComponent<CharacterSlot>() : nullptr;
    if (!slot) continue;
    obj->SetName("Slot" + std::to_string(i));  // the driver taps a slot by its path
    slot->panel.Reset(this);
    slot->index = i;
    const CharPriceData& piece = charPrices[static_cast<size_t>(i)];
    slot->SetSlot(piece.sprite, piece.price);
    // The worn test comes before the ownership test, because a worn piece is normally owned as
    // well and would otherwise show as merely unlocked.
    if (i == selectedSlot) {
      slot->Used();
      usedSlot.Reset(slot);
    } else if (owned[static_cast<size_t>(i)]) {
      slot->UnLocked();
    } else {
      slot->Locked();
    }
    slots.emplace_back(slot);
  }
}

// Keeps selectedSlot and the record in step; a direct write to either one would let them drift
// apart.
void CharacterPanel::WriteSelected(int v) {
  selectedSlot = v;
  if (save) save->data.selectedCharacter.set(panelName, v);
}

// Moves the worn mark to an owned piece. The former slot goes back to unlocked unless it is the
// same slot. The witch is not told here, so the caller follows with CheckWitchOutfit.
void CharacterPanel::Wear(CharacterSlot* slot) {
  if (CharacterSlot* former = usedSlot.get(); former && former != slot) former->UnLocked();
  usedSlot.Reset(slot);
  slot->Used();
  WriteSelected(slot->index);
}

// Acts on the slot's present status. A slot of another page is refused, because its index would
// name a different piece in this part's lists.
void CharacterPanel::SelectSlot(CharacterSlot* slot) {
  if (!slot || slot->panel.get() != this || !save) return;
  UIManager* ui = gm ? gm->ui : nullptr;
  switch (slot->status) {
    case CharacterSlot::kUsed:
      // For a part that cannot be taken off, tapping the worn piece changes nothing that is worn.
      // Otherwise -1 is written before CheckWitchOutfit, which reads selectedSlot.
      if (unwearable) {
        WriteSelected(-1);
        slot->UnLocked();
        usedSlot.Reset();
        CheckWitchOutfit();
      }
      currentSlot.Reset();
      break;
    case CharacterSlot::kUnLocked:
      currentSlot.Reset(slot);
      Wear(slot);
      CheckWitchOutfit();
      PlayUiSound("gem");
      break;
    default: {
      currentSlot.Reset(slot);
      // A price equal to the purse is affordable: with 50 coins a piece for 50 leads to the
      // question, one for 51 to the alert.
      if (save->data.money < slot->price) {
        if (ui && ui->alertBox) ui->alertBox->NotEnoughMoney();
      } else if (ui && ui->confirmBox) {
        // The question is about this piece, whatever is tapped meanwhile.
        Ref<CharacterPanel> self(this);
        // The answer comes later, when the page or the slot may be gone. Both are therefore held
        // as Refs and tested then, not kept as raw pointers.
        Ref<CharacterSlot> chosen(slot);
        ui->confirmBox->BuyItem([self, chosen] {
          if (self) self->BuyItem(chosen);
        });
      }
      break;
    }
  }
}

// Checks everything again at the moment of the answer, since the record may have changed while the
// question was open. A failed check returns before anything is charged or marked.
void CharacterPanel::BuyItem(const Ref<CharacterSlot>& chosen) {
  CharacterSlot* slot = chosen.get();
  if (!slot || slot->panel.get() != this || !unlockedList || !save) return;
  const auto i = static_cast<size_t>(slot->index);
  // Bought meanwhile (or worn): nothing to charge for again.
  if (slot->status != CharacterSlot::kLocked || i >= unlockedList->size() || (*unlockedList)[i]) return;
  UIManager* ui = gm ? gm->ui : nullptr;
  // Coins may have gone since the question opened (the bottle refill spends on its own).
  if (save->data.money < slot->price) {
    if (ui && ui->alertBox) ui->alertBox->NotEnoughMoney();
    return;
  }
  if (CharacterSlot* former = usedSlot.get(); former && former != slot) former->UnLocked();
  // Selection and ownership enter the record together. A second answer for the same piece then
  // stops at the status and ownership checks above.
  WriteSelected(slot->index);
  (*unlockedList)[i] = true;
  usedSlot.Reset(slot);
  slot->Used();
  if (ui && ui->money) ui->money->AddMoney(-slot->price);
  CheckWitchOutfit();
  currentSlot.Reset();
  PlayUiSound("purchase");
}

// Picks the witch's setter by the part's name and passes selectedSlot, including -1 when nothing
// is worn. A page with any other name leaves the witch unchanged.
void CharacterPanel::CheckWitchOutfit() {
  Witch* w = witch.get();
  if (!w) return;
  if (panelName == "Hat") w->SetHat(selectedSlot);
  else if (panelName == "Hair") w->SetHair(selectedSlot);
  else if (panelName == "Glasses") w->SetGlasses(selectedSlot);
  else if (panelName == "Body") w->SetBody(selectedSlot);
  else if (panelName == "Scarf") w->SetScarf(selectedSlot);
  else if (panelName == "Face") w->SetFace(selectedSlot);
  else if (panelName == "Eyes") w->SetEyes(selectedSlot);
}
