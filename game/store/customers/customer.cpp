/*
 * Drives a customer from entering the store to leaving it. Each walk starts in GoToDestination,
 * and Update acts once when it ends: at a table the customer picks an item, at the counter it
 * pays, at a door it is removed, and elsewhere Decision chooses the next move. _status and
 * selectedTable_ tell Update which walk has ended. Timers cover the pauses between walks. Init and
 * a position should come before FirstCome, which starts the first walk.
 */
#include "game/store/customers/customer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/data_assets.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/room/door.h"
#include "game/production/room/upgrade_manager.h"
#include "game/store/counter.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/ui/collection/customer_box.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

namespace {
// Where a wanderer may head: the store floor.
constexpr float kFloorMinX = -7, kFloorMaxX = 7, kFloorMinY = -3.2f, kFloorMaxY = 4.5f;
// A carried item sorts just behind its holder's body, so the hand covers it
// and whoever stands in front of the holder covers both.
constexpr float kHeldItemBehind = 0.05f;
}  // namespace

void Customer::Visit(FieldVisitor& v) {
  v.Field("moveSpeed", moveSpeed);
  v.Field("body", body);
  v.Field("sprite", sprite);
  v.Field("anim", anim);
  v.Field("itemTrf", itemTrf);
  v.Field("shadow", shadow);
  v.Field("animations", animations);
  v.Field("male", male);
  v.Field("index", index);
  v.Field("_status", _status);
  v.Field("c", c);
  v.Field("selectedTable", selectedTable_);
  v.Field("pickedItem", pickedItem_);
  v.Field("counter", counter_);
  v.Field("_new", _new);
  v.Field("image", image);
  v.Field("placed", placed_);
}

void Customer::Awake() {
  ai = GetComponent<NavAgent>();
  // Until it is placed the customer shows no picture and no shadow.
  if (SpriteRenderer* s = sprite.get()) s->sprite.clear();
  if (GameObject* s = shadow.get()) s->SetActive(false);
}

void Customer::Start() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
}

void Customer::Init(int kind, const std::string& picture, bool isMale) {
  // Start makes the same lookups; both fill only null pointers, so either may run first.
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  index = kind;
  image = picture;
  male = isMale;
}

ItemSell* Customer::pickedItem() const { return pickedItem_.get(); }
PotionTable* Customer::selectedTable() const { return selectedTable_.get(); }
Counter* Customer::counter() const { return counter_.get(); }

std::string Customer::PickedItemName() const {
  ItemSell* item = pickedItem_.get();
  return item && item->itemData ? item->itemData->name : std::string();
}

Vec2 Customer::Position() const {
  if (ai) return ai->position();
  Vec3 p = transform().position();
  return {p.x, p.y};
}

void Customer::SetPosition(Vec2 p) {
  if (ai)
    ai->SetPosition(p);
  else
    transform().SetPosition({p.x, p.y, 0});
}

// The picture and shadow that Awake removed come back only when this delay ends, so the customer
// is not seen at its old place.
void Customer::SetPositionDelay(Vec2 p) {
  positionDelay = {p.x, p.y, 0};
  Tweens(world()).DelayedCall(0.25f, [this] { onDelayPosition(); }, false, this);
}

void Customer::onDelayPosition() {
  transform().SetPosition(positionDelay);
  SetPosition({positionDelay.x, positionDelay.y});
  if (SpriteRenderer* s = sprite.get()) s->sprite = image;
  if (GameObject* s = shadow.get()) s->SetActive(true);
  placed_ = true;
}

void Customer::Play(size_t clip) {
  // A clip number beyond the list plays nothing and leaves animState as it was. Clip 0 goes with
  // standing and clip 1 with walking.
  if (Animator* a = anim.get(); a && clip < animations.size()) animState = a->Play(animations[clip]);
}

bool Customer::Chance(int outOf) { return world().random().Range(0, outOf) == 0; }

