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
#include "game/production/garden/product_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/popups/anchored_popup.h"
#include "game/ui/tutorial/tutorial.h"
#include "engine/ui/selectable.h"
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
      WaitForStep(2);
      bed(0)->MoleAction();  // the mole's harvest of a bed
      WaitForStep(3);
    }
    if (n >= 4 && nStep() == 3) {
      WaitForStep(3);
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
  // The scene's own look and storage buttons are among them.
  EXPECT_NE(tut()->btn_upgrade.get(), nullptr);
  EXPECT_NE(tut()->btn_storage.get(), nullptr);
  for (int n = 1; n <= 4; ++n) {
    PlayTo(n);
    EXPECT_EQ(buttonsShown(), 0) << "step " << n;
  }
  ASSERT_TRUE(StepUntil(*world, [&] { return nStep() == 5; }, 6));
  EXPECT_EQ(text2(), tut()->StepText(5, "EN"));
  EXPECT_EQ(buttonsShown(), 4);
}

TEST_F(TutorialTest, EachStepShowsItsTextInThePlayersLanguageAndEnglishForAnyOther) {
  struct Case {
    const char* lang;
    const char* texts;  // the language whose texts show
  };
  for (const Case& c : {Case{"FR", "FR"}, Case{"ES", "ES"}, Case{"TH", "TH"}, Case{"DE", "EN"}}) {
    SCOPED_TRACE(c.lang);
    fs::remove_all(dir);
    Launch(c.lang);
    PlayTo(1);
    const Tutorial& t = *tut();
    EXPECT_EQ(text1(), t.StepText(1, c.texts));
    std::vector<std::string> seen;
    for (int n = 2; n <= 5; ++n) {
      PlayTo(n);
      EXPECT_EQ(text2(), t.StepText(n, c.texts)) << "step " << n;
    }
    PlayTo(6);
    EXPECT_EQ(text6(), t.StepText(6, c.texts));
  }
  // Every step has its own text in each of the four languages.
  for (const char* lang : {"TH", "EN", "ES", "FR"})
    for (int n = 1; n <= 6; ++n) {
      EXPECT_FALSE(tut()->StepText(n, lang).empty()) << lang << n;
      if (std::string(lang) != "EN") {
        EXPECT_NE(tut()->StepText(n, lang), tut()->StepText(n, "EN")) << lang << n;
      }
    }
}

TEST_F(TutorialTest, TheWaitsRunOnUnscaledTimeAndTheCameraMovesOnScaledTime) {
  Launch();
  PlayTo(2);
  world->time().SetTimeScale(0.5f);
  bed(0)->MoleAction();
  ASSERT_EQ(nStep(), 3);
  // 1.5 s of unscaled wait, whatever the time scale.
  Step(1.45);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kGardenY);
  Step(0.1);
  EXPECT_GT(cameraY(), Tutorial::kGardenY);
  // The 2 s move follows the time scale: at half speed it takes 4 s.
  Step(3.8);
  EXPECT_FALSE(tut()->stepShown());
  ASSERT_TRUE(StepUntil(*world, [&] { return tut()->stepShown(); }, 0.3));
  // The block goes 2 s later on unscaled time.
  Step(1.95);
  EXPECT_TRUE(blockUp());
  Step(0.1);
  EXPECT_FALSE(blockUp());

  world->time().SetTimeScale(2);
  world->SendTap(gm()->caldron->gameObject());
  ASSERT_EQ(nStep(), 4);
  Step(2.95);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kCauldronY) << "3 s of unscaled wait";
  Step(0.9);
  EXPECT_FALSE(tut()->stepShown());
  ASSERT_TRUE(StepUntil(*world, [&] { return tut()->stepShown(); }, 0.3)) << "the move at double speed";
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kShopY);
  Step(4.95);
  EXPECT_EQ(nStep(), 4);
  Step(0.1);
  EXPECT_EQ(nStep(), 5) << "text 5 comes 5 s after text 4";
  Step(5.85);
  EXPECT_EQ(nStep(), 5);
  Step(0.1);
  EXPECT_EQ(nStep(), 6) << "and step 6 6 s after that";
  EXPECT_TRUE(shown("Main/Canvas/Tutorial/Outro"));
  EXPECT_FALSE(shown("Main/Canvas/Tutorial/Guide"));
  EXPECT_FALSE(blockUp());
}

