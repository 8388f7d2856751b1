/*
 * Runs sprite, light and pooled-effect components in a bare World stepped in fixed 0.01 s frames,
 * then reads back materials, colours, active flags and animator positions. The fixture builds one
 * World per test, so state carries over only between passes of a loop inside a test, and those
 * passes clean up after themselves. Many tests set the time scale to 0: whatever still happens
 * then runs on unscaled time, and whatever stands still runs on game time. Expected moments are
 * bracketed by a check shortly before and one shortly after, since changes land on whole frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/core/log.h"
#include "engine/engine_components.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/presentation/sprites/light2d_random_color.h"
#include "game/presentation/sprites/object_with_light.h"
#include "game/presentation/presentation_components.h"
#include "game/presentation/sprites/random_animation.h"
#include "game/presentation/sprites/remover.h"
#include "game/presentation/effects/seed_bag_fx.h"
#include "game/presentation/sprites/twist_sprite_controller.h"
#include "game/presentation/effects/water_drop_fx.h"

using namespace engine;

namespace {

constexpr float kDt = 0.01f;

// Compares channel by channel, alpha included. A false result needs only one channel further off
// than eps, which is how the blend test shows that a colour has clearly left another.
bool Near(const Color& a, const Color& b, float eps = 1e-4f) {
  return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
         std::abs(a.a - b.a) <= eps;
}

class PresentationFxTest : public ::testing::Test {
 protected:
  // Runs after the world member is built, and once per test against the same global registry, so
  // both registration calls must bear being repeated in one process.
  void SetUp() override {
    RegisterEngineComponents(ComponentRegistry::Global());
    RegisterPresentationComponents(ComponentRegistry::Global());
  }

  // Steps frames of kDt for about `seconds` of unscaled time.
  void Run(double seconds) {
    // Rounds to the nearest frame: 0.075 s becomes 8 frames, and less than half a frame steps
    // nothing.
    for (int n = static_cast<int>(std::lround(seconds / kDt)); n > 0; --n) world.Step(kDt);
  }
  // Steps until `done` holds; returns the unscaled time that took, or -1.
  double RunUntil(const std::function<bool()>& done, double limit) {
    // The condition is tested before each step, so one that already holds gives 0. The limit is
    // also checked before stepping, so the last frame may end slightly past it. Callers must check
    // for -1 before using the result as a time.
    double t = 0;
    while (!done()) {
      if (t > limit) return -1;
      world.Step(kDt);
      t += kDt;
    }
    return t;
  }

  Material* plainMat() { return world.Service<MaterialLibrary>().Get(kSpriteShader); }
  Material* twistMat() { return world.Service<MaterialLibrary>().Get(kTwistShader); }
  // Amount and tween both belong to the one twist material, not to a sprite. Two sprites wearing
  // it would therefore twist alike, which is why the tests look at which sprite holds the
  // material.
  float twistAmount() { return twistMat()->GetFloat(kTwistUvAmount); }
  bool twistRunning() { return Tweens(world).IsTweening(twistMat()); }

  // No material is assigned here, so sharedMaterial() stays null until a twist touches the sprite.
  // Tests use null to mean untouched and the plain material to mean twisted and put back.
  SpriteRenderer* Look(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = world.CreateObject(name, parent);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = "fx/drop";
    return sr;
  }

  World world{POTION_TEST_ASSET_DIR};
};

// ---------------------------------------------------------------- twist

TEST_F(PresentationFxTest, OnlyTheLookStartedLastTwists) {
  // The second look starts in the same frame as the first, or while the first is mid-twist.
  for (int framesBetween : {0, 7}) {
    SCOPED_TRACE(framesBetween);
    SpriteRenderer* a = Look("A");
    a->gameObject()->AddComponent<TwistSpriteController>();
    // Seven frames carry the first look past its 0.05 s of full twist into the easing out, so an
    // amount of 1 further down shows that the second look started the twist afresh.
    for (int i = 0; i < framesBetween; ++i) world.Step(kDt);
    SpriteRenderer* b = Look("B");
    b->gameObject()->AddComponent<TwistSpriteController>();
    world.Step(kDt);

    // One step is enough for the first look to lose both the twist material and its controller,
    // although its own twist had not run out.
    EXPECT_EQ(a->sharedMaterial(), plainMat());
    EXPECT_EQ(a->gameObject()->GetComponent<TwistSpriteController>(), nullptr);
    EXPECT_EQ(b->sharedMaterial(), twistMat());
    EXPECT_FLOAT_EQ(twistAmount(), 1);

    Run(0.075);  // full twist for 0.05 s, then half way out
    EXPECT_EQ(b->sharedMaterial(), twistMat());
    EXPECT_GT(twistAmount(), 0.2f);
    EXPECT_LT(twistAmount(), 0.8f);
    // Four more frames bring the total to about 0.12 s, past the 0.05 s hold and the equally long
    // way out.
    Run(0.04);
    EXPECT_EQ(b->sharedMaterial(), plainMat());
    EXPECT_FLOAT_EQ(twistAmount(), 0);
    EXPECT_EQ(b->gameObject()->GetComponent<TwistSpriteController>(), nullptr);
    EXPECT_FALSE(twistRunning());

    world.Destroy(a->gameObject());
    world.Destroy(b->gameObject());
    world.Step(kDt);
  }
}

TEST_F(PresentationFxTest, TwistTakesTheFirstChildAndStandsStillWithoutGameTime) {
  GameObject* look = world.CreateObject("Look");
  SpriteRenderer* first = Look("Front", look);
  SpriteRenderer* second = Look("Back", look);
  // Stopped before the controller is added, so the checks below also show that picking the sprite
  // and putting on the material need no game time.
  world.time().SetTimeScale(0);
  auto* twist = look->AddComponent<TwistSpriteController>();
  world.Step(kDt);
  EXPECT_EQ(twist->sp.get(), first);
  EXPECT_EQ(first->sharedMaterial(), twistMat());
  EXPECT_EQ(second->sharedMaterial(), nullptr);

  // Ten times the length of a whole twist, yet the amount must still be exactly 1.
  Run(1);
  EXPECT_EQ(first->sharedMaterial(), twistMat());
  EXPECT_FLOAT_EQ(twistAmount(), 1);
  world.time().SetTimeScale(1);
  Run(0.12);
  EXPECT_EQ(first->sharedMaterial(), plainMat());
  EXPECT_EQ(look->GetComponent<TwistSpriteController>(), nullptr);
}

TEST_F(PresentationFxTest, LookWithoutSpriteOnItselfOrFirstChildOnlyRemovesTheController) {
  for (bool withChildren : {false, true}) {
    SCOPED_TRACE(withChildren);
    // A twist already running on the shared material. A controller that finds no sprite must
    // neither reset its amount nor stop its tween.
    SpriteRenderer* other = Look("Other");
    other->gameObject()->AddComponent<TwistSpriteController>();
    world.Step(kDt);
    ASSERT_EQ(other->sharedMaterial(), twistMat());

    GameObject* bare = world.CreateObject("Bare");
    SpriteRenderer* secondChild = nullptr;
    if (withChildren) {
      // The first child has no sprite and the second has one: the search must end at the first
      // child instead of going on to the next.
      world.CreateObject("Empty", bare);
      secondChild = Look("Picture", bare);
    }
    bare->AddComponent<TwistSpriteController>();
    world.Step(kDt);
    EXPECT_EQ(bare->GetComponent<TwistSpriteController>(), nullptr);
    if (secondChild) {
      EXPECT_EQ(secondChild->sharedMaterial(), nullptr);
    }
    // The twist already running goes on untouched.
    EXPECT_EQ(other->sharedMaterial(), twistMat());
    // Only about 0.02 s into the other look's twist, still within the 0.05 s hold, so the amount
    // is exactly 1.
    EXPECT_FLOAT_EQ(twistAmount(), 1);
    EXPECT_TRUE(twistRunning());

    // Lets the running twist finish, so the next pass does not begin with a tween on the shared
    // material.
    Run(0.2);
    world.Destroy(other->gameObject());
    world.Destroy(bare);
    world.Step(kDt);
  }
}

// ---------------------------------------------------------------- light colours

struct Lamp {
  Light2D* light;
  // Takes the new colour at once when a change begins, while the light blends towards it. That
  // makes it the marker for the moment of a change and for the blend's target.
  ParticleSystem* sparks;
  Light2DRandomColor* cycle;
};

class LightColorTest : public PresentationFxTest {
 protected:
  // The object stays inactive until every field is set, because the cycle picks and applies its
  // first colour on activation, before any step. Light and sparks start on kUnlisted, so a cycle
  // that does nothing leaves that colour visible.
  Lamp MakeLamp(std::vector<Color> colors, float delay, float blend) {
    GameObject* g = world.CreateObject("Lamp");
    g->SetActive(false);
    Lamp lamp;
    lamp.light = g->AddComponent<Light2D>();
    lamp.light->color = kUnlisted;
    lamp.sparks = world.CreateObject("Sparks", g)->AddComponent<ParticleSystem>();
    lamp.sparks->playOnAwake = false;
    lamp.sparks->startColor = kUnlisted;
    lamp.cycle = g->AddComponent<Light2DRandomColor>();
    lamp.cycle->colors = std::move(colors);
    lamp.cycle->particles = {lamp.sparks};
    lamp.cycle->delayTime = delay;
    lamp.cycle->tweenTime = blend;
    g->SetActive(true);
    return lamp;
  }
  // A colour no list holds: set on a lamp, it shows whether a change has happened since.
  static constexpr Color kUnlisted{1, 0, 1, 1};
  const std::vector<Color> rgb{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
};

TEST_F(LightColorTest, WaitsRunOnRealTimeAndBlendsOnGameTime) {
  world.time().SetTimeScale(0);
  Lamp lamp = MakeLamp(rgb, 1, 0.5f);
  // Asserted, not just expected, because the index is used to read rgb right after.
  ASSERT_GE(lamp.cycle->index, 0);
  ASSERT_LT(lamp.cycle->index, 3);
  EXPECT_EQ(lamp.light->color, rgb[lamp.cycle->index]);
  EXPECT_EQ(lamp.sparks->startColor, rgb[lamp.cycle->index]);

  // First wait: at most delayTime, unscaled.
  lamp.light->color = kUnlisted;
  lamp.sparks->startColor = kUnlisted;
  double firstWait = RunUntil([&] { return lamp.sparks->startColor != kUnlisted; }, 2);
  ASSERT_GE(firstWait, 0);
  // The extra 1.5 frames allow for the change landing on a whole frame after the wait has run out.
  EXPECT_LE(firstWait, 1 + 1.5 * kDt);
  const Color target = lamp.sparks->startColor;
  EXPECT_EQ(target, rgb[lamp.cycle->index]);

  // The blend holds while the time scale is 0, and no further change comes.
  Run(2);
  EXPECT_EQ(lamp.light->color, kUnlisted);
  EXPECT_EQ(lamp.sparks->startColor, target);

  world.time().SetTimeScale(1);
  // Half of the 0.5 s blend, so the light must be clearly away from both its start and its target.
  // The next run brings it to 0.51 s, one frame past the end.
  Run(0.25);
  EXPECT_FALSE(Near(lamp.light->color, kUnlisted, 0.05f));
  EXPECT_FALSE(Near(lamp.light->color, target, 0.05f));
  Run(0.26);
  EXPECT_TRUE(Near(lamp.light->color, target));

  // Then a full delayTime wait, again on unscaled time.
  world.time().SetTimeScale(0);
  lamp.sparks->startColor = kUnlisted;
  // With the frame already spent after the blend this is about 0.96 s of the 1 s wait; the next
  // run takes it to about 1.06 s.
  Run(0.95);
  EXPECT_EQ(lamp.sparks->startColor, kUnlisted);
  Run(0.1);
  EXPECT_NE(lamp.sparks->startColor, kUnlisted);

  // Destroyed mid-blend: its blend and timers go with it.
  world.Destroy(lamp.light->gameObject());
  world.Step(kDt);
  EXPECT_EQ(Tweens(world).activeCount(), 0u);
  Run(3);
}

TEST_F(LightColorTest, LampsPlacedTogetherChangeAtSpreadTimesWithinTheFirstWait) {
  world.time().SetTimeScale(0);
  std::vector<Lamp> lamps;
  for (int i = 0; i < 8; ++i) {
    lamps.push_back(MakeLamp(rgb, 1, 0.5f));
    lamps.back().sparks->startColor = kUnlisted;
  }
  // -1 marks a lamp that has not changed yet. A single one left makes the minimum negative, so the
  // check on lo covers every lamp.
  std::vector<double> firstChange(lamps.size(), -1);
  for (double t = kDt; t < 1.5; t += kDt) {
    world.Step(kDt);
    for (size_t i = 0; i < lamps.size(); ++i)
      if (firstChange[i] < 0 && lamps[i].sparks->startColor != kUnlisted) firstChange[i] = t;
  }
  auto [lo, hi] = std::minmax_element(firstChange.begin(), firstChange.end());
  EXPECT_GE(*lo, 0);
  EXPECT_LE(*hi, 1 + 1.5 * kDt);
  // Equal first waits would give a difference of 0; the spread shows that each lamp draws its own.
  EXPECT_GT(*hi - *lo, 0.2);
}

TEST_F(LightColorTest, OneColourIsKeptAndAnEmptyListDoesNothing) {
  const Color teal{0.2f, 0.7f, 0.65f, 1};
  Lamp one = MakeLamp({teal}, 0.3f, 0.2f);
  Lamp none = MakeLamp({}, 0.3f, 0.2f);
  for (int i = 0; i < 300; ++i) {  // several 0.5 s cycles
    world.Step(kDt);
    // The light is compared with a tolerance because it passes through blends from teal to teal,
    // while the sparks are set directly and must match exactly.
    ASSERT_TRUE(Near(one.light->color, teal)) << "frame " << i;
    ASSERT_EQ(one.sparks->startColor, teal);
  }
  EXPECT_TRUE(Tweens(world).IsTweening(one.cycle));
  EXPECT_EQ(none.light->color, kUnlisted);
  EXPECT_EQ(none.sparks->startColor, kUnlisted);
  EXPECT_FALSE(Tweens(world).IsTweening(none.cycle));
}

// ---------------------------------------------------------------- light switch, random start, removal

TEST_F(PresentationFxTest, ChildLightIsOnOnlyWhileTheObjectIsSeen) {
  SoftwareScreen screen(200, 400);
  ASSERT_TRUE(screen.ok());
  Renderer renderer(screen.renderer());
  GameObject* camObj = world.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 2;  // view x -1..1, y -2..2

  GameObject* lantern = world.CreateObject("Lantern");
  // Kept inactive until the children exist, since the switch looks up its light on activation: the
  // pointer is checked before any step or draw.
  lantern->SetActive(false);
  lantern->AddComponent<SpriteRenderer>()->sprite = "fx/drop";
  GameObject* light = world.CreateObject("Light", lantern);
  light->SetActive(false);
  // Only a direct child counts.
  GameObject* nested = world.CreateObject("Light", world.CreateObject("Frame", lantern));
  nested->SetActive(false);
  auto* sw = lantern->AddComponent<ObjectWithLight>();
  lantern->SetActive(true);
  EXPECT_EQ(sw->_light.get(), light);

  // No world step happens between the moves, so drawing a frame is what switches the light on and
  // off.
  auto draw = [&] { renderer.RenderFrame(world, screen.width(), screen.height()); };
  draw();
  EXPECT_TRUE(light->activeSelf());
  lantern->transform().SetPosition({0, 10, 0});
  draw();
  EXPECT_FALSE(light->activeSelf());
  lantern->transform().SetPosition({0.5f, 0, 0});
  draw();
  EXPECT_TRUE(light->activeSelf());
  EXPECT_FALSE(nested->activeSelf());
}

TEST_F(PresentationFxTest, RandomAnimationStartsEachCopyAtItsOwnPoint) {
  AnimationClip idle;
  idle.name = "test_idle";
  idle.length = 1;
  idle.loop = true;
  world.Service<ClipLibrary>().Add(idle);
  world.time().SetTimeScale(0);  // the animators stand still, so what is read is the start point

  std::vector<Animator*> anims;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = world.CreateObject("Candle");
    // States are filled in before activation. Odd copies get RandomAnimation before the Animator
    // and even ones after it, three of each.
    g->SetActive(false);
    // Either order of the two components on the object works.
    if (i % 2) g->AddComponent<RandomAnimation>();
    Animator* a = g->AddComponent<Animator>();
    a->states = {{"Flicker", "test_idle", 1}};
    if (i % 2 == 0) g->AddComponent<RandomAnimation>();
    g->SetActive(true);
    anims.push_back(a);
  }
  world.Step(kDt);
  std::set<float> starts;
  for (Animator* a : anims) {
    EXPECT_EQ(a->CurrentStateName(), "Flicker");
    EXPECT_GE(a->normalizedTime(), 0);
    EXPECT_LE(a->normalizedTime(), 1);
    starts.insert(a->normalizedTime());
  }
  // A set drops equal values, so six entries mean six different start points.
  EXPECT_EQ(starts.size(), anims.size());

  // Without an animator there is nothing to start.
  auto* alone = world.CreateObject("Plain")->AddComponent<RandomAnimation>();
  world.Step(kDt);
  EXPECT_EQ(alone->anim.get(), nullptr);
}

TEST_F(PresentationFxTest, RemoverDestroysOnRealTimeUnlessDisabledOnce) {
  enum class Toggle { None, Object, Component };
  for (Toggle toggle : {Toggle::None, Toggle::Object, Toggle::Component}) {
    SCOPED_TRACE(static_cast<int>(toggle));
    world.time().SetTimeScale(0);
    GameObject* g = world.CreateObject("BuildFX");
    auto* remover = g->AddComponent<Remover>();
    remover->delayTime = 0.5f;
    Ref<GameObject> ref(g);
    world.Step(kDt);  // starts
    // Toggled at 0.2 s, still alive at 0.45 s, and at 0.55 s gone if nothing was toggled. A
    // toggled one must outlive 3 s more, so enabling again does not restart the delay.
    Run(0.2);
    if (toggle == Toggle::Object) {
      g->SetActive(false);
      g->SetActive(true);
    } else if (toggle == Toggle::Component) {
      remover->SetEnabled(false);
      remover->SetEnabled(true);
    }
    Run(0.25);
    ASSERT_TRUE(ref);
    Run(0.1);
    if (toggle == Toggle::None) {
      EXPECT_FALSE(ref);
      // The object is destroyed in this case, so the pointers g and remover must not be used
      // below.
      continue;
    }
    Run(3);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(remover->tw.IsActive());
    world.Destroy(g);
    world.Step(kDt);
  }
}

// ---------------------------------------------------------------- pooled pop-up effects

TEST_F(PresentationFxTest, SplashTakesItsColourAndGoesBackAfterThreeRealSeconds) {
  world.time().SetTimeScale(0);  // the app paused for saving: the splash still ends
  const Color potion{0.3f, 0.8f, 0.7f, 0.5f};

  GameObject* splash = world.Instantiate("WaterDropFX");
  auto* fx = splash->GetComponent<WaterDropFX>();
  ASSERT_NE(fx, nullptr);
  ParticleSystem* drops = fx->particles.get();
  ASSERT_NE(drops, nullptr);
  int returned = 0;
  fx->onReturn = [&] { ++returned; };
  world.Step(kDt);
  EXPECT_FALSE(drops->isPlaying());

  fx->Play(potion);
  EXPECT_EQ(drops->startColor, potion);
  EXPECT_TRUE(drops->isPlaying());
  // Particles must exist straight after Play, without a step; otherwise the colour loop below
  // would pass over nothing.
  ASSERT_GT(drops->particleCount(), 0u);
  for (const auto& p : drops->particles()) EXPECT_EQ(p.color, potion);
  Run(2.95);
  EXPECT_EQ(returned, 0);
  Run(0.1);
  EXPECT_EQ(returned, 1);
  // Longer than another full three seconds, to show that one Play gives one return.
  Run(4);
  EXPECT_EQ(returned, 1);

  // Without a return set, the pool that made it takes it back.
  GameObject* poolObj = world.CreateObject("Pools");
  poolObj->SetActive(false);
  auto* pool = poolObj->AddComponent<ObjectPool>();
  pool->templateName = "WaterDropFX";
  poolObj->SetActive(true);
  GameObject* pooled = pool->Spawn({1, 2, 0});
  ASSERT_NE(pooled, nullptr);
  pooled->GetComponent<WaterDropFX>()->Play(potion);
  Run(2.95);
  EXPECT_FALSE(pool->IsIdle(pooled));
  Run(0.1);
  EXPECT_TRUE(pool->IsIdle(pooled));
  EXPECT_FALSE(pooled->activeSelf());
}

TEST_F(PresentationFxTest, SeedBagShowsForTwoRealSecondsPerPlayWithoutCancelling) {
  world.time().SetTimeScale(0);
  GameObject* plot = world.CreateObject("Plot");
  GameObject* root = world.Instantiate("SeedBag", plot);
  auto* fx = root->GetComponent<SeedBagFX>();
  ASSERT_NE(fx, nullptr);
  Animator* anim = fx->bag.get();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(fx->seedParticles.get(), nullptr);
  GameObject* bag = anim->gameObject();
  EXPECT_FALSE(bag->activeSelf());

  fx->Play();  // t = 0
  EXPECT_TRUE(bag->activeSelf());
  EXPECT_FALSE(anim->CurrentStateName().empty());
  EXPECT_TRUE(fx->seedParticles->isPlaying());
  // The animator stands still at time scale 0, so it is moved by hand. Without that, the position
  // would be 0 anyway and the restart check below would prove nothing.
  anim->Advance(0.25f);
  EXPECT_GT(anim->normalizedTime(), 0);
  Run(1);
  fx->Play();  // t = 1: the shake starts over
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);

  Run(0.95);
  EXPECT_TRUE(bag->activeSelf());
  Run(0.1);  // t = 2.05: the first Play's hiding cuts the second short
  EXPECT_FALSE(bag->activeSelf());
  Run(0.45);
  // Each Play keeps its own hiding time: those at 0, 1 and 2.5 s hide the bag at 2, 3 and 4.5 s.
  // This third showing therefore lasts only half a second.
  fx->Play();  // t = 2.5
  EXPECT_TRUE(bag->activeSelf());
  Run(0.45);
  EXPECT_TRUE(bag->activeSelf());
  Run(0.1);  // t = 3.05: hidden 2 s after the second Play
  EXPECT_FALSE(bag->activeSelf());
}

TEST_F(PresentationFxTest, EffectTemplatesBuildAndDrawTheirPictures) {
  std::vector<std::string> faults;
  // Gathers warnings and worse while the effects are built and drawn; each one is reported as a
  // separate failure afterwards.
  LogSink old = SetLogSink([&](LogLevel level, std::string_view text) {
    if (level >= LogLevel::Warning) faults.emplace_back(text);
  });
  SoftwareScreen screen(200, 400);
  ASSERT_TRUE(screen.ok());
  Renderer renderer(screen.renderer());
  GameObject* camObj = world.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 2;
  // Black, so the brightness sum at the bag's centre is 0 unless something was drawn there.
  cam->backgroundColor = {0, 0, 0, 1};

  GameObject* bagRoot = world.Instantiate("SeedBag");
  bagRoot->GetComponent<SeedBagFX>()->Play();
  GameObject* splash = world.Instantiate("WaterDropFX");
  splash->transform().SetPosition({0, -1, 0});
  splash->GetComponent<WaterDropFX>()->Play({0.5f, 0.2f, 0.8f, 1});
  world.Step(kDt);
  renderer.RenderFrame(world, screen.width(), screen.height());
  SetLogSink(old);
  for (const std::string& f : faults) ADD_FAILURE() << f;

  for (const char* name : {"fx/drop", "fx/seed_bag"}) {
    const SpriteInfo* info = world.Service<SpriteLibrary>().Find(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->vector);
  }
  EXPECT_TRUE(world.Service<ClipLibrary>().Load("seed_bag_shake")->loop);
  // The bag is drawn where it hangs: something other than the background at its centre.
  Vec3 s = cam->WorldToScreenPoint(bagRoot->FindChild("Bag")->transform().position());
  // Screen points count y from the bottom and pixel rows from the top: in this 400-pixel-high
  // picture y 300 is row 100.
  SDL_Color px = screen.PixelAt(static_cast<int>(s.x), screen.height() - static_cast<int>(s.y));
  EXPECT_GT(px.r + px.g + px.b, 60);
  std::filesystem::path shots = std::filesystem::path(POTION_TEST_ASSET_DIR).parent_path() / "render-shots";
  std::filesystem::create_directories(shots);
  // The picture is for looking at; no check reads it.
  SaveScreenshotPNG(screen.renderer(), (shots / "presentation_fx.png").string());
}

}  // namespace