void Customer::GoToDestination(Vec2 p) {
  // A pause still running would call Decision in the middle of the walk and change its goal.
  pause_.Kill();
  if (ai) {
    ai->destination = p;
    ai->maxSpeed = world().random().Range(moveSpeed.x, moveSpeed.y);
    ai->canMove = true;
    // The search is synchronous and clears the old path's end, so the next
    // frame cannot take where the customer stands for the new arrival.
    ai->SearchPath();
  }
  Play(1);
}

void Customer::RandomDestination() {
  Random& r = world().random();
  float x = r.Range(kFloorMinX, kFloorMaxX);
  float y = r.Range(kFloorMinY, kFloorMaxY);
  GoToDestination({x, y});
}

bool Customer::GoToTable() {
  PotionTableManager* tables = gm ? gm->potionTables.get() : nullptr;
  PotionTable* t = tables ? tables->GetItemTable() : nullptr;  // booked for this customer
  if (!t) return false;
  // This reference is what marks the walk as one to a table; no status value does.
  selectedTable_.Reset(t);
  Vec3 p = t->transform().position();
  GoToDestination({p.x, p.y});
  return true;
}

void Customer::FirstCome() {
  if (!GoToTable()) RandomDestination();
}

void Customer::Update() {
  if (ai) ai->updateRotation = false;
  transform().SetRotation(0);
  // canMove doubles as the sign that a walk is under way. Clearing it just below makes each
  // arrival count once, and GoToDestination sets it again.
  if (!ai || !ai->canMove || ai->pathPending() || !ai->hasPath() || !ai->reachedEndOfPath()) return;
  ai->canMove = false;

  // Tested ahead of the status, since a customer heading for a table would otherwise be taken for
  // a wanderer.
  if (selectedTable_.IsSet()) {
    PickPotion();
    if (Chance(2)) RandomVoice();
    return;
  }
  if (_status == kLeaving) {
    if (gm)
      if (CustomerManager* m = gm->customers.get()) m->RemoveCustomer(this);
    world().Destroy(gameObject());  // the carried item goes with it
    return;
  }
  if (_status != kToCounter) {
    if (Chance(3)) RandomVoice();
    Decision();
    return;
  }
  // At the counter: a new kind is introduced once the player could see it.
  if (GameObject* marker = _new.get(); marker && sprite && sprite->isVisible()) {
    world().Destroy(marker);
    _new.Reset();
    if (save) {
      auto& seen = save->data.visibleCustomer;
      // Several customers can share a kind; the search keeps one entry per kind and tells the
      // album only the first time.
      if (std::find(seen.begin(), seen.end(), index) == seen.end()) {
        seen.push_back(index);
        if (gm && gm->ui)
          if (CustomerBox* album = gm->ui->customer.get()) album->CheckAvailable(index);
      }
    }
  }
  PayForItem();
}

void Customer::PickPotion() {
  PotionTable* table = selectedTable_.get();
  // Cleared before any new walk starts, or the next arrival would be handled as a table visit. The
  // local pointer still serves the rest of this method.
  selectedTable_.Reset();
  ItemSell* item = table ? table->GetItem() : nullptr;
  if (!item) {
    // The table lost its item on the way (or the table is gone): look again.
    if (table) table->booked = false;
    Decision();
    return;
  }
  StartPickItem(item);
  table->PickedItem();
  // Has to follow StartPickItem, which sets counter_; without a counter GoToCheckOut sends the
  // customer straight out.
  GoToCheckOut();
}

void Customer::StartPickItem(ItemSell* item) {
  if (!item) return;
  // A tween still running on the item would go on moving it after it is placed in the hand.
  item->KillTweens();
  pickedItem_.Reset(item);
  GameObject* hand = itemTrf ? itemTrf.get() : gameObject();
  item->transform().SetParent(hand, false);
  item->transform().SetLocalPosition({0, 0, 0});
  item->transform().SetLocalScale({1, 1, 1});
  item->HideShadow();
  item->SortOrder(0);
  if (auto* r = item->GetComponent<SpriteRenderer>()) {
    float body = sprite ? sprite->transform().position().y : transform().position().y;
    // Cancels the hand's height so that the item sorts by the body. With the body at y 2.0 and the
    // hand at 2.5 the offset is -0.45, which puts the item at 2.05, just behind the body.
    r->sortingOffsetY = body - hand->transform().position().y + kHeldItemBehind;
  }
  ItemType type = item->itemData ? item->itemData->type : ItemType::None;
  // Other item types do not set counter_; if it is still unset, the customer leaves without
  // paying.
  if (type == ItemType::Herb || type == ItemType::Potion)
    if (UpgradeManager* u = gm ? gm->upgrade.get() : nullptr) counter_.Reset(u->counterM.get());
}