TEST_F(TutorialTest, TheBlockStaysUpFromTheCauldronTapUntilStepSix) {
  Launch();
  PlayTo(3);
  // The cauldron tapped while step 3's block is still up, before its removal
  // is due: the removal belongs to step 3 and does not lift step 4's block.
  ASSERT_TRUE(blockUp());
  gm()->caldron->Command();
  ASSERT_EQ(nStep(), 4);
  // 3 s of wait, 2 s of move, 5 s of text 4 and 6 s of text 5.
  for (int i = 1; i <= 31; ++i) {
    Step(0.5);
    ASSERT_TRUE(blockUp()) << i * 0.5 << " s";
  }
  ASSERT_TRUE(StepUntil(*world, [&] { return nStep() == 6; }, 1));
  EXPECT_FALSE(blockUp());
}

TEST_F(TutorialTest, LateAndRepeatedTapsNeitherResetNorRepeatASteps) {
  LogCapture log;
  Launch();
  PlayTo(3);
  // A late Step2 (a second tap on the first panel's binding) leaves step 3 alone.
  tut()->Step2();
  EXPECT_EQ(nStep(), 3);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kCauldronY);
  // FinishTutorial before step 6 does nothing.
  tut()->FinishTutorial();
  EXPECT_EQ(nStep(), 3);
  ASSERT_TRUE(tut());

  PlayTo(6);
  ASSERT_TRUE(StepUntil(*world, [&] { return tut()->_text6Showed; }));
  EXPECT_TRUE(shown("Main/Canvas/Tutorial/Finger"));
  // Two taps in one frame finish it once: one "unlock", one removal.
  gm()->sound->sound->clip.clear();
  Tutorial* t = tut();
  t->FinishTutorial();
  gm()->sound->sound->clip.clear();
  t->FinishTutorial();
  EXPECT_EQ(gm()->sound->sound->clip, "") << "the second tap plays nothing";
  EXPECT_EQ(t->nStep, Tutorial::kDone);
  EXPECT_EQ(data().tut, 1);
  EXPECT_TRUE(gm()->started());
  Step(0.1);
  EXPECT_EQ(gm()->tut.get(), nullptr);
  // Play goes on where the tutorial left the camera, and panning is back.
  auto* pan = world->Find("Camera")->GetComponent<PanScreen>();
  EXPECT_TRUE(pan->enabled());
  Step(1);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kShopY);
  pan->SetToShop();
  EXPECT_FLOAT_EQ(cameraY(), 0);
}

TEST_F(TutorialTest, PanningTakesNoDragAndNoStopWhileTheTutorialRuns) {
  Launch();
  PlayTo(2);
  auto* pan = world->Find("Camera")->GetComponent<PanScreen>();
  ASSERT_NE(pan, nullptr);
  EXPECT_FALSE(pan->enabled());
  // A finger dragged over the garden and the side buttons' stops leave the camera where the step put it.
  engine::input::PointerDown(*world, {540, 700});
  world->Step(1.0f / 60.0f);
  engine::input::PointerMove(*world, {540, 1200});
  world->Step(1.0f / 60.0f);
  engine::input::PointerUp(*world, {540, 1200});
  Step(0.5);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kGardenY);
  for (const char* stop : {"Shop", "Cauldron", "Garden"}) {
    engine::GameObject* button = world->Find(std::string("Main/Canvas/Panel/Side/") + stop);
    ASSERT_NE(button, nullptr) << stop;
    world->SendTap(button);
    button->GetComponent<engine::Button>()->onClick.Invoke();
    world->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cameraY(), Tutorial::kGardenY) << stop;
  }
  // And the camera moves of later steps are not fought.
  bed(0)->MoleAction();
  WaitForStep(3);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kCauldronY);
}

TEST_F(TutorialTest, InStepTwoTheFertilizerCrateAndRecipeBookDoNothingWhileBarrelsAndBedPopupOpen) {
  // A first game whose second bed has nothing grown, so its tap opens the bed's popup.
  SaveData first = MakeNewGameData();
  ASSERT_EQ(first.tut, -1);
  for (HerbData& h : first.plants[1].tree) h = HerbData{};
  LaunchOn(first);
  PlayTo(2);
  world->SendTap(world->Find("Scene/Garden/Bed0/Fertilizer"));
  world->SendTap(world->Find("Scene/Brewing/BottleCrate"));
  world->SendTap(world->Find("Scene/Brewing/RecipeBook"));
  world->SendTap(world->Find("Scene/M/Barrels"));
  world->SendTap(bed(1)->gameObject());
  Step(0.1);
  EXPECT_FALSE(popupShown("Main/Canvas/FertilizerUI"));
  EXPECT_FALSE(popupShown("Main/Canvas/BottleUI"));
  EXPECT_FALSE(popupShown("Main/Canvas/PotionUI"));
  EXPECT_TRUE(popupShown("Main/Canvas/BarrelUI"));
  EXPECT_TRUE(popupShown("Main/Canvas/HerbUI"));
  EXPECT_EQ(nStep(), 2) << "a popup is not the harvest";
  // Once the tutorial is done, the fertilizer spot opens its popup.
  PlayTo(6);
  ASSERT_TRUE(StepUntil(*world, [&] { return tut()->_text6Showed; }));
  TapCanvas("Main/Canvas/Tutorial/Outro");
  world->SendTap(world->Find("Scene/Garden/Bed0/Fertilizer"));
  EXPECT_TRUE(popupShown("Main/Canvas/FertilizerUI"));
}

