// Coin and gem counters, rising labels and screen fitting on the shipped Main scene.
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_store.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/new_game.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::LogCapture;
using gametest::StepSeconds;

namespace {

// Each test gets an empty data directory, but no world until it calls Launch, so a test can write
// a save file into `dir` first and have the game start from it.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("hud");
  }
  void TearDown() override {
    // The world goes before the directory, so nothing that belongs to the game is still alive when
    // its files are deleted.
    world.reset();
    fs::remove_all(dir);
  }
  // The screen size is set before the scene loads, so the start-up fitting already sees it, and
  // one frame runs before the test looks at anything. A test that launches twice resets `world`
  // first, because the assignment builds the new world while the old one still exists.
  void Launch(int w = 1080, int h = 1920) {
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->Service<engine::RenderSettings>().SetScreenSize(w, h);
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
  }
  UIManager* ui() { return GameManager::Ins->ui; }
  SaveData& data() { return SaveManager::Ins->data; }
  std::string CoinText() { return world->Find("Main/Canvas/Panel/Money/Value")->GetComponent<engine::Text>()->text; }
  std::string GemText() { return world->Find("Main/Canvas/Panel/Gem/Value")->GetComponent<engine::Text>()->text; }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(HudTest, NewGameShowsItsBalances) {
  Launch();
  EXPECT_EQ(CoinText(), "300");
  EXPECT_EQ(GemText(), "0");
  EXPECT_FALSE(world->Find("Main/Canvas/Block")->activeSelf());  // hidden by the canvas start-up
}

TEST_F(HudTest, CoinAndGemCapsApplyToTheSum) {
  Launch();
  MoneyBar* money = ui()->money.get();
  GemBar* gem = ui()->gem.get();
  // `start` is written straight into the record, `add` goes through the counter, and the last two
  // are the balance and the label afterwards.
  struct Case {
    int start, add, expect;
    const char* shown;
  };
  // The cap is applied to the sum: 999799 + 500 = 1000299 becomes 999999, while 999999 - 100 is
  // 999899 with nothing cut. There is no floor at zero, so 5 - 20 stays -15.
  for (Case c : {Case{999999 - 200, 500, 999999, "999,999"}, Case{999999, -100, 999899, "999,899"},
                 Case{5, -20, -15, "-15"}, Case{-15, 40, 25, "25"}, Case{999998, 1, 999999, "999,999"},
                 Case{12345, 0, 12345, "12,345"}}) {
    // Setting the record does not redraw the label; the AddMoney call after it does, even when it
    // adds 0. Rows therefore do not depend on each other.
    data().money = c.start;
    money->AddMoney(c.add);
    EXPECT_EQ(data().money, c.expect) << c.start << " + " << c.add;
    EXPECT_EQ(CoinText(), c.shown);
  }
  for (Case c : {Case{95, 10, 100, "100"}, Case{100, -30, 70, "70"}, Case{0, -5, -5, "-5"}}) {
    data().gem = c.start;
    gem->AddGem(c.add);
    EXPECT_EQ(data().gem, c.expect);
    EXPECT_EQ(GemText(), c.shown);
  }
}

TEST_F(HudTest, BalancesAboveTheCapShowUntilTheNextChange) {
  SaveData d = gametest::PlayedRecord(1200000);
  d.gem = 150;
  gametest::WriteSaveFile(dir, d);
  Launch();
  EXPECT_EQ(CoinText(), "1,200,000");  // shown unchanged at start
  EXPECT_EQ(GemText(), "150");
  // Adding nothing still applies the cap, so this call cuts 1,200,000 to 999,999. For gems a plain
  // RefreshUI is enough to cut 150 to 100.
  ui()->money->AddMoney(0);
  EXPECT_EQ(data().money, 999999);
  ui()->gem->RefreshUI();
  EXPECT_EQ(data().gem, 100);
  EXPECT_EQ(GemText(), "100");
}

TEST_F(HudTest, BalancesNearTheThirtyTwoBitLimitClampInsteadOfWrapping) {
  Launch();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  data().money = kMax - 10;  // a record written by another version
  // The true sum is 90 above the 32-bit maximum. Wrapped, it would be a large negative number,
  // which a check against the cap alone would let through.
  ui()->money->AddMoney(100);
  EXPECT_EQ(data().money, MoneyBar::kCap);
  data().gem = kMax;
  ui()->gem->AddGem(kMax);
  EXPECT_EQ(data().gem, GemBar::kCap);
  // No lower bound, but never past what the record holds.
  data().money = kMin + 5;
  // Here the sum falls 95 below the minimum; wrapping would turn a deep debt into a huge balance,
  // which the cap would then make a full purse.
  ui()->money->AddMoney(-100);
  EXPECT_EQ(data().money, kMin);
  data().gem = kMin;
  ui()->gem->AddGem(-1);
  EXPECT_EQ(data().gem, kMin);
}

