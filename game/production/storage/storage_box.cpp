/*
 * Runs the herb storage panel on top of AStorage: opening and closing, labels, sold count, full
 * badge and added slots. The save record holds the counts and the slots, and the panel mirrors
 * them. _show records whether the panel is open and decides whether the free-slot line is
 * rewritten.
 */
#include "game/production/storage/storage_box.h"

#include "engine/text/number_format.h"
#include "game/core/data/database.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/production/storage/storage_slot.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/text/language_selector.h"

using namespace engine;


void StorageBox::Visit(FieldVisitor& v) {
  AStorage::Visit(v);
  v.Field("box", box);
  v.Field("noti", noti);
  v.Field("soldText", soldText);
  v.Field("amountText", amountText);
  v.Field("titleText", titleText);
  v.Field("freeText", freeText);
  v.Field("_show", _show);
}

void StorageBox::Methods(MethodTable& m) {
  // Only an explicit false closes the panel; an argument that is not a boolean opens it.
  m.AddWithArg("Show", [this](const Json& a) { Show(!a.is_boolean() || a.get<bool>()); });
  m.Add("Open", [this] { Show(true); });
  m.Add("Close", [this] { Show(false); });
}

void StorageBox::Awake() { gameObject()->SetActive(false); }

std::string StorageBox::Message(const char* key) const {
  if (!db || !save) return "";
  return db->Message(key, save->lang);
}

void StorageBox::Init() {
  AStorage::Init();
  if (Text* t = amountText.get()) t->text = FormatN0(save ? save->data.itemSold : 0);
  CheckSlotFull();
}

void StorageBox::AddItem(const std::string& itemName, int num) { AStorage::AddItem(itemName, num); }

void StorageBox::CheckSlotFull() {
  AStorage::CheckSlotFull();
  if (GameObject* n = noti.get()) n->SetActive(_hasSlotFull);
}

void StorageBox::UpdateFreeSlots() {
  // Skipped while closed. Show calls this again on opening, so the line catches up then.
  if (!_show) return;
  if (LanguageSelector* f = freeText.get()) f->SetText(Message("StorageFree") + " " + std::to_string(NumFreeSlot()));
}

void StorageBox::Show(bool value) {
  if (value == _show) return;
  // Set before UpdateFreeSlots runs below, which would otherwise return without writing.
  _show = value;
  AStorage::Show(value);
  if (!value) {
    gameObject()->SetActive(false);
    return;
  }
  if (LanguageSelector* s = soldText.get()) s->SetText(Message("StorageSold"));
  if (LanguageSelector* t = titleText.get()) t->SetText(Message("StorageTitle"));
  PopInBox(gameObject(), box.get());
  UpdateFreeSlots();
}

void StorageBox::AddItemSold() {
  if (!save) CacheRefs();
  if (!save) return;
  save->data.itemSold += 1;
  if (Text* t = amountText.get()) t->text = FormatN0(save->data.itemSold);
}

void StorageBox::AddStorageSlot(int num) {
  if (num <= 0) return;
  CacheRefs();
  if (!save) return;
  for (int i = 0; i < num; ++i) {
    // The record entry comes first because MakeSlot takes its index: with 10 entries the new one
    // is index 10. Its count of 1, not 0, makes StorageSlot::AddData skip the pop-in meant for
    // slots emptied by use.
    save->data.storage.emplace_back("", 1);
    MakeSlot(static_cast<int>(save->data.storage.size()) - 1);
  }
  Layout();
  UpdateFreeSlots();
}
