/*
 * Keeps the list of customers in the store, the kinds free to come in, and the timers that bring
 * in the next customer and the next demon. Init rebuilds the saved customers first and arms both
 * timers last; each timer's callback then arms its own successor. AttractCustomer takes a kind out
 * of customer_available when it makes a customer, and RemoveCustomer gives the kind back, so
 * arrivals draw from kinds not already inside. SaveData writes the people in the store to the same
 * record list that Init reads.
 */
#include "game/store/customers/customer_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/production/room/door.h"
#include "game/production/room/upgrade_manager.h"
#include "game/store/customers/customer.h"
#include "game/store/owl/attract_customer_ui.h"

using namespace engine;

namespace {
bool Contains(const std::vector<int32_t>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }
}  // namespace

void CustomerManager::Visit(FieldVisitor& v) {
  v.Field("customerPrefab", customerPrefab);
  v.Field("devilPrefab", devilPrefab);
  v.Field("customerUI", customerUI);
  v.Field("min1", min1);
  v.Field("max1", max1);
  v.Field("min2", min2);
  v.Field("max2", max2);
  v.Field("attracting", attracting);
  v.Field("numCustomer", numCustomer_);
  v.Field("maxCustomer", maxCustomer_);
  v.Field("customers", customers_);
  v.Field("customer_available", customer_available);
}

void CustomerManager::Start() {
  if (!save) save = SaveManager::Ins;
  if (!gm) gm = GameManager::Ins;
}

// False for every kind while customerSprites is empty, so Init calls LoadKinds before it checks
// any. It also keeps the index that CreateCustomer uses within the list.
bool CustomerManager::KnownKind(int kind) const {
  return kind >= 0 && kind < static_cast<int>(customerSprites.size());
}

bool CustomerManager::Introduced(int kind) const { return save && Contains(save->data.visibleCustomer, kind); }

void CustomerManager::LoadKinds() {
  if (!gm) gm = GameManager::Ins;
  if (customerSprites.empty() && gm && gm->db && gm->db->ok()) customerSprites = gm->db->catalogue().customers;
}

void CustomerManager::Init() {
  if (!save) save = SaveManager::Ins;
  if (!gm) gm = GameManager::Ins;
  if (!save) return;
  LoadKinds();

  customer_available.clear();
  for (int32_t kind : save->data.unlockedCustomer) {
    // A record can name kinds this build does not have; those never come in.
    if (KnownKind(kind) && !Contains(customer_available, kind)) customer_available.push_back(kind);
  }

  for (const PersonSaveData& person : save->data.customers) {
    int kind = person.index;
    if (!KnownKind(kind)) {
      LogWarning("customers: the record names kind " + std::to_string(kind) + ", which does not exist");
      continue;
    }
    // This kind is already inside, so the arrival timer must not draw it again.
    std::erase(customer_available, kind);
    Customer* cust = CreateCustomer(kind);
    if (!cust) continue;
    Vec2 at{person.position.x, person.position.y};
    // Set at once as well, because the calls below run before the delayed placing 0.25 s later.
    cust->transform().SetPosition({at.x, at.y, 0});
    cust->SetPositionDelay(at);
    if (!Introduced(kind)) cust->NewCharacter();
    // The item is made last, so an item that fails the sale check is never put into the hand.
    bool carrying = !person.pickedItem.empty() && CouldHaveBeenOnSale(person.pickedItem) &&
                    cust->StartPickItem(person.pickedItem);
    // The saved status is matched to what the hand really holds. Status 1 with no item becomes -1
    // and ends in Decision; status -1 with an item becomes 0 and ends in GoToCheckOut. Leaving
    // stays as it is, with or without an item.
    int status = person.status;
    // Paying needs an item in the hand; carrying one means heading to pay.
    if (!carrying && (status == Customer::kToCounter || status == Customer::kWaitingToPay)) status = Customer::kBrowsing;
    if (carrying && status != Customer::kToCounter && status != Customer::kWaitingToPay && status != Customer::kLeaving)
      status = Customer::kToCounter;
    switch (status) {
      case Customer::kLeaving: cust->GoOut(); break;
      case Customer::kWaitingToPay: cust->PayForItem(); break;
      case Customer::kToCounter: cust->GoToCheckOut(); break;
      default: cust->Decision(); break;
    }
  }

  // Resumes a saved boost; without its timer no boost can run (or end).
  AttractCustomerUI* boost = customerUI.get();
  // This must come before the next line: it clamps the saved time, so a negative or non-finite
  // value reads as 0 there. `attracting` in turn must be set before the two timers below, which
  // pick their range by it.
  if (boost) boost->Init();
  attracting = boost && save->data.attractTime > 0;
  CheckCustomer();
  CheckDevil();
}

bool CustomerManager::CouldHaveBeenOnSale(const std::string& item) const {
  // Tables get herbs from the storage and potions from the cauldron, which
  // brews only the recipes unlocked; any other potion was never on sale.
  const ItemData* data = gm && gm->db && gm->db->ok() ? gm->db->Item(item) : nullptr;
  if (!data || data->type != ItemType::Potion) return true;  // the factory decides on the rest
  Caldron* caldron = gm->caldron.get();
  if (!caldron || caldron->BrewsUnlocked(item)) return true;
  LogWarning("customers: a customer carried \"" + item + "\", which no unlocked recipe brews; it is not restored");
  return false;
}