TEST_F(TutorialTest, HarvestedHerbsFlyToTheHiddenStorageButtonsPlace) {
  // Where the first herb of a harvest of bed 0 ends its flight.
  auto landing = [&] {
    bed(0)->MoleAction();
    world->Step(1.0f / 60.0f);
    std::vector<Product*> icons = world->FindComponents<Product>();
    EXPECT_FALSE(icons.empty());
    if (icons.empty()) return engine::Vec2{};
    engine::Ref<engine::RectTransform> icon(icons.front()->GetComponent<engine::RectTransform>());
    engine::Vec2 last = icon->anchoredPosition;
    while (icon) {
      last = icon->anchoredPosition;
      world->Step(1.0f / 60.0f);
    }
    return last;
  };
  // With the button shown, seen from the tutorial's garden height.
  LaunchOn(gametest::PlayedRecord(300));
  Step(4.5);
  engine::GameObject* cam = engine::Camera::main(*world)->gameObject();
  cam->GetComponent<PanScreen>()->SetEnabled(false);
  cam->transform().SetPosition({0, Tutorial::kGardenY, -10});
  engine::Vec2 shown = landing();
  fs::remove_all(dir);
  Launch();
  PlayTo(2);
  ASSERT_FALSE(world->Find("Main/Canvas/Panel/Bottom/StorageButton")->activeSelf());
  engine::Vec2 hidden = landing();
  EXPECT_NEAR(hidden.x, shown.x, 20);
  EXPECT_NEAR(hidden.y, shown.y, 20);
}

TEST_F(TutorialTest, AnEmptyTextOrARevealThatNeverEndsStrandsNoOne) {
  Launch(std::nullopt, nullptr);
  ASSERT_NE(tut(), nullptr);
  // The first text empty, the last one revealed at a letter a minute.
  for (auto& lang : tut()->texts[0]) lang.desc.clear();
  tut()->text4->lettersPerSecond = 1.0f / 60;
  WaitForStep(1, 6);
  EXPECT_TRUE(tut()->_text1Showed) << "nothing to reveal counts as read";
  TapCanvas("Main/Canvas/Tutorial/Intro");
  EXPECT_EQ(nStep(), 2);
  PlayTo(6);
  Step(2);
  EXPECT_FALSE(tut()->_text6Showed);
  TapCanvas("Main/Canvas/Tutorial/Outro");  // the text whole
  EXPECT_TRUE(tut()->_text6Showed);
  EXPECT_EQ(text6(), tut()->StepText(6, "EN"));
  TapCanvas("Main/Canvas/Tutorial/Outro");
  EXPECT_EQ(data().tut, 1);
}

TEST_F(TutorialTest, NoPanningAndNoHudButtonsIsNoCrash) {
  Launch(std::nullopt, [&] {
    engine::GameObject* cam = world->Find("Camera");
    world->Destroy(cam->GetComponent<PanScreen>());
    if (engine::GameObject* panel = world->Find("Main/Canvas/Panel")) world->Destroy(panel);
  });
  PlayTo(6);
  EXPECT_FLOAT_EQ(cameraY(), Tutorial::kShopY);
  ASSERT_TRUE(StepUntil(*world, [&] { return tut()->_text6Showed; }));
  TapCanvas("Main/Canvas/Tutorial/Outro");
  EXPECT_EQ(data().tut, 1);
  EXPECT_TRUE(gm()->started());
}

// The record the driver flows start from when they need a saved game: a new
// game whose tutorial is done, as a finished tutorial and a pause leave it.
TEST(TutorialRecord, WritesANewGameWithTheTutorialDoneForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flows";
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
}

// A first game, its tutorial still to do, whose second bed has nothing grown:
// the driver opens that bed's popup during step 2.
TEST(TutorialPendingRecord, WritesAFirstGameWithABareSecondBedForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flows";
  SaveData first = MakeNewGameData();
  for (HerbData& h : first.plants[1].tree) h = HerbData{};
  gametest::WriteSaveFile(dir, first);
}
