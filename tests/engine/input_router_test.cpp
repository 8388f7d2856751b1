#include "engine/app/input_router.h"

#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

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
    input::UseDrawOrderForTaps(world);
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
};

}  // namespace

TEST_F(TapWorldTest, TopmostByDrawOrderTakesTheTapAndBlockersAreIgnored) {
  TapCounter* back = Box("Back", {0, 0}, 0);
  TapCounter* front = Box("Front", {0.5f, 0}, 5);
  TapCounter* nav = Box("Nav", {0, 0}, 9, input::kIgnoreTapsLayer);
  world.Step(1 / 60.f);

  // Screen centre (50, 100) is world (0, 0): both boxes lie under it.
  EXPECT_TRUE(input::TapWorld(world, {50, 100}, 200));
  EXPECT_EQ(front->taps, 1);
  EXPECT_EQ(back->taps, 0);
  EXPECT_EQ(nav->taps, 0);
  // Left of the front box only the back one is hit.
  EXPECT_TRUE(input::TapWorld(world, {42, 100}, 200));
  EXPECT_EQ(back->taps, 1);
  EXPECT_FALSE(input::TapWorld(world, {5, 5}, 200));

  // A covered object has no point where a tap would reach it.
  EXPECT_FALSE(input::WorldTapPoint(world, *back->gameObject(), 100, 200).has_value());
  auto p = input::WorldTapPoint(world, *front->gameObject(), 100, 200);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 55, 0.01);
  EXPECT_NEAR(p->y, 100, 0.01);
}