// Returns null on failure with the list and the count unchanged; the caller has to deal with the
// kind it took from customer_available. `kind` must have passed KnownKind.
Customer* CustomerManager::CreateCustomer(int kind) {
  GameObject* obj = nullptr;
  try {
    obj = world().Instantiate(customerPrefab, gameObject(), false);
  } catch (const AssetError& e) {
    LogError(std::string("customers: ") + e.what());
    return nullptr;
  }
  Customer* cust = obj->GetComponent<Customer>();
  if (!cust) {
    LogError("customers: the template \"" + customerPrefab + "\" has no Customer");
    world().Destroy(obj);
    return nullptr;
  }
  const CustomerInfo& info = customerSprites[static_cast<size_t>(kind)];
  cust->Init(kind, info.Sprite, info.male);
  // The list and the count grow together here and shrink together in RemoveCustomer.
  customers_.emplace_back(cust);
  ++numCustomer_;
  return cust;
}

void CustomerManager::CheckCustomer() {
  // Killing the old timer keeps a single arrival pending. The boost calls this when it starts and
  // when it ends, so the new range applies at once instead of after the old delay. The timer runs
  // on unscaled time.
  tw.Kill();
  float delay = attracting ? world().random().Range(min2, max2) : world().random().Range(min1, max1);
  tw = Tweens(world()).DelayedCall(delay, [this] { AttractCustomer(); }, true, this);
}

void CustomerManager::AttractCustomer() {
  // Armed before the checks, so an arrival that is refused below does not end the chain of
  // arrivals.
  CheckCustomer();
  if (customer_available.empty() || numCustomer_ >= maxCustomer_) return;
  UpgradeManager* rooms = gm ? gm->upgrade.get() : nullptr;
  Door* door = rooms ? rooms->RandomDoor() : nullptr;
  if (!door) return;  // no way in yet
  int i = world().random().Range(0, static_cast<int>(customer_available.size()));
  int kind = customer_available[static_cast<size_t>(i)];
  customer_available.erase(customer_available.begin() + i);
  Customer* cust = CreateCustomer(kind);
  if (!cust) {
    // The kind was already taken off the list; without this it could not be drawn again after a
    // failed creation.
    customer_available.push_back(kind);
    return;
  }
  if (!Introduced(kind)) cust->NewCharacter();
  Vec3 at = door->transform().position();
  cust->transform().SetPosition({at.x, at.y, 0});
  cust->SetPositionDelay({at.x, at.y});
  cust->FirstCome();
}

void CustomerManager::RemoveCustomer(Customer* customer) {
  auto it = std::find_if(customers_.begin(), customers_.end(), [&](const Ref<Customer>& r) { return r.get() == customer; });
  // Only a customer of this store leaves it, and only once.
  if (it == customers_.end()) return;
  customers_.erase(it);
  if (!Contains(customer_available, customer->index)) customer_available.push_back(customer->index);
  --numCustomer_;
}

// With the default times a demon is due after 12 to 12.75 s (6 * 2 to 8.5 * 1.5), or 4.5 to 5 s
// during a boost. Starting a boost re-arms only the arrival timer, so a demon already pending
// keeps its old delay.
void CustomerManager::CheckDevil() {
  tw2.Kill();
  float delay = attracting ? world().random().Range(min2 * 2.5f, max2 * 2.0f)
                           : world().random().Range(min1 * 2.0f, max1 * 1.5f);
  tw2 = Tweens(world()).DelayedCall(delay, [this] { AddDevil(); }, true, this);
}

void CustomerManager::AddDevil() {
  // Re-armed even when no demon can come, so demons begin to appear once isWand is true.
  CheckDevil();
  if (!gm || !gm->isWand || devilPrefab.empty() || !world().HasResource(devilPrefab)) return;
  world().Instantiate(devilPrefab, gameObject(), false);
}

void CustomerManager::CheckNewCustomer() {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  ::SaveData& data = save->data;
  int n = ++data.numUpgrade;
  auto kinds = static_cast<int>(customerSprites.size());
  auto& unlocked = data.unlockedCustomer;
  if (static_cast<int>(unlocked.size()) >= kinds) return;
  int u = static_cast<int>(unlocked.size());
  // Kinds earned by n looks, less those unlocked. With n = 24 and two unlocked, k = 3 - 2 = 1 and
  // kind 2 is added. A record that is behind catches up several kinds in one call; one that is
  // ahead gives a negative k and adds nothing.
  int k = static_cast<int>(std::floor(n * 0.125)) - u;
  for (; k > 0 && static_cast<int>(unlocked.size()) < kinds; --k, ++u) {
    unlocked.push_back(u);
    if (!Contains(customer_available, u)) customer_available.push_back(u);
  }
}

void CustomerManager::SaveData() {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  auto& out = save->data.customers;
  out.clear();
  for (const Ref<Customer>& r : customers_) {
    Customer* cust = r.get();
    if (!cust) continue;
    PersonSaveData person(cust->index, cust->PickedItemName(), cust->Status());
    Vec2 at = cust->Position();
    person.position = {at.x, at.y};
    out.push_back(std::move(person));
  }
}
