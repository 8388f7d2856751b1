// The game root's start-up, pause saves and restart, on the shipped Main scene.
#include <gtest/gtest.h>

#include "engine/save/save_store.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/new_game.h"
#include "game/core/save/save_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/game_components.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/store/tables/item_sell.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::LogCapture;
using gametest::StepSeconds;

namespace {

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("start");
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }

  // One launch of the game on the data folder: the Main scene, then the first frame.
  void Launch() {
    world.reset();
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
  }
  // A save file holding a record with the tutorial done (so no tutorial runs).
  void WriteRecord(int money) { gametest::WriteSaveFile(dir, gametest::PlayedRecord(money)); }
  int StoredMoney() {
    engine::SaveStore store(SaveManager::StoreSettings(dir));
    auto v = store.Load("system", "system.sav");
    return v.ok() ? v.value()["money"].get<int>() : -1;
  }
  float timeScale() { return world->time().timeScale(); }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(GameStartTest, FirstStartPlacesTheTutorialAndSavesNothingWhileItRuns) {
  LogCapture log;
  Launch();
  ASSERT_NE(GameManager::Ins, nullptr);
  ASSERT_NE(SaveManager::Ins, nullptr);
  EXPECT_TRUE(log.Has("new data!!"));
  EXPECT_TRUE(log.Has("on save data Loaded."));
  // A new game keeps its tutorial to do; its overlay is placed on the main canvas at load.
  EXPECT_EQ(SaveManager::Ins->data.tut, -1);
  ASSERT_TRUE(GameManager::Ins->tut);
  EXPECT_EQ(GameManager::Ins->tut->gameObject()->transform().parent(), world->Find("Main/Canvas"));
  EXPECT_FALSE(GameManager::Ins->started());
  // A new game puts every output at full volume, and every start the master.
  auto& prefs = world->Service<engine::Environment>().prefs();
  EXPECT_FLOAT_EQ(prefs.GetFloat("Master", 0), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Music", 0), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("SFX", 0), 1);

  // A pause at 0.5 s, the title still up, writes nothing at all.
  StepSeconds(*world, 0.5);
  world->SendApplicationPause(true);
  EXPECT_TRUE(log.Has("Game pause : True"));
  EXPECT_FALSE(log.Has("Game Saved !!"));
  EXPECT_FALSE(fs::exists(dir / "system.sav"));
  world->SendApplicationPause(false);

  // The title fades into the tutorial's first step; play is not started, so still nothing is saved.
  StepSeconds(*world, 3.6);
  EXPECT_EQ(GameManager::Ins->tut->nStep, 1);
  EXPECT_FALSE(GameManager::Ins->started());
  world->SendApplicationPause(true);
  EXPECT_FALSE(log.Has("Game Saved !!"));
  EXPECT_FALSE(fs::exists(dir / "system.sav"));
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(GameStartTest, ASceneWithoutAMainCanvasPlaysWithoutTheTutorialWhenTheTitleHasFaded) {
  LogCapture log;
  world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
  gametest::PrepareWorld(*world, dir);
  world->LoadSceneNow("DialogDemo");
  world->Step(1.0f / 60.0f);
  ASSERT_NE(GameManager::Ins, nullptr);
  EXPECT_FALSE(GameManager::Ins->tut);
  EXPECT_EQ(log.Count("no main canvas for the tutorial"), 1);
  StepSeconds(*world, 4.2);
  EXPECT_TRUE(GameManager::Ins->started());
  world->SendApplicationPause(true);
  EXPECT_TRUE(log.Has("Game Saved !!"));
  EXPECT_EQ(StoredMoney(), 300);
  // The record keeps its tutorial to do, for the shop's scene.
  engine::SaveStore store(SaveManager::StoreSettings(dir));
  EXPECT_EQ(store.Load("system", "system.sav").value()["tut"], -1);
}

TEST_F(GameStartTest, PauseSavesOnlyAfterTheTitleHasFaded) {
  WriteRecord(420);
  Launch();
  GameManager* gm = GameManager::Ins;
  EXPECT_FALSE(gm->started());

  // During the title: no save, and the time scale is set to 1.
  world->time().SetTimeScale(0.5f);
  world->SendApplicationPause(true);
  EXPECT_EQ(timeScale(), 1.0f);
  SaveManager::Ins->data.money = 421;
  world->SendApplicationPause(true);
  EXPECT_EQ(StoredMoney(), 420);

  // The fade starts 1.5 s after loading, waits 1 s and lasts 1.5 s.
  StepSeconds(*world, 3.9);
  EXPECT_FALSE(gm->started());
  StepSeconds(*world, 0.2);
  EXPECT_TRUE(gm->started());
  EXPECT_FALSE(world->Find("Main/Canvas/Title")->activeSelf());

  world->SendApplicationPause(true);
  EXPECT_EQ(StoredMoney(), 421);
  EXPECT_EQ(timeScale(), 0.0f);  // frozen while in the background
  EXPECT_FALSE(gm->isSaving());
  world->SendApplicationPause(false);
  EXPECT_EQ(timeScale(), 1.0f);

  // Saving forbidden (a cloud restore is under way): nothing at all happens.
  SaveManager::Ins->availableSaving = false;
  SaveManager::Ins->data.money = 999;
  world->time().SetTimeScale(0.5f);
  world->SendApplicationPause(true);
  EXPECT_EQ(StoredMoney(), 421);
  EXPECT_EQ(timeScale(), 0.5f);
}

TEST_F(GameStartTest, TitleIsGoneAfterSevenSecondsEvenIfItsFadeStalls) {
  WriteRecord(300);
  {
    engine::Preferences p(dir / "prefs.json");
    p.SetFloat("Master", 0.2f);
    p.SetFloat("Music", 0.3f);
    ASSERT_TRUE(p.Save());
  }
  Launch();
  // A saved game keeps its music volume; the master is back to 1 at every start.
  auto& prefs = world->Service<engine::Environment>().prefs();
  EXPECT_FLOAT_EQ(prefs.GetFloat("Master", 0), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Music", 0), 0.3f);
  // The fade runs on scaled time; with the time scale at 0 it never moves,
  // but the safety net runs on unscaled time.
  world->time().SetTimeScale(0);
  engine::GameObject* title = world->Find("Main/Canvas/Title");
  StepSeconds(*world, 6.9);
  EXPECT_TRUE(title->activeSelf());
  StepSeconds(*world, 0.2);
  EXPECT_FALSE(title->activeSelf());
}

TEST_F(GameStartTest, RestartThroughClearReadsTheReplacedFile) {
  WriteRecord(500);
  Launch();
  EXPECT_EQ(SaveManager::Ins->data.money, 500);
  engine::Ref<engine::GameObject> oldMain(world->Find("Main"));

  // The file is replaced underneath the running game (a cloud restore).
  SaveManager::Ins->availableSaving = false;
  WriteRecord(777);
  world->LoadSceneNow("_clear");
  world->Step(1.0f / 60.0f);  // ClearData starts, destroys the roots and asks for "Main"
  world->Step(1.0f / 60.0f);  // the new game root starts

  EXPECT_FALSE(oldMain);
  ASSERT_NE(SaveManager::Ins, nullptr);
  EXPECT_EQ(SaveManager::Ins->data.money, 777);
  EXPECT_TRUE(SaveManager::Ins->availableSaving);
  int mains = 0;
  for (engine::GameObject* r : world->roots()) mains += r->name() == "Main";
  EXPECT_EQ(mains, 1);
}

TEST_F(GameStartTest, ObjectFactoryMakesItemsAndReusesPooledLabels) {
  WriteRecord(300);
  Launch();
  ObjectManager* om = GameManager::Ins->objects;
  ASSERT_NE(om, nullptr);
  engine::GameObject* table = world->CreateObject("Table");

  ItemSell* a = om->CreateItem("potion_red_vigor", table);
  ItemSell* b = om->CreateItem("potion_red_vigor", table);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->gameObject()->transform().parent(), table);
  ASSERT_NE(a->itemData, nullptr);
  EXPECT_EQ(a->itemData->price, 40);
  {
    LogCapture log;
    EXPECT_EQ(om->CreateItem("no_such_item", table), nullptr);
    EXPECT_GE(log.Count("no_such_item"), 1);
  }

  CoinFX* coin = om->CreateCoinPaid({1, 2}, 25, table);
  ASSERT_NE(coin, nullptr);
  engine::Ref<CoinFX> first(coin);
  StepSeconds(*world, 2.1);  // risen, faded and given back
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  CoinFX* again = om->CreateCoinPaid({0, 0}, 1500, table);
  EXPECT_EQ(again, first.get());  // the same label, started afresh
  EXPECT_TRUE(again->gameObject()->activeSelf());
}

TEST_F(GameStartTest, CreateOperationsReturnNullWithoutAPool) {
  WriteRecord(300);
  Launch();
  ObjectManager* om = GameManager::Ins->objects;
  om->coinFX.Reset();
  om->gemFX.Reset();
  om->waterDropFX.Reset();
  om->magicFX.Reset();
  EXPECT_EQ(om->CreateCoinPaid({0, 0}, 5, nullptr), nullptr);
  EXPECT_EQ(om->CreateGem({0, 0}, 5, nullptr), nullptr);
  EXPECT_EQ(om->CreateWaterDrop({0, 0, 0}, {1, 0, 0, 1}), nullptr);
  EXPECT_EQ(om->CreateMagic({0, 0}), nullptr);
}
