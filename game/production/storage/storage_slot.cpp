/*
 * Shows one slot of the saved herb storage and lets a tap send a herb to a display table. Counts
 * of herbs that have arrived live in the save record, reached through data(), while pending_
 * counts herbs still flying in. tmpItemName and tmpItemNumber combine the two for booking. Load
 * binds the view to a record index before the other methods can change that record. A tap goes
 * through OnSelect, which creates the herb, then takes it out of the record.
 */
#include "game/production/storage/storage_slot.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/storage/a_storage.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"

using namespace engine;

namespace {
void SetShown(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
template <class T>
void SetShown(const Ref<T>& c, bool on) {
  if (T* t = c.get()) t->gameObject()->SetActive(on);
}
}  // namespace

void StorageSlot::Visit(FieldVisitor& v) {
  v.Field("image", image);
  v.Field("imagefly", imagefly);
  v.Field("full", full);
  v.Field("numTxt", numTxt);
  v.Field("maxSlotValue", maxSlotValue);
  v.Field("itemName", itemName);
  v.Field("itemType", type);  // "type" names the component in scene data
  v.Field("tmpItemName", tmpItemName);
  v.Field("tmpItemNumber", tmpItemNumber);
  v.Field("price", price);
  v.Field("inFlight", pending_);
}

void StorageSlot::Methods(MethodTable& m) { m.Add("OnSelect", [this] { OnSelect(); }); }

ItemSlotData& StorageSlot::data() {
  static ItemSlotData none;
  if (SaveManager::Ins && index_ >= 0 && static_cast<size_t>(index_) < SaveManager::Ins->data.storage.size())
    return SaveManager::Ins->data.storage[static_cast<size_t>(index_)];
  // The fallback is shared by all slots and reset on each such call, so anything written to it is
  // lost rather than leaking into another slot.
  none = ItemSlotData("", 0);
  return none;
}

int StorageSlot::num() { return data().num; }

void StorageSlot::ShowHerb(bool on) {
  SetShown(image, on);
  SetShown(numTxt, on);
}

void StorageSlot::Load(int index) {
  index_ = index;
  if (!gm) gm = GameManager::Ins;
  if (!db && gm) db = gm->db;
  ItemSlotData& d = data();
  itemData = !d.name.empty() && db ? db->Item(d.name) : nullptr;
  if (itemData) {
    if (Image* i = image.get()) i->sprite = itemData->image;
    if (Image* i = imagefly.get()) i->sprite = itemData->image;
    itemName = tmpItemName = itemData->name;
    price = itemData->price;
    type = itemData->type;
    ShowHerb(true);
    tmpItemNumber = d.num;
    UpdateAmount();
  } else {
    // A name the catalogue does not know (a record from another build) is an empty slot.
    if (!d.name.empty()) d = ItemSlotData("", 0);
    ShowHerb(false);
    SetShown(full.get(), false);
  }
  SetShown(imagefly, false);
}

void StorageSlot::UpdateAmount() {
  if (Text* t = numTxt.get()) t->text = "x" + std::to_string(data().num);
  SetShown(full.get(), data().num >= maxSlotValue);
}

// Sets the slot to hold n herbs of this item; n is the new total, not an increment.
void StorageSlot::AddData(const ItemData& item, int n) {
  itemData = &item;
  if (Image* i = image.get()) i->sprite = item.image;
  if (Image* i = imagefly.get()) i->sprite = item.image;
  itemName = tmpItemName = item.name;
  price = item.price;
  ItemSlotData& d = data();
  d.name = item.name;
  type = item.type;
  if (d.num == 0) {
    // A slot emptied by use pops its picture in; a never-used one just fills.
    if (Image* i = image.get()) {
      GameObject* pic = i->gameObject();
      pic->transform().SetLocalScale({0, 0, 1});
      pic->SetActive(true);
      TweenScale(pic, 1.0f, 0.35f).SetEase(Ease::OutBack);
    }
  }
  // With maxSlotValue at 10, n of 7 gives 7 and -1 gives 10.
  d.num = n == -1 ? maxSlotValue : n;
  // Herbs still on their way keep their booked room.
  tmpItemNumber = d.num + pending_;
  UpdateAmount();
  SetShown(imagefly, false);
  ShowHerb(true);
}

void StorageSlot::RemoveNum(int n) {
  ItemSlotData& d = data();
  if (n == -1) n = d.num;
  int old = d.num;
  d.num = old - n;
  // With 3 held and 2 flying, taking out all 3 leaves 2 here, and the slot keeps its booked name
  // below.
  tmpItemNumber = d.num + pending_;
  UpdateAmount();
  // Only the step from full to not full matters to the badge: with a maximum of 10, going from 10
  // to 9 reports, from 9 to 8 does not.
  if (old >= maxSlotValue && d.num < maxSlotValue && storage) storage->CheckSlotFull();
  if (d.num <= 0) {
    d.num = 0;
    d.name = "";
    if (Image* i = image.get()) i->sprite.clear();
    ShowHerb(false);
    itemName.clear();
    // A slot emptied while herbs fly to it stays booked for them.
    if (pending_ == 0) tmpItemName.clear();
    itemData = nullptr;
    price = 999;
    type = ItemType::None;
  }
  // Comes last, so the owner counts free slots after this one has settled; StorageBox rewrites its
  // free-slot line in response.
  if (storage) storage->SlotsChanged();
}

void StorageSlot::Reserve(const std::string& name) {
  tmpItemName = name;
  // The record's own count stays as it is until the herb arrives.
  tmpItemNumber += 1;
  pending_ += 1;
}

void StorageSlot::Landed() {
  // tmpItemNumber is left alone because the herb only changes from flying to held. Call this
  // before AddData: with 3 held and 1 flying, Landed then AddData with 4 gives 4, while the
  // reverse order would leave 5.
  if (pending_ > 0) pending_ -= 1;
}

void StorageSlot::OnSelect() {
  // The tween handle blocks a second tap during the flight; MoveToShop resets it when the picture
  // has risen.
  if (tw || itemName.empty()) return;
  if (!gm) gm = GameManager::Ins;
  PotionTableManager* tables = gm ? gm->potionTables.get() : nullptr;
  if (!tables || !tables->AnyFreeTable()) return;
  if (data().num == 1) ShowHerb(false);
  if (Image* fly = imagefly.get()) {
    GameObject* f = fly->gameObject();
    if (auto* r = f->GetComponent<RectTransform>()) r->anchoredPosition = {0, 18};
    f->transform().SetLocalPosition({0, 18, 0});
    f->SetActive(true);
    tw = TweenLocalMoveY(f, 18 + 150.0f, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { MoveToShop(); });
  }
  // Must run before RemoveNum, which clears itemName when the last herb goes, and CreateItem needs
  // that name.
  CreateItemToTable();
  RemoveNum(1);
  if (gm->sound) gm->sound->PlaySFX("pop1", false, 1);
}

void StorageSlot::CreateItemToTable() {
  ObjectManager* factory = gm ? gm->objects : nullptr;
  PotionTableManager* tables = gm ? gm->potionTables.get() : nullptr;
  if (!factory || !tables) return;
  ItemSell* herb = factory->CreateItem(itemName, factory->gameObject());
  if (!herb) return;
  herb->SortOrder(1);
  herb->HideShadow();
  // From the slot picture's place on the screen into the world.
  GameObject* pic = image ? image->gameObject() : gameObject();
  // The herb's own position is the fallback when the picture has no UI node or there is no main
  // camera.
  Vec3 at = herb->transform().position();
  if (const UiNode* node = world().Service<UiSystem>().NodeOf(pic))
    if (Camera* cam = Camera::main(world())) {
      Vec2 s = node->toScreen.Apply({0, 0});
      Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
      at = {w.x, w.y, 0};
    }
  herb->transform().SetPosition(at);
  PotionTable* table = tables->GetFreeTable();
  if (!table) return;
  table->SendItem(herb);
}

void StorageSlot::MoveToShop() {
  SetShown(imagefly, false);
  tw.Reset();
}
