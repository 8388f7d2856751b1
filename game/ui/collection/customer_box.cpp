/*
 * Builds the album from the spawner's customer kinds and the saved list of kinds met, then opens,
 * closes and updates it. Init makes one slot per kind and numbers it by its place in the spawner's
 * sprite list. CheckAvailable later finds a slot by that number, so it relies on Init having run.
 */
#include "game/ui/collection/customer_box.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/ui/collection/customer_slot.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void CustomerBox::Visit(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("customerManager", customerManager);
  v.Field("content", content);
  v.Field("cusPrefab", cusPrefab);
  v.Field("customers", customers);
}

void CustomerBox::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("Hide", [this] { Hide(); });
}

// Without a child named "Box" the album still opens, but no panel pops.
void CustomerBox::Awake() {
  if (GameObject* box = gameObject()->FindChild("Box")) bg.Reset(box);
  gameObject()->SetActive(false);
}

bool CustomerBox::isOpen() const { return gameObject()->activeSelf(); }

std::string CustomerBox::Title(const std::string& lang) {
  if (lang == "TH") return "~ ลูกค้า ~";
  if (lang == "ES") return "~ Clientes ~";
  if (lang == "FR") return "~ Clients ~";
  return "~ Customers ~";
}

void CustomerBox::Init() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  // The old portraits go first, so a second Init rebuilds the album instead of adding to it.
  for (const Ref<CustomerSlot>& s : customers)
    if (CustomerSlot* slot = s.get()) world().Destroy(slot->gameObject());
  customers.clear();
  CustomerManager* spawner = customerManager.get();
  if (!spawner || !save) return;
  spawner->LoadKinds();
  if (!world().HasResource(cusPrefab)) {
    LogError("customer album: no portrait template \"" + cusPrefab + "\"");
    return;
  }
  const std::vector<int32_t>& met = save->data.visibleCustomer;
  GameObject* parent = content ? content->gameObject() : gameObject();
  // With three kinds and `met` holding 0 and 2, Customer0 and Customer2 are unlocked and Customer1
  // is locked.
  for (size_t i = 0; i < spawner->customerSprites.size(); ++i) {
    GameObject* obj = world().Instantiate(cusPrefab, parent, false);
    CustomerSlot* slot = obj ? obj->GetComponent<CustomerSlot>() : nullptr;
    if (!slot) continue;
    obj->SetName("Customer" + std::to_string(i));
    slot->index = static_cast<int>(i);
    slot->SetImage(spawner->customerSprites[i].Sprite);
    // Every portrait is set either way, whatever the template shows.
    if (std::find(met.begin(), met.end(), static_cast<int32_t>(i)) != met.end())
      slot->Unlock();
    else
      slot->Lock();
    customers.emplace_back(slot);
  }
}

void CustomerBox::Show() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  // Set on each opening, so a language changed since the last one takes effect here.
  if (LanguageSelector* t = text.get()) t->SetText(Title(save ? save->lang : std::string()));
  RectTransform* panel = bg ? bg->GetComponent<RectTransform>() : nullptr;
  PopInBox(gameObject(), panel);
}

void CustomerBox::Hide() { gameObject()->SetActive(false); }

// Compares the slot's own index, not its place in the list; an index without a slot changes
// nothing.
void CustomerBox::CheckAvailable(int index) {
  for (const Ref<CustomerSlot>& s : customers)
    if (CustomerSlot* slot = s.get(); slot && slot->index == index) {
      slot->Unlock();
      return;
    }
}
