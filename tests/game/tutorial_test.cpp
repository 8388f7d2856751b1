// The tutorial of a first game on the shipped Main scene: its six steps, what
// moves each one on, what it holds back while it runs, and that nothing is
// saved until it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "engine/app/input_router.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_store.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/new_game.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/presentation/pan_screen.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/popups/anchored_popup.h"
#include "game/ui/tutorial/tutorial.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::LogCapture;
using gametest::StepSeconds;
using gametest::StepUntil;

namespace {

constexpr const char* kButtons[] = {"Bottom/UpgradeButton", "Bottom/CharButton", "Bottom/StorageButton",
                                    "Top/ButtonSetting"};

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("tutorial");
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }

  // Starts the game on the data folder (a new game when it holds no record);
  // `beforeStart` runs on the loaded scene before its first frame.
  void Launch(std::optional<std::string> lang = std::nullopt, std::function<void()> beforeStart = nullptr) {
    if (lang) {
      engine::Preferences p(dir / "prefs.json");
      p.SetString("Lang", *lang);
      ASSERT_TRUE(p.Save());
    }
    world.reset();
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    world->LoadSceneNow("Main");
    if (beforeStart) beforeStart();
    world->Step(1.0f / 60.0f);
  }
  void LaunchOn(const SaveData& record, std::function<void()> beforeStart = nullptr) {
    gametest::WriteSaveFile(dir, record);
    Launch(std::nullopt, std::move(beforeStart));
  }

  Tutorial* tut() { return GameManager::Ins ? GameManager::Ins->tut.get() : nullptr; }
  int nStep() { return tut() ? tut()->nStep : -1; }
  GameManager* gm() { return GameManager::Ins; }
  SaveData& data() { return SaveManager::Ins->data; }
  float cameraY() { return engine::Camera::main(*world)->transform().position().y; }
  bool blockUp() { return gm()->ui->block->activeSelf(); }
  bool shown(const std::string& path) {
    engine::GameObject* g = world->Find(path);
    return g && g->activeInHierarchy();
  }
  std::string label(const char* path) { return world->Find(path)->GetComponent<engine::Text>()->text; }
  std::string text1() { return label("Main/Canvas/Tutorial/Intro/Box/Text"); }
  std::string text2() { return label("Main/Canvas/Tutorial/Guide/Text"); }
  std::string text6() { return label("Main/Canvas/Tutorial/Outro/Box/Text"); }
  PlantHerb* bed(int i) { return gm()->plant->plants[static_cast<size_t>(i)].get(); }
  bool popupShown(const char* path) { return world->Find(path)->GetComponent<AnchoredPopup>()->isShown(); }
  int stored() {
    engine::SaveStore store(SaveManager::StoreSettings(dir));
    auto v = store.Load("system", "system.sav");
    return v.ok() ? v.value()["tut"].get<int>() : 0;
  }
  void Step(double s) { StepSeconds(*world, s); }

  // A tap on a canvas element through the same routing as a finger.
  void TapCanvas(const std::string& path) {
    engine::GameObject* g = world->Find(path);
    ASSERT_NE(g, nullptr) << path;
    std::optional<engine::Vec2> p = engine::input::TapPoint(*world, *g);
    ASSERT_TRUE(p) << path << " has no place on screen";
    engine::input::Tap(*world, *p);
  }
  // Until the tutorial stands at step n with that step's panel shown.
  void WaitForStep(int n, double limit = 12) {
    ASSERT_TRUE(StepUntil(*world, [&] { return nStep() == n && tut()->stepShown(); }, limit))
        << "step " << n << " not reached; at " << nStep();
  }
  // Plays the tutorial on from where it stands, the way a player does, up to step n (1 to 6).
  void PlayTo(int n) {
    if (nStep() < 1) WaitForStep(1);
    if (n >= 2 && nStep() == 1) {
      TapCanvas("Main/Canvas/Tutorial/Intro");  // the text whole
      TapCanvas("Main/Canvas/Tutorial/Intro");
      WaitForStep(2);
    }
    if (n >= 3 && nStep() == 2) {
      bed(0)->MoleAction();  // the mole's harvest of a bed
      WaitForStep(3);
    }
    if (n >= 4 && nStep() == 3) {
      ASSERT_TRUE(StepUntil(*world, [&] { return !blockUp(); }));
      world->SendTap(gm()->caldron->gameObject());
    }
    if (n >= 4) WaitForStep(n, 20);
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(TutorialTest, AFirstGameRunsTheTutorialAndSavesNothingUntilItEnds) {
  LogCapture log;
  Launch();
  ASSERT_NE(tut(), nullptr);
  EXPECT_EQ(nStep(), 0);
  EXPECT_FALSE(gm()->started());
  // Step 1 comes when the title has faded.
  WaitForStep(1, 6);
  EXPECT_FALSE(shown("Main/Canvas/Title"));
  EXPECT_TRUE(shown("Main/Canvas/Tutorial/Intro"));

  // A pause during the tutorial writes nothing and leaves the time running.
  data().money = 250;
  world->SendApplicationPause(true);
  EXPECT_FALSE(fs::exists(dir / "system.sav"));
  EXPECT_FALSE(log.Has("Game Saved !!"));
  EXPECT_EQ(world->time().timeScale(), 1.0f);
  world->SendApplicationPause(false);

  // Killed in step 2: the next start is a new game, at step 1, with 300 coins.
  PlayTo(2);
  data().money = 250;
  world->SendApplicationPause(true);
  EXPECT_FALSE(fs::exists(dir / "system.sav"));
  Launch();
  EXPECT_EQ(data().money, 300);
  EXPECT_EQ(data().tut, -1);
  WaitForStep(1, 6);

  // Played through: play starts, the pause saves the finished tutorial.
  PlayTo(6);
  EXPECT_FALSE(gm()->started());
  StepSeconds(*world, 3);  // text 6 is read
  TapCanvas("Main/Canvas/Tutorial/Outro");
  EXPECT_EQ(tut(), nullptr);
  EXPECT_TRUE(gm()->started());
  EXPECT_EQ(data().tut, 1);
  Step(0.1);
  EXPECT_EQ(world->Find("Main/Canvas/Tutorial"), nullptr) << "the overlay is gone";
  world->SendApplicationPause(true);
  EXPECT_TRUE(log.Has("Game Saved !!"));
  EXPECT_EQ(stored(), 1);
  world->SendApplicationPause(false);
  Launch();
  EXPECT_EQ(tut(), nullptr) << "a finished tutorial does not come back";
}

TEST_F(TutorialTest, TheFirstTapShowsTextOneWholeAndOnlyTheNextOneMovesOn) {
  Launch();
  WaitForStep(1, 6);
  EXPECT_EQ(text1(), tut()->StepText(1, "EN"));
  auto* reveal = tut()->text1.get();
  ASSERT_TRUE(reveal->isRevealing());
  EXPECT_FALSE(shown("Main/Canvas/Tutorial/Finger"));

  // Before the end of the reveal the tap shows the text whole and the finger.
  TapCanvas("Main/Canvas/Tutorial/Intro");
  EXPECT_EQ(nStep(), 1);
  EXPECT_TRUE(reveal->isComplete());
  EXPECT_TRUE(tut()->_text1Showed);
  EXPECT_TRUE(shown("Main/Canvas/Tutorial/Finger"));
  EXPECT_FALSE(blockUp());

  // The next tap hides the finger and moves on: the camera goes to the garden
  // behind the block, and the guide shows text 2 when it gets there.
  TapCanvas("Main/Canvas/Tutorial/Intro");
  EXPECT_EQ(nStep(), 2);
  EXPECT_FALSE(shown("Main/Canvas/Tutorial/Finger"));
  EXPECT_FALSE(shown("Main/Canvas/Tutorial/Intro"));
  EXPECT_TRUE(blockUp());
  Step(1.9);
  EXPECT_GT(cameraY(), Tutorial::kGardenY);
  EXPECT_FALSE(shown("Main/Canvas/Tutorial/Guide"));
  Step(0.2);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kGardenY);
  EXPECT_TRUE(shown("Main/Canvas/Tutorial/Guide"));
  EXPECT_EQ(text2(), tut()->StepText(2, "EN"));
  EXPECT_FALSE(blockUp());

  // A text read to its end lets the very first tap move on.
  Launch();
  WaitForStep(1, 6);
  StepUntil(*world, [&] { return tut()->_text1Showed; });
  TapCanvas("Main/Canvas/Tutorial/Intro");
  EXPECT_EQ(nStep(), 2);
}

