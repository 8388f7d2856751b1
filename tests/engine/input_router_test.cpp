#include "engine/app/input_router.h"

#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

constexpr int kBlockerLayer = 2;

struct TapCounter : Component {
  int taps = 0;
  void OnTap() override { ++taps; }
};

struct TapWorldTest : ::testing::Test {
  World world;
  void SetUp() override {
    world.Service<RenderSettings>().SetScreenSize(100, 200);
    GameObject* cam = world.CreateObject("Camera");
    cam->AddComponent<Camera>()->orthographicSize = 10;  // 20 units tall: 10 px per unit
    input::UseDrawOrderForTaps(world, ~(1u << kBlockerLayer));
  }
  TapCounter* Box(const char* name, Vec2 at, int order, int layer = 0) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetLocalPosition({at, 0});
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sortingOrder = order;
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->layer = layer;
    return g->AddComponent<TapCounter>();
  }
  // A canvas image over the bottom of the screen, up to `top` of its height.
  GameObject* BottomPanel(const char* name, float top) {
    GameObject* canvasObj = world.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
    GameObject* panel = world.CreateObject(name, canvasObj);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, top};
    rect->sizeDelta = {0, 0};
    panel->AddComponent<Image>();
    return panel;
  }
};

}  // namespace

TEST_F(TapWorldTest, TopmostByDrawOrderTakesTheTapAndBlockersAreIgnored) {
  TapCounter* back = Box("Back", {0, 0}, 0);
  TapCounter* front = Box("Front", {0.5f, 0}, 5);
  TapCounter* nav = Box("Nav", {0, 0}, 9, kBlockerLayer);
  world.Step(1 / 60.f);

  // Screen centre (50, 100) is world (0, 0): both boxes lie under it.
  EXPECT_TRUE(input::TapWorld(world, {50, 100}));
  EXPECT_EQ(front->taps, 1);
  EXPECT_EQ(back->taps, 0);
  EXPECT_EQ(nav->taps, 0);
  // Left of the front box only the back one is hit.
  EXPECT_TRUE(input::TapWorld(world, {42, 100}));
  EXPECT_EQ(back->taps, 1);
  EXPECT_FALSE(input::TapWorld(world, {5, 5}));

  // A covered object has no point where a tap would reach it.
  EXPECT_FALSE(input::WorldTapPoint(world, *back->gameObject()).has_value());
  auto p = input::WorldTapPoint(world, *front->gameObject());
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 55, 0.01);
  EXPECT_NEAR(p->y, 100, 0.01);
}

TEST_F(TapWorldTest, CanvasTakesItsTapsFirstAndTheRestReachTheWorld) {
  TapCounter* high = Box("High", {0, 5}, 0);  // above the centre: screen y 150, counted up
  world.Service<RenderSettings>().SetScreenSize(100, 200);
  GameObject* panel = BottomPanel("Panel", 0.5f);  // the lower half of the screen
  TapCounter* panelTaps = panel->AddComponent<TapCounter>();
  world.Step(1 / 60.f);

  EXPECT_TRUE(input::Tap(world, {50, 150}));
  EXPECT_EQ(high->taps, 1);
  EXPECT_EQ(panelTaps->taps, 0);
  // A world box under the panel does not get the tap: the canvas took it.
  Box("Low", {0, -5}, 0);
  world.Step(1 / 60.f);
  EXPECT_TRUE(input::Tap(world, {50, 50}));
  EXPECT_EQ(panelTaps->taps, 1);
  EXPECT_EQ(world.Find("Low")->GetComponent<TapCounter>()->taps, 0);
  // The tap point of a world object is a screen point the routing takes back to it.
  auto p = input::TapPoint(world, *high->gameObject());
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 150, 0.01);
  EXPECT_TRUE(input::Tap(world, *p));
  EXPECT_EQ(high->taps, 2);
}

// The wand's kind of listener: it hears every tap the canvas leaves to the
// world, wherever it lands, and reads where it was.
TEST_F(TapWorldTest, WorldTapListenersHearOnlyTapsTheCanvasLeavesAndTheLastTapIsKept) {
  EXPECT_FALSE(input::LastTapWorldPoint(world).has_value());  // no tap yet
  BottomPanel("Button", 0.25f);  // the lowest quarter of the screen
  TapCounter* box = Box("Box", {0, 0}, 0);
  GameObject* listenerObj = world.CreateObject("Listener");
  auto* owner = listenerObj->AddComponent<TapCounter>();
  std::vector<Vec2> heard;
  std::vector<int> boxTapsWhenHeard;
  input::OnWorldTap(world, owner, [&](Vec2 p) {
    heard.push_back(p);
    boxTapsWhenHeard.push_back(box->taps);
  });
  world.Step(1 / 60.f);

  // On the canvas: the listener hears nothing, the last tap is kept anyway.
  input::Tap(world, {50, 20});
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(input::LastTapOf(world).count, 1u);
  EXPECT_FALSE(input::LastTapOf(world).reachedWorld);
  // On the box, then on empty world: heard both times, before the box's own tap.
  input::Tap(world, {50, 100});
  input::Tap(world, {80, 160});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(boxTapsWhenHeard[0], 0);
  EXPECT_EQ(box->taps, 1);
  EXPECT_NEAR(heard[0].x, 0, 1e-4);
  EXPECT_NEAR(heard[0].y, 0, 1e-4);
  EXPECT_NEAR(heard[1].x, 3, 1e-4);  // 10 px per unit from the centre
  EXPECT_NEAR(heard[1].y, 6, 1e-4);
  EXPECT_TRUE(input::LastTapOf(world).reachedWorld);
  auto last = input::LastTapWorldPoint(world, 10);
  ASSERT_TRUE(last.has_value());
  EXPECT_NEAR(last->x, 3, 1e-4);
  EXPECT_NEAR(last->y, 6, 1e-4);
  EXPECT_EQ(last->z, 10);

  // A listener that takes the tap keeps it from the box under it.
  GameObject* takerObj = world.CreateObject("Taker");
  input::OnWorldTap(world, takerObj->AddComponent<TapCounter>(), [&](Vec2) { input::TakeTap(world); });
  world.Step(1 / 60.f);
  EXPECT_TRUE(input::Tap(world, {50, 100}));
  EXPECT_EQ(box->taps, 1);
  EXPECT_TRUE(input::LastTapOf(world).taken);
  world.Destroy(takerObj);
  world.Step(1 / 60.f);

  // A switched-off owner hears nothing; a destroyed one is forgotten.
  size_t heardSoFar = heard.size();
  owner->SetEnabled(false);
  input::Tap(world, {80, 160});
  EXPECT_EQ(heard.size(), heardSoFar);
  owner->SetEnabled(true);
  world.Destroy(listenerObj);
  world.Step(1 / 60.f);
  input::Tap(world, {80, 160});
  EXPECT_EQ(heard.size(), heardSoFar);
}
