/*
 * Hands out the store's short-lived objects. The effect methods share two helpers, Take and Give,
 * which spawn from a pool and return to it, and then set up the effect component they find.
 * CreateItem uses no pool: it looks the item up through the game manager's database and
 * instantiates its template. Callers must expect null from each Create method.
 */
#include "game/core/object_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/presentation/effects/water_drop_fx.h"
#include "game/store/tables/item_sell.h"

using namespace engine;

void ObjectManager::Visit(FieldVisitor& v) {
  v.Field("coinFX", coinFX);
  v.Field("gemFX", gemFX);
  v.Field("waterDropFX", waterDropFX);
  v.Field("magicFX", magicFX);
}

// Called from the game manager once the save is loaded. Before that gm is null, so CreateItem
// finds no database and reports the item as missing.
void ObjectManager::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

namespace {
// A pool that is not set gives null rather than a crash, and the Create methods pass that null on.
GameObject* Take(ObjectPool* pool, Vec3 at, GameObject* parent) {
  return pool ? pool->Spawn(at, 0, parent) : nullptr;
}
// Ignores a null pool or object, so the Return methods can be called with the null a failed Create
// gave.
void Give(ObjectPool* pool, GameObject* obj) {
  if (pool && obj) pool->Despawn(obj);
}
}  // namespace

CoinFX* ObjectManager::CreateCoinPaid(Vec2 pos, int price, GameObject* tf) {
  GameObject* g = Take(coinFX.get(), {pos.x, pos.y, 0}, tf);
  CoinFX* fx = g ? g->GetComponent<CoinFX>() : nullptr;
  if (fx) fx->SetCoin(price);
  return fx;
}

void ObjectManager::ReturnCoinPaid(CoinFX* obj) { Give(coinFX.get(), obj ? obj->gameObject() : nullptr); }

GemFX* ObjectManager::CreateGem(Vec2 pos, int price, GameObject* tf) {
  GameObject* g = Take(gemFX.get(), {pos.x, pos.y, 0}, tf);
  GemFX* fx = g ? g->GetComponent<GemFX>() : nullptr;
  if (fx) fx->SetGem(price);
  return fx;
}

void ObjectManager::ReturnGem(GemFX* obj) { Give(gemFX.get(), obj ? obj->gameObject() : nullptr); }

WaterDropFX* ObjectManager::CreateWaterDrop(Vec3 pos, Color color) {
  GameObject* g = Take(waterDropFX.get(), pos, gameObject());
  WaterDropFX* fx = g ? g->GetComponent<WaterDropFX>() : nullptr;
  if (!fx) return nullptr;
  // The callback holds a Ref instead of the raw pointer, so a drop destroyed in the meantime is
  // not handed back. It is set before Play, so it is in place however soon the effect ends.
  fx->onReturn = [this, ref = Ref<WaterDropFX>(fx)] {
    if (WaterDropFX* f = ref.get()) ReturnWaterDrop(f);
  };
  fx->Play(color);
  return fx;
}

void ObjectManager::ReturnWaterDrop(WaterDropFX* obj) { Give(waterDropFX.get(), obj ? obj->gameObject() : nullptr); }

GameObject* ObjectManager::CreateMagic(Vec2 pos) { return Take(magicFX.get(), {pos.x, pos.y, 0}, gameObject()); }

void ObjectManager::ReturnMagic(GameObject* obj) { Give(magicFX.get(), obj); }

ItemSell* ObjectManager::CreateItem(const std::string& itemName, GameObject* parent) {
  Database* db = gm ? gm->db : nullptr;
  const ItemData* item = db ? db->Item(itemName) : nullptr;
  if (!item) {
    LogError("CreateItem: no item \"" + itemName + "\" in the database");
    return nullptr;
  }
  GameObject* obj = nullptr;
  try {
    obj = world().Instantiate(item->obj, parent, false);
  } catch (const AssetError& e) {
    LogError(std::string("CreateItem: ") + e.what());
    return nullptr;
  }
  ItemSell* sell = obj->GetComponent<ItemSell>();
  if (!sell) {
    LogError("CreateItem: the template \"" + item->obj + "\" has no ItemSell");
    // The copy already hangs under the parent, so it is destroyed before null is returned; the
    // caller would have no pointer to remove it by.
    world().Destroy(obj);
    return nullptr;
  }
  sell->itemData = item;
  return sell;
}