TEST_F(HudTest, CountersGroupDigitsAsTheDeviceCultureDoes) {
  struct Case {
    const char* locale;
    const char* coins;
  };
  // The French separator is the narrow no-break space U+202F, so an ordinary space in the label
  // would fail the comparison.
  for (Case c : {Case{"en_US.UTF-8", "12,345"}, Case{"es_ES.UTF-8", "12.345"}, Case{"fr_FR.UTF-8", "12\u202F345"},
                 Case{"th_TH.UTF-8", "12,345"}}) {
    gametest::WriteSaveFile(dir, gametest::PlayedRecord(12345));
    Launch();
    // The locale changes after the counter was first drawn, so the AddMoney(0) below is what
    // redraws it with the new separator.
    world->Service<engine::Environment>().SetDeviceLanguage(c.locale);
    ui()->money->AddMoney(0);
    EXPECT_EQ(CoinText(), c.coins) << c.locale;
    world.reset();
  }
}

TEST_F(HudTest, CoinLabelRisesFadesAndReturnsAtTwoSeconds) {
  Launch();
  ObjectManager* om = GameManager::Ins->objects;
  engine::GameObject* counter = world->CreateObject("Counter");
  counter->transform().SetLocalPosition({2, 1});
  CoinFX* coin = om->CreateCoinPaid({2, 1}, 1500, counter);
  ASSERT_NE(coin, nullptr);
  engine::GameObject* label = coin->gameObject();
  auto* group = label->GetComponent<engine::CanvasGroup>();
  auto* text = label->FindChild("Label")->GetComponent<engine::WorldText>();
  EXPECT_EQ(text->text, "+1500");  // plain digits, never grouped
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The start height is read from the label instead of being assumed, and the later checks are
  // relative to it: more than 0.5 up after one second, 1 up at the end.
  float y0 = label->transform().localPosition().y;

  // Frozen while the time scale is 0 (the app saving in the background).
  world->time().SetTimeScale(0);
  // Three seconds is longer than the label's whole life, so a label running on unscaled time would
  // already be gone here.
  StepSeconds(*world, 3);
  EXPECT_TRUE(label->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  world->time().SetTimeScale(1);

  StepSeconds(*world, 1.0);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_GT(label->transform().localPosition().y, y0 + 0.5f);
  // That makes 1.9 s of scaled time, inside the fade; the next 0.15 s brings it to 2.05 s, just
  // past the end.
  StepSeconds(*world, 0.9);
  EXPECT_TRUE(label->activeSelf());
  EXPECT_LT(group->alpha, 1);
  StepSeconds(*world, 0.15);
  EXPECT_FALSE(label->activeSelf());  // back in its pool
  EXPECT_NEAR(label->transform().localPosition().y, y0 + 1, 1e-3);
}

TEST_F(HudTest, GemLabelCreditsWhenItStarts) {
  Launch();
  data().gem = 98;
  // The label shows the amount given, not the amount that fitted: 98 + 5 is capped at 100, a gain
  // of 2, yet the text reads +5.
  GemFX* fx = GameManager::Ins->objects->CreateGem({0, 0}, 5, nullptr);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(data().gem, 100);  // credited at once, capped
  EXPECT_EQ(fx->gameObject()->FindChild("Label")->GetComponent<engine::WorldText>()->text, "+5");
  StepSeconds(*world, 2.1);
  EXPECT_FALSE(fx->gameObject()->activeSelf());
  EXPECT_EQ(data().gem, 100);
}

TEST(CameraSizeScalerGroups, AspectsMatchTheirGroupOrFallBack) {
  struct Case {
    int w, h;
    const char* group;  // nullptr: no group
  };
  // Orientation matters: 1080x2400 is 20_9 but 2400x1080 is 422_195. The match is also tight,
  // since 1080x1921 gives 0.5622 against 0.5625 for 1080x1920 and already belongs to no group.
  const Case cases[] = {
      {1080, 1920, "16_9"},   {1920, 1080, "16_9"},    {1080, 2160, "2_1"},    {1536, 2048, "4_3"},
      {1200, 1920, "8_5"},    {1080, 2340, "812_375"}, {1170, 2532, "422_195"}, {1080, 2400, "20_9"},
      {2400, 1080, "422_195"}, {1080, 2280, "19_9"},   {1440, 2960, "37_18"},  {1668, 2388, "3_2"},
      {2388, 1668, "683_512"}, {2200, 1000, "422_195"}, {1000, 2200, "11_5"},  {1080, 2520, nullptr},
      {1080, 1921, nullptr},
  };
  for (const Case& c : cases) {
    // Both sides become floats before the division; in integers each portrait size would give 0.
    float a = static_cast<float>(c.w) / static_cast<float>(c.h);
    int g = CameraSizeScaler::MatchGroup(a);
    if (c.group)
      EXPECT_EQ(g, CameraSizeScaler::GroupIndex(c.group)) << c.w << "x" << c.h;
    else
      EXPECT_EQ(g, -1) << c.w << "x" << c.h;
  }
}

TEST_F(HudTest, AResizedScreenIsFittedAgain) {
  Launch(1080, 1920);
  auto* scaler = world->Find("Camera")->GetComponent<CameraSizeScaler>();
  auto* cs = world->Find("Main/Canvas")->GetComponent<engine::CanvasScaler>();
  engine::Camera* cam = engine::Camera::main(*world);
  struct Case {
    int w, h;
    const char* group;
  };
  // The last row returns to the launch size, so going back must be fitted as well.
  for (Case c : {Case{1080, 2340, "812_375"}, Case{1536, 2048, "4_3"}, Case{1080, 1920, "16_9"}}) {
    world->Service<engine::RenderSettings>().SetScreenSize(c.w, c.h);  // what the window reports
    world->Step(1.0f / 60.0f);
    const int g = CameraSizeScaler::GroupIndex(c.group);
    EXPECT_FLOAT_EQ(cam->orthographicSize, scaler->camSize[g]) << c.group;
    EXPECT_FLOAT_EQ(scaler->currentCamSize, scaler->camSize[g]) << c.group;
    // The height is worked out from 1920 each time. Scaling the previous value instead would pile
    // up the factors from row to row.
    EXPECT_FLOAT_EQ(cs->referenceResolution.y, 1920 * scaler->scale[g]) << c.group;
  }
}

TEST_F(HudTest, FittingSetsCameraAndCanvasFromTheMatchedGroup) {
  // The capture starts before Launch because the lines it looks for are logged while the game
  // starts.
  LogCapture log;
  Launch(1080, 1920);
  auto* scaler = world->Find("Camera")->GetComponent<CameraSizeScaler>();
  engine::Camera* cam = engine::Camera::main(*world);
  EXPECT_TRUE(log.Has("ratio 0.5625 1920 1080"));
  EXPECT_TRUE(log.Has("ratio : 16:9"));
  EXPECT_FLOAT_EQ(cam->orthographicSize, scaler->camSize[CameraSizeScaler::GroupIndex("16_9")]);
  EXPECT_FLOAT_EQ(scaler->currentCamSize, cam->orthographicSize);

  // Half a screen pixel per canvas unit on a canvas drawn at 2.5 px per unit: 0.4.
  scaler->canvasScaler->gameObject()->transform().SetLocalScale({2.5f, 2.5f, 1});
  EXPECT_FLOAT_EQ(scaler->MultiplyScale(), 0.4f);

  world.reset();
  LogCapture log2;
  // 1080 / 2520 is about 0.4286, which matches no group, so the settings come from a named group
  // and the index -1 must not reach the arrays.
  Launch(1080, 2520);  // no group: the 422:195 settings
  EXPECT_TRUE(log2.Has("device not match any ratio!!"));
  // The old pointer died with the first world, so the scaler has to be looked up again.
  scaler = world->Find("Camera")->GetComponent<CameraSizeScaler>();
  EXPECT_FLOAT_EQ(engine::Camera::main(*world)->orthographicSize,
                  scaler->camSize[CameraSizeScaler::GroupIndex("422_195")]);
  auto* cs = world->Find("Main/Canvas")->GetComponent<engine::CanvasScaler>();
  float s = scaler->scale[CameraSizeScaler::GroupIndex("422_195")];
  EXPECT_FLOAT_EQ(cs->referenceResolution.x, 1080 * s);
  EXPECT_FLOAT_EQ(cs->referenceResolution.y, 1920 * s);
}
