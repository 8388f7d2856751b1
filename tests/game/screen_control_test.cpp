// Render resolution control and the safe area.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/platform/device.h"
#include "engine/platform/environment.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/game_components.h"
#include "game/presentation/screen/dynamic_resolution_scaler.h"
#include "game/presentation/screen/frame_rate_bands.h"
#include "game/presentation/screen/initial_resolution_setter.h"
#include "game/presentation/screen/manual_resolution_scaler.h"
#include "game/presentation/screen/ui_safe_area.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using engine::DeviceInfo;
using engine::Vec2;

TEST(InitialResolution, ChoosesTheFractionByMemoryDensityAndProcessor) {
  struct Case {
    float dpi;
    int mb, mhz, w, h;
    const char* label;
    int outW, outH;
  };
  const Case cases[] = {
      {420, 1536, 2400, 1080, 2340, "25%", 270, 585},   // little memory
      {420, 4096, 1499, 1080, 2340, "50%", 540, 1170},  // a slow processor
      {420, 4096, 1500, 1080, 2340, "75%", 810, 1755},
      {200, 2000, 1500, 1080, 2340, "75%", 810, 1755},  // exactly 2000 MB and 200 dpi are enough
      {199.9f, 4096, 2400, 1080, 2340, "25%", 270, 585},
      {420, 4096, 0, 1080, 2340, "50%", 540, 1170},     // an unreported processor counts as slow
      {420, 4096, 1500, 1081, 2341, "75%", 810, 1755},  // multiplied by 3 first, remainders dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.dpi) + " dpi " + std::to_string(c.mb) + " MB " +
                 std::to_string(c.mhz) + " MHz");
    auto r = InitialResolutionSetter::Choose(c.dpi, c.mb, c.mhz, c.w, c.h);
    EXPECT_TRUE(r.change);
    EXPECT_EQ(r.label, c.label);
    EXPECT_EQ(std::tie(r.width, r.height), std::tie(c.outW, c.outH));
  }
  // Desktops and headless runs know no density: nothing changes (not "25%").
  EXPECT_FALSE(InitialResolutionSetter::Choose(0, 16000, 3000, 1080, 1920).change);
  EXPECT_FALSE(InitialResolutionSetter::Choose(420, 0, 3000, 1080, 1920).change);
}

namespace {

class ScreenWorld : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameComponents(engine::ComponentRegistry::Global()); }
  DeviceInfo& device() { return world.Service<DeviceInfo>(); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  engine::World world;
};

}  // namespace

TEST_F(ScreenWorld, InitialSetterWorksFromTheDisplaySizeNeverFromWhatItSet) {
  device().SetScreenSize(1080, 2340);
  device().SetDpi(420);
  device().SetSystemMemoryMB(4096);
  device().SetProcessorMHz(1500);
  world.CreateObject("A")->AddComponent<InitialResolutionSetter>();
  world.Step(1.0f / 60);
  EXPECT_EQ(device().resolutionWidth(), 810);
  EXPECT_EQ(device().resolutionHeight(), 1755);
  // A second start (a scene loaded again) gives the same, not 3/4 of 3/4.
  world.CreateObject("B")->AddComponent<InitialResolutionSetter>();
  world.Step(1.0f / 60);
  EXPECT_EQ(device().resolutionWidth(), 810);
  EXPECT_EQ(device().displayWidth(), 1080);
  EXPECT_FLOAT_EQ(device().resolutionScale().x, 0.75f);

  // No density reported: the resolution stays.
  engine::World other;
  DeviceInfo& d = other.Service<DeviceInfo>();
  d.SetScreenSize(1080, 1920);
  d.SetSystemMemoryMB(1024);
  other.CreateObject("C")->AddComponent<InitialResolutionSetter>();
  other.Step(1.0f / 60);
  EXPECT_EQ(d.resolutionWidth(), 1080);
  EXPECT_FLOAT_EQ(d.resolutionScale().y, 1.0f);
}

