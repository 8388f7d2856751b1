/*
 * Checks the customers' shipped pictures and their idle and walk clips against the real asset
 * folder. The picture test reads the catalogue and looks up each kind's sprite, while the clip
 * test plays both clips on a small customer built by the fixture and reads the pose of its child
 * object. Time moves only through world.Step, so a pose read straight after Play is the one Play
 * itself set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/engine_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "game/core/data/data_catalogue.h"
#include "game/core/save/new_game.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CustomerArt : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineComponents(ComponentRegistry::Global()); }

  // A customer as its template builds it: the animator on the walking object,
  // the picture on a child "Sprite" standing at the object's feet.
  Animator* MakeCustomer() {
    GameObject* root = world.CreateObject("Customer");
    // The animator sits on the parent while the pose is read from this child, so the clips move
    // the picture without moving the walking object.
    sprite = world.CreateObject("Sprite", root);
    sprite->AddComponent<SpriteRenderer>()->sprite = "customer_knight";
    return root->AddComponent<Animator>();
  }

  const Transform& pose() const { return sprite->transform(); }

  World world{POTION_TEST_ASSET_DIR};
  // Null until MakeCustomer() runs, so pose() may be called only after it.
  GameObject* sprite = nullptr;
};

TEST_F(CustomerArt, EveryKindHasAPictureStandingOnItsFeet) {
  CatalogueLoadResult loaded = CatalogueLoader::Load(std::filesystem::path(POTION_TEST_ASSET_DIR) / "data");
  ASSERT_TRUE(loaded.catalogue.has_value());
  const auto& kinds = loaded.catalogue->customers;
  // Six kinds to start with and more to unlock as looks are bought.
  EXPECT_GT(kinds.size(), MakeNewGameData().unlockedCustomer.size());
  int male = 0;
  std::set<std::string> pictures;
  for (const CustomerInfo& kind : kinds) {
    SCOPED_TRACE(kind.Sprite);
    const SpriteInfo* info = world.Service<SpriteLibrary>().Find(kind.Sprite);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->vector);
    // A pivot of (0.5, 0) is the middle of the bottom edge, which puts the object's position at
    // the feet.
    EXPECT_EQ(info->pivot.x, 0.5f);
    EXPECT_EQ(info->pivot.y, 0.0f);
    // insert() returns false in second when the file is already in the set, which catches two
    // kinds with one picture.
    EXPECT_TRUE(pictures.insert(info->file.string()).second) << "two kinds share a picture";
    male += kind.male ? 1 : 0;
  }
  // Both voice sets are heard.
  EXPECT_GT(male, 0);
  // Staying below the total means at least one kind is not male.
  EXPECT_LT(male, static_cast<int>(kinds.size()));
}

TEST_F(CustomerArt, IdleAndWalkDriveTheSamePoseSoSwitchingLeavesNothingBehind) {
  auto idle = world.Service<ClipLibrary>().Load("customer_idle");
  auto walk = world.Service<ClipLibrary>().Load("customer_walk");
  EXPECT_TRUE(idle->loop);
  EXPECT_TRUE(walk->loop);
  // Reduces a clip to the set of object and field pairs it drives, so track order and key values
  // don't matter. A field driven by the walk alone would keep its last walking value once the idle
  // took over.
  auto driven = [](const AnimationClip& c) {
    std::set<std::pair<std::string, std::string>> s;
    for (const ClipTrack& t : c.tracks) s.emplace(t.path, t.field);
    return s;
  };
  EXPECT_EQ(driven(*idle), driven(*walk));

  testsupport::LogCapture log;
  Animator* a = MakeCustomer();
  a->Play(ClipTransition{"customer_walk", 1});
  float highest = 0;
  // 60 steps of 1/60 make one second of walking, checked on each frame.
  for (int i = 0; i < 60; ++i) {
    world.Step(kDt);
    Vec3 p = pose().localPosition();
    Vec3 s = pose().localScale();
    EXPECT_GE(p.y, 0.0f) << "the feet sink into the floor";
    EXPECT_NEAR(s.x, 1.0f, 0.06f);
    EXPECT_NEAR(s.y, 1.0f, 0.06f);
    EXPECT_NEAR(pose().localRotation(), 0.0f, 5.0f);
    highest = std::max(highest, p.y);
  }
  EXPECT_GT(highest, 0.03f) << "a walk should bob";

  // Stopping mid-stride: the idle puts the feet back on the floor and stands upright at once.
  a->Play(ClipTransition{"customer_walk", 1});
  // Steps for at most half a second until the body is 0.04 up, and the assertion after it makes
  // sure the switch really starts from a raised pose.
  for (int i = 0; i < 30 && pose().localPosition().y < 0.04f; ++i) world.Step(kDt);
  ASSERT_GE(pose().localPosition().y, 0.04f);
  a->Play(ClipTransition{"customer_idle", 1});
  // No step lies between Play and these checks, so the idle's first pose must be applied within
  // the call.
  EXPECT_FLOAT_EQ(pose().localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(pose().localRotation(), 0.0f);
  EXPECT_FLOAT_EQ(pose().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(pose().localScale().y, 1.0f);
  for (const auto& [level, text] : log.lines)
    if (level != LogLevel::Info) ADD_FAILURE() << text;
}

}  // namespace
