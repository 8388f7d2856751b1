// Camera panning on the shipped Main scene, driven through the engine's pointer routing.
#include <gtest/gtest.h>

#include "engine/app/input_router.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/game_components.h"
#include "game/presentation/pan_screen.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

constexpr int kW = 1080, kH = 1920;

class PanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("pan");
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    ASSERT_TRUE(gametest::LaunchPlayedMain(*world, dir, kW, kH));
    cam = engine::Camera::main(*world);
    pan = world->Find("Camera")->GetComponent<PanScreen>();
    ASSERT_TRUE(cam && pan);
    ASSERT_EQ(pan->gameObject(), cam->gameObject());
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }

  // A view 12 units tall: 160 screen pixels per world unit.
  void SmallView() { cam->orthographicSize = 6; }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
  }
  // Pointer events at pixels counted from the top-left corner, as on a picture of the screen.
  void Down(float x, float y, int64_t id = 0) { engine::input::PointerDown(*world, engine::SdlToScreen({x, y}, kH), id); }
  void Move(float x, float y, int64_t id = 0) { engine::input::PointerMove(*world, engine::SdlToScreen({x, y}, kH), id); }
  void Up(float x, float y, int64_t id = 0) { engine::input::PointerUp(*world, engine::SdlToScreen({x, y}, kH), id); }
  // A finger pressed at sdl y `from`, moved to `to` over `frames` frames, lifted as it arrives.
  void Drag(float from, float to, int frames = 4, float x = 400) {
    Down(x, from);
    Frame();
    for (int i = 1; i < frames; ++i) {
      Move(x, from + (to - from) * static_cast<float>(i) / static_cast<float>(frames));
      Frame();
    }
    Up(x, to);
    Frame();
  }
  float CamY() const { return cam->transform().position().y; }
  float Lowest() const { return cam->orthographicSize - 46.08f; }
  float WorldYAt(float sdlY) const {
    return cam->ScreenToWorldPoint({engine::SdlToScreen({400, sdlY}, kH), 0}).y;
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
  engine::Camera* cam = nullptr;
  PanScreen* pan = nullptr;
};

}  // namespace

TEST_F(PanTest, DragKeepsThePressedPointUnderTheFingerAndAQuickTapLeavesNoDrag) {
  SmallView();
  pan->SetToPot();
  Frame();
  EXPECT_FLOAT_EQ(CamY(), -18);
  Down(400, 960);
  Frame();
  EXPECT_TRUE(pan->_drag);
  float pressed = WorldYAt(960);
  for (float y : {800.0f, 700.0f, 1100.0f}) {
    Move(400, y);
    Frame();
    EXPECT_NEAR(WorldYAt(y), pressed, 1e-4f) << y;
  }
  EXPECT_NEAR(CamY(), -18 - (1100 - 960) / -160.0f, 1e-4f);
  // A stop during a drag is undone by the drag's next frame.
  pan->SetToShop();
  Frame();
  EXPECT_NEAR(WorldYAt(1100), pressed, 1e-4f);
  Up(400, 1100);
  Frame();
  EXPECT_FALSE(pan->_drag);

  // Press and release between two frames: the press counts in its frame, and
  // the drag ends in the next one instead of following the pointer's next press.
  float before = CamY();
  Down(400, 500);
  Up(400, 500);
  Frame();
  Frame();
  EXPECT_FALSE(pan->_drag);
  EXPECT_FLOAT_EQ(CamY(), before);
}

TEST_F(PanTest, LimitsComeFromTheCameraSizeOfEachFrame) {
  // The fitted size of this screen, then sizes set later (another screen shape, a zoom).
  for (float size : {cam->orthographicSize, 6.0f, 15.81f, 30.0f}) {
    SCOPED_TRACE(size);
    cam->orthographicSize = size;
    pan->SetToShop();
    Frame();
    EXPECT_FLOAT_EQ(pan->_limitPos.x, 0);
    EXPECT_NEAR(pan->_limitPos.y, Lowest(), 1e-4f);
    Drag(300, 1800);  // finger down the screen: the camera would rise above the top
    EXPECT_FLOAT_EQ(CamY(), 0);
    pan->SetToPlant();
    Frame();
    EXPECT_NEAR(CamY(), Lowest(), 1e-4f);
    Drag(1800, 300);  // and sink below the bottom
    EXPECT_NEAR(CamY(), Lowest(), 1e-4f);
    // A glide is held at the limit too.
    pan->smooth = 0.05f;
    pan->SetToPot();
    Frame();
    Drag(1800, 100, 2);
    for (int i = 0; i < 400; ++i) {
      Frame();
      ASSERT_GE(CamY(), Lowest() - 1e-4f);
    }
    EXPECT_NEAR(CamY(), Lowest(), 1e-4f);
    pan->smooth = 1;
  }
  // A view taller than the strip from the cauldron down: the cauldron stop is clamped in the next frame.
  cam->orthographicSize = 30;
  pan->SetToPot();
  EXPECT_FLOAT_EQ(CamY(), -18);
  Frame();
  EXPECT_NEAR(CamY(), 30 - 46.08f, 1e-4f);
}