TEST(FrameRateBands, AveragesAboutASecondAndSkipsFramesOfNoTime) {
  AveragedFrameRate r;
  int ready = 0;
  for (int i = 0; i < 59; ++i) ready += r.Add(1.0f / 60);
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(r.Add(0));  // a frame at time scale 0: no division, not counted
  EXPECT_TRUE(r.Add(1.0f / 60 + 1e-4f));
  EXPECT_NEAR(r.rate(), 60, 0.1);
  // One slow frame among fast ones moves the average a little, not to its own rate.
  for (int i = 0; i < 49; ++i) r.Add(1.0f / 60);
  EXPECT_TRUE(r.Add(0.2f));
  EXPECT_GT(r.rate(), 45);
}

TEST(FrameRateBands, ThresholdsWithHysteresis) {
  const auto& t = DynamicResolutionScaler::kThresholds;  // 30, 50
  struct Case {
    int from;
    float rate;
    int to;
  };
  const Case cases[] = {
      {2, 60, 2},   {2, 46, 2},  // just under 50 keeps the full size
      {2, 44.9f, 1}, {2, 26.9f, 0},
      {1, 29.9f, 1}, {1, 26.9f, 0},  // down only clearly below 30
      {0, 28.4f, 0}, {0, 28.5f, 1},  // up from the slowest band at 95% of 30
      {1, 47.4f, 1}, {1, 47.5f, 2},
      {0, 1e9f, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(PickRateBand(t, c.from, c.rate), c.to) << c.from << " at " << c.rate;
  // The manual scaler's 60: a steady 59.9 keeps the full resolution.
  EXPECT_EQ(PickRateBand(ManualResolutionScaler::kThresholds, 2, 59.9f), 2);
  EXPECT_EQ(PickRateBand(ManualResolutionScaler::kThresholds, 2, 50), 1);
  EXPECT_EQ(PickRateBand(ManualResolutionScaler::kThresholds, 2, 20), 0);
}

TEST_F(ScreenWorld, DynamicScalerActsOnTheAverageAndOnlyOnChange) {
  auto* s = world.CreateObject("S")->AddComponent<DynamicResolutionScaler>();
  auto& rs = world.Service<engine::RenderSettings>();
  Frames(1, 1.0f / 60);
  EXPECT_FLOAT_EQ(rs.renderScale().x, 1);
  // Slow frames straddling 30 (28 and 32 by turns) average to 30: one step down, then steady.
  for (int i = 0; i < 120; ++i) world.Step(i % 2 ? 1.0f / 28 : 1.0f / 32);
  EXPECT_FLOAT_EQ(s->factor(), 0.9f);
  EXPECT_FLOAT_EQ(rs.renderScale().x, 0.9f);
  // Someone else sets the scale: the scaler leaves it while its choice holds.
  rs.SetRenderScale(0.5f, 0.5f);
  for (int i = 0; i < 120; ++i) world.Step(i % 2 ? 1.0f / 28 : 1.0f / 32);
  EXPECT_FLOAT_EQ(rs.renderScale().x, 0.5f);
  // Time stopped: frames of 0 s change nothing and divide by nothing.
  world.time().SetTimeScale(0);
  Frames(300, 1.0f / 60);
  EXPECT_FLOAT_EQ(rs.renderScale().x, 0.5f);
  world.time().SetTimeScale(1);
  Frames(90, 1.0f / 20);
  EXPECT_FLOAT_EQ(rs.renderScale().x, 0.75f);
  EXPECT_FLOAT_EQ(rs.renderScale().y, 0.75f);
  Frames(150, 1.0f / 60);  // the first second still holds slow frames
  EXPECT_FLOAT_EQ(rs.renderScale().x, 1);
}

TEST_F(ScreenWorld, ManualScalerSetsTheResolutionFromTheDisplayOnChangeOnly) {
  device().SetScreenSize(1080, 2340);
  world.CreateObject("S")->AddComponent<ManualResolutionScaler>();
  Frames(120, 1.0f / 60);
  EXPECT_EQ(device().resolutionWidth(), 1080);
  const unsigned changes = device().changes();
  Frames(120, 1.0f / 60);
  EXPECT_EQ(device().changes(), changes) << "a steady rate sets nothing";
  Frames(120, 1.0f / 40);
  EXPECT_EQ(device().resolutionWidth(), 810);
  EXPECT_EQ(device().resolutionHeight(), 1755);
  Frames(120, 1.0f / 40);
  EXPECT_EQ(device().resolutionWidth(), 810) << "3/4 of the display, never 3/4 of 3/4";
  Frames(120, 1.0f / 20);
  EXPECT_EQ(device().resolutionWidth(), 540);
  EXPECT_EQ(device().resolutionHeight(), 1170);
}

TEST(SafeAreaFit, ThePartsCasesInCanvasUnits) {
  struct Case {
    const char* what;
    engine::Rect safe;
    float ppu;
    UISafeArea::Fit want;
  };
  const Case cases[] = {
      {"no cut-out", {0, 0, 1080, 2340}, 1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"100 px top", {0, 0, 1080, 2240}, 1, {{0, 0}, {0, -100}, {0, 0}, {0, 100}, {0, 0}, {0, -100}}},
      {"60 px bottom as well", {0, 60, 1080, 2180}, 1, {{0, 60}, {0, -100}, {0, -60}, {0, 100}, {0, -60}, {0, -100}}},
      // The canvas drawn at 2 screen pixels per unit: half as many units.
      {"100 px top at 2 px a unit", {0, 0, 1080, 2240}, 2, {{0, 0}, {0, -50}, {0, 0}, {0, 50}, {0, 0}, {0, -50}}},
      {"side insets", {40, 0, 1000, 2340}, 1, {{40, 0}, {-40, 0}, {-40, 0}, {40, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UISafeArea::Fit f = UISafeArea::Compute(c.safe, 1080, 2340, c.ppu);
    EXPECT_EQ(f.ownMin, c.want.ownMin);
    EXPECT_EQ(f.ownMax, c.want.ownMax);
    EXPECT_EQ(f.fullMin, c.want.fullMin);
    EXPECT_EQ(f.fullMax, c.want.fullMax);
    EXPECT_EQ(f.bottomPos, c.want.bottomPos);
    EXPECT_EQ(f.topPos, c.want.topPos);
  }
}

namespace {

// A full-screen canvas with a safe-area rectangle and one child in each list.
class SafeAreaTest : public ScreenWorld {
 protected:
  void Build() {
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    auto* cs = canvas->AddComponent<engine::CanvasScaler>();
    cs->referenceResolution = {1080, 1920};
    cs->matchWidthOrHeight = 0;
    safe = Stretched("Safe", canvas);
    full = Stretched("Full", safe->gameObject());
    bottom = Pinned("Bottom", safe->gameObject());
    top = Pinned("Top", safe->gameObject());
    area = safe->gameObject()->AddComponent<UISafeArea>();
    area->fullRectTransform = {full};
    area->buttomRectTransform = {bottom};
    area->buttomRalateTopTransform = {top};
  }
  engine::RectTransform* Stretched(const char* name, engine::GameObject* parent) {
    auto* rt = world.CreateObject(name, parent)->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0}, rt->anchorMax = {1, 1}, rt->sizeDelta = {0, 0};
    return rt;
  }
  engine::RectTransform* Pinned(const char* name, engine::GameObject* parent) {
    auto* rt = world.CreateObject(name, parent)->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0.5f, 0}, rt->anchorMax = {0.5f, 0}, rt->anchoredPosition = {30, 5};
    return rt;
  }
  engine::GameObject* canvas = nullptr;
  engine::RectTransform *safe = nullptr, *full = nullptr, *bottom = nullptr, *top = nullptr;
  UISafeArea* area = nullptr;
};

}  // namespace

TEST_F(SafeAreaTest, InsetsInCanvasUnitsAndRefitsOnEveryChange) {
  device().SetScreenSize(1080, 2340);
  device().SetSafeAreaInsets(0, 0, 0, 100);
  Build();
  world.Step(1.0f / 60);
  // 1080 wide on a 1080-unit canvas: one pixel a unit.
  EXPECT_EQ(UISafeArea::OffsetMax(*safe), (Vec2{0, -100}));
  EXPECT_EQ(UISafeArea::OffsetMax(*full), (Vec2{0, 100}));
  EXPECT_EQ(top->anchoredPosition, (Vec2{0, -100})) << "the horizontal offset goes as well";
  EXPECT_EQ(bottom->anchoredPosition, (Vec2{0, 0}));

  // The window shrinks to half: the same 100-pixel inset is 200 canvas units now.
  device().SetScreenSize(540, 1170);
  world.Step(1.0f / 60);
  EXPECT_EQ(UISafeArea::OffsetMax(*safe), (Vec2{0, -200}));

  // A bottom inset appears later.
  device().SetScreenSize(1080, 2340);
  device().SetSafeAreaInsets(0, 60, 0, 100);
  world.Step(1.0f / 60);
  EXPECT_EQ(UISafeArea::OffsetMin(*safe), (Vec2{0, 60}));
  EXPECT_EQ(UISafeArea::OffsetMin(*full), (Vec2{0, -60}));
  EXPECT_EQ(bottom->anchoredPosition, (Vec2{0, -60}));
}

TEST_F(SafeAreaTest, AnEmptySafeAreaLeavesTheCanvasAsItIs) {
  Build();  // a platform that never reported a screen: a 0 x 0 safe area
  world.Step(1.0f / 60);
  EXPECT_EQ(safe->sizeDelta, (Vec2{0, 0}));
  EXPECT_EQ(bottom->anchoredPosition, (Vec2{30, 5}));
  device().SetScreenSize(1080, 1920);  // the whole screen, no cut-out
  world.Step(1.0f / 60);
  EXPECT_EQ(safe->sizeDelta, (Vec2{0, 0}));
  EXPECT_EQ(UISafeArea::OffsetMin(*full), (Vec2{0, 0}));
  EXPECT_EQ(bottom->anchoredPosition, (Vec2{0, 0}));
}

TEST(SafeAreaOnMain, TheHeadUpDisplayStaysClearOfATopCutOut) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  fs::path dir = gametest::FreshDataDir("safearea");
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
  {
    engine::World world(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(world, dir);
    world.Service<engine::RenderSettings>().SetScreenSize(1080, 2340);
    DeviceInfo& d = world.Service<DeviceInfo>();
    d.SetScreenSize(1080, 2340);
    d.SetSafeAreaInsets(0, 0, 0, 100);
    world.LoadSceneNow("Main");
    gametest::StepSeconds(world, 0.5);
    engine::GameObject* hud = world.Find("Main/Canvas/Panel");
    ASSERT_NE(hud, nullptr);
    auto* rt = hud->GetComponent<engine::RectTransform>();
    ASSERT_NE(hud->GetComponent<UISafeArea>(), nullptr);
    // 1080 px across 1080 canvas units: the 100 px inset is 100 units off the top.
    EXPECT_NEAR(UISafeArea::OffsetMax(*rt).y, -100, 0.5);
    EXPECT_NEAR(UISafeArea::OffsetMin(*rt).y, 0, 0.5);
    // Laid out: the head-up display's top edge sits below the cut-out.
    EXPECT_NEAR(rt->rect().h, 2340 - 100, 1.0);
  }
  fs::remove_all(dir);
}
