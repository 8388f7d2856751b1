#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/light2d.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/text_label.h"
#include "game/core/data/data_assets.h"
#include "game/core/save/save_data.h"
#include "game/core/interact_object.h"
#include "game/production/room/upgrade_object.h"

class SaveManager;
class Database;
class PotionTableManager;
class BottleCrate;
class BottleEmpty;
class AStorage;
class ItemSell;

// The cauldron: a room object with looks that turns pairs of stored herbs
// into potions. A tap sends the witch; her arrival queues as many brews as
// the storage allows; the head brew runs on its timer in its colour, takes a
// bottle from the crate and sends its potion to the first free table. The
// queue lives in the save record.
class Caldron : public UpgradeObject, public InteractObject {
 public:
  static constexpr int kSpecialMaxBottles = 50;
  static constexpr float kBrewSpeed = 0.25f;  // a brew lasts this part of its recipe time

  // Scene data.
  engine::Ref<engine::GameObject> nav;
  engine::Ref<engine::GameObject> shadow;
  engine::Ease easeX = engine::Ease::Linear;
  engine::Ease easeY1 = engine::Ease::OutQuad;
  engine::Ease easeY2 = engine::Ease::InQuad;
  float time = 0.7f;  // seconds of one ingredient flight
  engine::Ref<PotionTableManager> potionTables;
  engine::Ref<BottleCrate> bottleCrate;
  engine::Ref<engine::GameObject> brewUI;
  engine::Ref<engine::WorldText> numTxt;
  // Colour name -> [brew light, water and drops, particles].
  std::map<std::string, std::vector<engine::Color>> colors;
  std::vector<RecipeData> recipe;  // unlock order; the game's recipes when empty
  engine::Ref<engine::GameObject> lightSpecial;
  std::string spriteSpecial;

  SaveManager* save = nullptr;
  Database* db = nullptr;
  AStorage* storage = nullptr;
  int n = 0;
  engine::TweenHandle tw;
  engine::TweenHandle uiTw;
  engine::Ref<engine::Light2D> light;
  engine::Ref<engine::SpriteRenderer> water;
  engine::Ref<engine::ParticleSystem> particles;
  int nIng = 0;
  std::vector<engine::Ref<engine::GameObject>> items;
  engine::Ref<ItemSell> item;
  engine::Ref<BottleEmpty> bottle;
  std::vector<engine::Color> color;
  int maxBottles = 25;
  engine::Ref<engine::SpriteRenderer> spRenderer;
  bool itemOnCaldron = false;

  // The colour name a potion brews in: the first of red, blue, purple,
  // orange, yellow its item name contains (case-sensitive), else green.
  static std::string ColorName(const std::string& itemName);

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void OnTap() override { Command(); }

  void Command();
  void Interact() override;
  void CheckPot();
  void CheckIsWitchAtCauldron();
  void CheckContinueMeth(BottleEmpty* arrived);
  void CheckFinishMeth();
  void Init();
  void SaveData();
  bool LoadObject(bool fx, bool sfx) override;
  void SetSpecial(bool value);
  // The recipes in unlock order (the game's own when the scene sets none).
  const std::vector<RecipeData>& Recipes();
  // Whether one of the recipes unlocked now makes the potion of this item name.
  bool BrewsUnlocked(std::string_view potion);

  // The brews queued, head first (the save record's queue).
  std::vector<MethData>* queue() const;

 private:
  void StartMeth();
  void FinishMeth();
  void MoveItemToTable();
  void ContinueMeth();
  void CreateIngredients(const std::string& item1, const std::string& item2);
  void CreateIngredient(const std::string& itemName, int dir);
  void MixIngredients();
  void MoveToPot(engine::GameObject* ingredient);
  void bounce();
  void ShowCount();
  void ShowBrewFX(bool on);
  engine::Color BrewColor(size_t entry) const;
  AStorage* Storage();
  PotionTableManager* Tables();
  BottleCrate* Crate();
  void PlaySfx(const char* name);
};