TEST_F(PanTest, ReleaseGlidesOnByAShareOfTheLastStepEachFrame) {
  struct Case {
    float smooth, power, first, total;
  };
  // Last step 0.5 units: 0.45, 0.405, ... 4.5 in all with smooth 0.1.
  for (Case c : {Case{0.1f, 1, 0.45f, 4.5f}, Case{0.1f, 2, 0.9f, 9.0f}, Case{1, 1, 0, 0}, Case{3, 1, 0, 0},
                 Case{0.5f, 1, 0.25f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "smooth " << c.smooth << " power " << c.power);
    SmallView();
    pan->smooth = c.smooth;
    pan->power = c.power;
    pan->SetToPot();
    Frame();
    Down(400, 960);
    Frame();
    Move(400, 880);  // up 80 px: the camera 0.5 lower
    Frame();
    EXPECT_NEAR(CamY(), -18.5f, 1e-4f);
    Up(400, 800);  // lifted while moving: the release carries a last step of 0.5
    Frame();
    EXPECT_NEAR(CamY(), -18.5f - c.first, 1e-4f);
    if (c.smooth == 0.1f && c.power == 1) {
      Frame();
      EXPECT_NEAR(CamY(), -18.5f - 0.45f - 0.405f, 1e-4f);
    }
    Frame(600);
    EXPECT_NEAR(CamY(), -18.5f - c.total, 1e-3f);
    EXPECT_NEAR(pan->PositionDifference, 0, 1e-5f);
  }
}

TEST_F(PanTest, SecondFingerStopsPanningUntilEveryFingerIsLifted) {
  SmallView();
  pan->smooth = 0.1f;
  pan->SetToPot();
  Frame();
  Down(400, 960, 1);
  Frame();
  Move(400, 900, 1);
  Frame();
  float y = CamY();
  EXPECT_LT(y, -18);
  Down(700, 1200, 2);  // anywhere, even on the canvas
  Frame();
  EXPECT_FALSE(pan->_drag);
  EXPECT_TRUE(pan->_isMultiTouch);
  EXPECT_EQ(pan->PositionDifference, 0);
  Move(400, 600, 1);
  Frame();
  EXPECT_FLOAT_EQ(CamY(), y);
  Up(700, 1200, 2);  // one finger left: still no drag
  Move(400, 300, 1);
  Frame(3);
  EXPECT_FLOAT_EQ(CamY(), y);
  EXPECT_TRUE(pan->_isMultiTouch);
  Up(400, 300, 1);  // no glide from this release either
  Frame(3);
  EXPECT_FLOAT_EQ(CamY(), y);
  EXPECT_FALSE(pan->_isMultiTouch);
  Drag(960, 800);
  EXPECT_LT(CamY(), y);

  // A second finger also stops a glide at once.
  Drag(960, 600, 2);
  Down(100, 100, 7);
  Down(200, 100, 8);
  Frame();
  float stopped = CamY();
  Frame(10);
  EXPECT_FLOAT_EQ(CamY(), stopped);
  Up(100, 100, 7);
  Up(200, 100, 8);
}

TEST_F(PanTest, PressesOnTheSidePanelFooterCanvasOrBlockerDoNotPan) {
  SmallView();
  // The footer's top edge 300 px above the bottom of the screen.
  world->Find("Main/Canvas/Panel/Footer")->GetComponent<engine::RectTransform>()->sizeDelta.y = 300;
  engine::ForceLayout(*world);
  Vec2 button = *engine::ScreenPositionOf(world->Find("Main/Canvas/Panel/Side/Garden"));
  Vec2 sideButton = engine::ScreenToSdl(button, kH);
  const engine::UiNode* side = world->Service<engine::UiSystem>().NodeOf(world->Find("Main/Canvas/Panel/Side"));
  float sideX = engine::TransformedBounds(side->toScreen, side->rect->rect()).x;
  ASSERT_LT(sideX, 1080);
  ASSERT_GT(sideX, 800);
  engine::GameObject* block = world->Find("Main/Canvas/Block");

  struct Case {
    const char* what;
    Vec2 at;
    bool blocker;
  };
  for (Case c : {Case{"a stop button", sideButton, false}, Case{"the side column off its buttons", {sideX + 2, 300}, false},
                 Case{"the side's edge", {sideX, 960}, false}, Case{"the footer", {400, 1920 - 200}, false},
                 Case{"the footer's top edge", {400, 1920 - 300}, false}, Case{"the input blocker", {400, 960}, true}}) {
    SCOPED_TRACE(c.what);
    block->SetActive(c.blocker);
    pan->SetToPot();
    Frame();
    Down(c.at.x, c.at.y);
    Frame();
    EXPECT_FALSE(pan->_drag);
    Move(c.at.x, c.at.y - 400);
    Frame();
    Up(c.at.x, c.at.y - 400);
    Frame();
    EXPECT_FLOAT_EQ(CamY(), -18);
  }
  block->SetActive(false);

  // Just above the footer and left of the side panel a drag starts.
  Down(sideX - 2, 1920 - 302);
  Frame();
  EXPECT_TRUE(pan->_drag);
  Up(sideX - 2, 1920 - 302);
  Frame();

  // A press that does not pan leaves a glide under way alone.
  pan->smooth = 0.1f;
  Drag(960, 700, 2);
  Down(sideX + 10, 960);
  Frame();
  EXPECT_NE(pan->PositionDifference, 0);
  float y = CamY();
  Up(sideX + 10, 960);
  Frame();
  EXPECT_LT(CamY(), y);
}

TEST_F(PanTest, StopsFromTheSideButtonsAndTheHomePosition) {
  struct Case {
    const char* button;
    float y;  // NaN: the lowest y of the strip
  };
  for (Case c : {Case{"Garden", NAN}, Case{"Cauldron", -18}, Case{"Shop", 0}, Case{"Garden", NAN}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(engine::TapCanvasPath(*world, std::string("Main/Canvas/Panel/Side/") + c.button));
    EXPECT_NEAR(CamY(), std::isnan(c.y) ? Lowest() : c.y, 1e-4f);
    Frame(5);  // at rest there
    EXPECT_NEAR(CamY(), std::isnan(c.y) ? Lowest() : c.y, 1e-4f);
    EXPECT_FLOAT_EQ(cam->transform().position().z, -10);
  }
  // The garden stop follows the camera's size now.
  cam->orthographicSize = 6;
  ASSERT_TRUE(engine::TapCanvasPath(*world, "Main/Canvas/Panel/Side/Garden"));
  EXPECT_NEAR(CamY(), 6 - 46.08f, 1e-4f);

  // Home switches panning off at once, even in the middle of a drag.
  pan->originPosition = {0, -5, -10};
  Down(400, 960);
  Frame();
  ASSERT_TRUE(pan->_drag);
  pan->SetToOriginPosition();
  EXPECT_FALSE(pan->panable());
  EXPECT_FALSE(pan->_drag);
  Move(400, 600);
  Frame();
  Up(400, 600);
  Frame();
  EXPECT_FLOAT_EQ(CamY(), -5);

  // Switching it on again takes effect at the end of that frame; off lets the frame's drag step run first.
  ASSERT_TRUE(pan->InvokeMethod("panable", true));
  EXPECT_FALSE(pan->panable());
  Frame();
  EXPECT_TRUE(pan->panable());
  Down(400, 960);
  Frame();
  Move(400, 800);
  pan->set_panable(false);
  Frame();
  EXPECT_NEAR(CamY(), -6, 1e-4f);  // 160 px: one unit
  EXPECT_FALSE(pan->_drag);
  Move(400, 600);
  Frame();
  EXPECT_NEAR(CamY(), -6, 1e-4f);
  Up(400, 600);
}