TEST_F(TutorialTest, OnlyTheHarvestOfStepTwoAndTheCauldronTapOfStepThreeMoveItOn) {
  Launch();
  WaitForStep(1, 6);
  // A harvest and a cauldron tap in step 1 change nothing.
  bed(1)->MoleAction();
  gm()->caldron->Command();
  EXPECT_EQ(nStep(), 1);

  TapCanvas("Main/Canvas/Tutorial/Intro");
  TapCanvas("Main/Canvas/Tutorial/Intro");
  // Inside step 2's camera move neither counts: the panel is not up yet.
  Step(0.5);
  tut()->Step3();
  gm()->caldron->Command();
  EXPECT_EQ(nStep(), 2);
  WaitForStep(2);
  EXPECT_FALSE(blockUp()) << "the late end of the move still shows text 2 and lifts the block";

  // The cauldron is not step 2's trigger; a mole harvest is, through the tap on a bed.
  gm()->caldron->Command();
  EXPECT_EQ(nStep(), 2);
  world->SendTap(bed(0)->gameObject());
  ASSERT_TRUE(StepUntil(*world, [&] { return nStep() == 3; }, 15));
  EXPECT_TRUE(blockUp());

  // Inside step 3's wait and move the cauldron does nothing, nor does a second harvest.
  Step(2);
  gm()->caldron->Command();
  tut()->Step3();
  EXPECT_EQ(nStep(), 3);
  Step(1.6);
  ASSERT_TRUE(tut()->stepShown());
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kCauldronY);
  EXPECT_EQ(text2(), tut()->StepText(3, "EN"));
  Step(2);
  EXPECT_FALSE(blockUp());

  // The tap on the cauldron starts step 4 once; later taps and harvests change nothing.
  world->SendTap(gm()->caldron->gameObject());
  EXPECT_EQ(nStep(), 4);
  EXPECT_TRUE(blockUp());
  gm()->caldron->Command();
  tut()->Step3();
  EXPECT_EQ(nStep(), 4);
  Step(3 + 2 + 0.05);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kShopY);
  EXPECT_EQ(text2(), tut()->StepText(4, "EN"));
  gm()->caldron->Command();
  Step(5);
  EXPECT_EQ(nStep(), 5) << "the repeated tap did not restart step 4's timers";
}