// Puts a newly created item straight into the hand, with no table involved. Returns false when
// there is no factory or it creates nothing, and the customer is then unchanged.
bool Customer::StartPickItem(const std::string& itemName) {
  ObjectManager* factory = gm ? gm->objects : nullptr;
  ItemSell* item = factory ? factory->CreateItem(itemName, itemTrf ? itemTrf.get() : gameObject()) : nullptr;
  if (!item) return false;
  StartPickItem(item);
  return true;
}

void Customer::GoToCheckOut() {
  _status = kToCounter;
  Counter* at = counter_.get();
  if (!at) {
    // Nowhere to pay (a store without its counter): the customer leaves.
    GoOut();
    return;
  }
  GoToDestination(at->GetPosition());
}

void Customer::Decision() {
  if (GoToTable()) return;
  // Counts searches that found no table: at c of 3 the customer stays and looks again later, at 4
  // this one makes 5 and it leaves. A successful search returns before the count.
  if (++c >= 5) {
    GoOut();
    return;
  }
  if (world().random().Range(0, 3) != 0) {
    RandomDestination();
    return;
  }
  Play(0);
  pause_.Kill();
  // After standing for one to three seconds it decides again, and that search counts towards the
  // limit too.
  pause_ = Tweens(world()).DelayedCall(world().random().Range(1.0f, 3.0f), [this] { Decision(); }, true, this);
}

void Customer::PayForItem() {
  // canMove was cleared on arrival, so Update does nothing during the wait; the timer, not a walk,
  // leads on to Paid.
  _status = kWaitingToPay;
  Play(0);
  tw.Kill();
  tw = Tweens(world()).DelayedCall(world().random().Range(0.5f, 1.0f), [this] { Paid(); }, true, this);
}

void Customer::Paid() {
  tw.Kill();
  ItemSell* item = pickedItem_.get();
  // Without a counter, an item or its data nothing is credited, but the customer still leaves.
  if (Counter* at = counter_.get(); at && item && item->itemData) at->ShowCoinFX(item->itemData->price, Position());
  GoOut();  // the item leaves in the hand
}

void Customer::GoOut() {
  // Set before the walk starts, so that the arrival at the door makes Update remove the customer.
  _status = kLeaving;
  UpgradeManager* u = gm ? gm->upgrade.get() : nullptr;
  Door* door = u ? u->RandomDoor() : nullptr;
  if (!door) {
    // With no door built there is no way out: the customer leaves where it stands.
    if (gm)
      if (CustomerManager* m = gm->customers.get()) m->RemoveCustomer(this);
    world().Destroy(gameObject());
    return;
  }
  Vec3 d = door->transform().position();
  // Spreads leaving customers across the doorway: a door at x 3 gives goals from 2.5 to 3.5.
  GoToDestination({d.x - 0.5f + world().random().Range(0.0f, 1.0f), d.y});
}

void Customer::NewCharacter() {
  // One marker at a time; if the resource is missing, neither marker nor sound appears.
  if (_new || !world().HasResource("new")) return;
  _new.Reset(world().Instantiate("new", body ? body.get() : gameObject(), false));
  if (SoundManager* s = gm ? gm->sound : SoundManager::Ins) s->PlaySFX("noti", false, 1);
}

void Customer::RandomVoice() {
  // The singleton is used only when gm is null. A gm without a sound manager means silence.
  if (SoundManager* s = gm ? gm->sound : SoundManager::Ins) s->PlayVoice(male);
}
