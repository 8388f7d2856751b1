#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/pool/object_pool.h"
#include "engine/scene/component.h"

class GameManager;
class SaveManager;
class CoinFX;
class GemFX;
class WaterDropFX;
class ItemSell;

// The factory of the store's short-lived objects: coin and gem labels, water
// drops and magic bolts come from pools and go back to them; item objects are
// made fresh from their item's template and destroyed with their holder.
class ObjectManager : public engine::Component {
 public:
  engine::Ref<engine::ObjectPool> coinFX;
  engine::Ref<engine::ObjectPool> gemFX;
  engine::Ref<engine::ObjectPool> waterDropFX;
  engine::Ref<engine::ObjectPool> magicFX;

  void Visit(engine::FieldVisitor& v) override;
  void Init();

  CoinFX* CreateCoinPaid(engine::Vec2 pos, int price, engine::GameObject* tf);
  void ReturnCoinPaid(CoinFX* obj);
  GemFX* CreateGem(engine::Vec2 pos, int price, engine::GameObject* tf);
  void ReturnGem(GemFX* obj);
  WaterDropFX* CreateWaterDrop(engine::Vec3 pos, engine::Color color);
  void ReturnWaterDrop(WaterDropFX* obj);
  // The magic bolt object; the wand aims and starts it.
  engine::GameObject* CreateMagic(engine::Vec2 pos);
  void ReturnMagic(engine::GameObject* obj);
  // A new item object from the item's template under `parent`; null when the
  // name is not in the database or its template cannot be built (logged).
  ItemSell* CreateItem(const std::string& itemName, engine::GameObject* parent);

 private:
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};