TEST_F(TutorialTest, FourHudButtonsAreGoneInStepsOneToFourAndBackWithTextFive) {
  // Every one of the four present, whether the scene has it yet or not.
  Launch(std::nullopt, [&] {
    engine::GameObject* canvas = world->Find("Main/Canvas");
    for (const char* path : kButtons) {
      engine::GameObject* at = canvas;
      std::string full = std::string("Panel/") + path;
      for (size_t from = 0; from < full.size();) {
        size_t slash = full.find('/', from);
        if (slash == std::string::npos) slash = full.size();
        std::string name = full.substr(from, slash - from);
        engine::GameObject* next = at->FindChild(name);
        at = next ? next : world->CreateObject(name, at);
        from = slash + 1;
      }
    }
  });
  auto buttonsShown = [&] {
    int n = 0;
    for (const char* path : kButtons) n += shown(std::string("Main/Canvas/Panel/") + path) ? 1 : 0;
    return n;
  };
  Step(0.1);
  EXPECT_EQ(buttonsShown(), 0) << "hidden from the tutorial's start";
  for (int n = 1; n <= 4; ++n) {
    PlayTo(n);
    EXPECT_EQ(buttonsShown(), 0) << "step " << n;
  }
  ASSERT_TRUE(StepUntil(*world, [&] { return nStep() == 5; }, 6));
  EXPECT_EQ(text2(), tut()->StepText(5, "EN"));
  EXPECT_EQ(buttonsShown(), 4);
}

// The record the driver flows start from when they need a saved game: a new
// game whose tutorial is done, as a finished tutorial and a pause leave it.
TEST(TutorialRecord, WritesANewGameWithTheTutorialDoneForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flows";
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
}
