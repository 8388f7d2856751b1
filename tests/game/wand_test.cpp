// Wand mode: the switch, the notice, the wand's shots through the real tap
// path, the bolts and the flying demons with their gems; the walking demon;
// the store cat.
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/app/input_router.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/collider2d.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/object_manager.h"
#include "game/production/storage/barrel_ui.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/production/room/door.h"
#include "game/store/cat/cat.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/devil/devil.h"
#include "game/store/wand/devil2.h"
#include "game/store/wand/magic_fx.h"
#include "game/store/wand/wand.h"
#include "game/store/wand/wand_box.h"
#include "game/store/wand/wand_button.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WandTest : public StoreTest {
 protected:
  // A played game whose wand notice was closed before, title gone.
  void LaunchPlaying(int money = 300, int wandFlag = 1) {
    SaveData d = gametest::PlayedRecord(money);
    d.wand = wandFlag;
    Launch(d);
    ASSERT_TRUE(gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }, 10));
    TweenHandle(spawner()->demonTimer()).Kill();  // demons come only when a test makes them
    TweenHandle(spawner()->arrivalTimer()).Kill();
  }
  CustomerManager* spawner() { return GameManager::Ins->customers.get(); }
  WandButton* button() { return GameManager::Ins->ui->wandButton.get(); }
  Wand* wand() { return witch()->wand.get(); }
  ObjectPool* bolts() { return GameManager::Ins->objects->magicFX.get(); }
  ObjectPool* gemLabels() { return GameManager::Ins->objects->gemFX.get(); }
  Vec2 ScreenOf(Vec2 w) { return Camera::main(*world)->WorldToScreenPoint({w.x, w.y, 0}).xy(); }
  // A tap at a world point, through the same routing as a finger.
  void TapWorldPoint(Vec2 w) { input::Tap(*world, ScreenOf(w)); }
  // A flying demon held still at `at`.
  Devil2* DemonAt(Vec2 at) {
    GameObject* g = world->Instantiate("Devil2", world->Find("Customers"), false);
    world->Step(kFrame);  // it starts and places itself
    Devil2* d = g->GetComponent<Devil2>();
    d->tw.Kill();
    g->transform().SetPosition({at.x, at.y, 0});
    return d;
  }
  // A bolt flying from `at`, still at its start.
  MagicFX* BoltAt(Vec2 at) {
    GameObject* g = GameManager::Ins->objects->CreateMagic(at);
    MagicFX* fx = g ? g->GetComponent<MagicFX>() : nullptr;
    if (fx) fx->Move();
    return fx;
  }
  int DemonsFlying() {
    int n = 0;
    for (GameObject* g : world->Find("Customers")->transform().children())
      if (g->GetComponent<Devil2>() && !g->IsDestroyed()) ++n;
    return n;
  }
};

}  // namespace

// ---------------------------------------------------------------- the switch and the notice

TEST_F(WandTest, TheSwitchShowsAndHidesTheWandWithItsSpriteAndIsOffAtEveryStart) {
  LaunchPlaying();
  Image* img = button()->image.get();
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(button()->gameObject()->activeInHierarchy());  // every table is built
  EXPECT_FALSE(GameManager::Ins->isWand);
  EXPECT_FALSE(wand()->gameObject()->activeSelf());
  EXPECT_EQ(img->sprite, button()->normal);

  ForgetSound();
  TapWorldPoint({0, 0});  // a tap before wand mode: nothing fires
  EXPECT_EQ(bolts()->CountOut(), 0);
  ASSERT_TRUE(input::TapPoint(*world, *button()->gameObject()).has_value());
  input::Tap(*world, *input::TapPoint(*world, *button()->gameObject()));
  EXPECT_TRUE(GameManager::Ins->isWand);
  EXPECT_TRUE(wand()->gameObject()->activeSelf());
  EXPECT_EQ(img->sprite, button()->on);
  EXPECT_EQ(lastSound(), "pop2");
  // The tap on the button itself landed on the canvas: no shot.
  EXPECT_EQ(bolts()->CountOut(), 0);
  button()->Toggle();
  EXPECT_FALSE(GameManager::Ins->isWand);
  EXPECT_FALSE(wand()->gameObject()->activeSelf());
  EXPECT_EQ(img->sprite, button()->normal);

  button()->SetON(true);
  Relaunch();
  EXPECT_FALSE(GameManager::Ins->isWand);
  EXPECT_FALSE(witch()->wand->gameObject()->activeSelf());
}

TEST_F(WandTest, TheNoticeClosesOnlyAfterFiveSecondsAndNeverComesBack) {
  LaunchPlaying(300, 0);
  world->Step(kFrame);
  GameObject* box = world->Find("Main/Canvas/WandBox");
  ASSERT_NE(box, nullptr);
  WandBox* notice = box->GetComponent<WandBox>();
  EXPECT_EQ(notice->text->text(), "Demons have appeared in the shop! Use your wand to drive it away.");
  notice->Close();
  Step(4.9);
  notice->Close();
  world->Step(kFrame);
  EXPECT_FALSE(box->IsDestroyed());
  EXPECT_EQ(data().wand, 0);
  Step(0.2);
  ASSERT_TRUE(notice->_press);
  input::Tap(*world, *input::TapPoint(*world, *world->Find("Main/Canvas/WandBox/Box/Close")));
  EXPECT_TRUE(box->IsDestroyed());
  EXPECT_EQ(data().wand, 1);
  world->Step(kFrame);

  // Saved and started again: no notice, the button still there.
  world->SendApplicationPause(true);
  Relaunch();
  ASSERT_TRUE(gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }, 10));
  Step(1);
  EXPECT_EQ(world->Find("Main/Canvas/WandBox"), nullptr);
  EXPECT_TRUE(button()->gameObject()->activeInHierarchy());
}

TEST_F(WandTest, TheNoticeSpeaksThaiAndItsWaitDiesWithIt) {
  SaveData d = gametest::PlayedRecord(300);
  d.wand = 0;
  gametest::WriteSaveFile(dir, d);
  world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
  gametest::PrepareWorld(*world, dir);
  world->LoadSceneNow("Main");
  world->Step(kFrame);
  SaveManager::Ins->lang = "TH";
  ASSERT_TRUE(gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }, 10));
  world->Step(kFrame);
  GameObject* box = world->Find("Main/Canvas/WandBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<WandBox>()->text->text(),
            "มีปิศาจเข้ามาในร้าน คุณสามารถใช้ไล่มันไปได้\nโดยใช้ไม้กายสิทธิ์");
  EXPECT_TRUE(Tweens(*world).IsTweening(box->GetComponent<WandBox>()));
  world->Destroy(box);
  world->Step(kFrame);
  Step(6);  // its 5 s wait went with it
  EXPECT_EQ(data().wand, 0);
}

// ---------------------------------------------------------------- the wand

TEST_F(WandTest, ATapWithinTheRechargeFiresNothingAndTheNextOneAfterItFires) {
  LaunchPlaying();
  button()->SetON(true);
  world->Step(kFrame);
  Wand* w = wand();
  ForgetSound();

  TapWorldPoint({3, 11});  // the sky above the store: nothing else takes it
  EXPECT_EQ(bolts()->CountOut(), 1);
  EXPECT_FALSE(w->_ready);
  EXPECT_EQ(lastSound(), "spell");
  EXPECT_TRUE(w->particles->isPlaying());
  EXPECT_EQ(w->wand->color, w->color);
  // Turned toward the tap, the bolt's up axis on the same line.
  Vec3 at = w->transform().position();
  float angle = std::atan2(11 - at.y, 3 - at.x) * 57.29578f;
  EXPECT_NEAR(w->transform().localRotation(), angle, 0.01);
  Step(w->spawnTime - 0.1);
  TapWorldPoint({-3, 11});
  EXPECT_EQ(bolts()->CountOut(), 1);  // still recharging
  Step(0.15);
  EXPECT_TRUE(w->_ready);
  EXPECT_FALSE(w->particles->isPlaying());
  EXPECT_NEAR(w->wand->color.g, 1, 1e-3);
  TapWorldPoint({-3, 11});
  EXPECT_EQ(bolts()->CountOut(), 2);
  // A bolt flies at most `speed` seconds and goes back to its pool.
  Step(3.1);
  EXPECT_EQ(bolts()->CountOut(), 0);
}

TEST_F(WandTest, ATapThatFiresIsTheWandsAndOneWhileItRechargesReachesTheShelf) {
  LaunchPlaying(5000);
  button()->SetON(true);
  world->Step(kFrame);
  GameObject* barrels = world->Find("Scene/M/Barrels");
  BarrelUI* popup = GameManager::Ins->ui->barrel.get();
  ASSERT_TRUE(popup);
  auto popupShown = [&] { return popup->isShown(); };
  ASSERT_FALSE(popupShown());
  input::Tap(*world, *input::TapPoint(*world, *barrels));
  EXPECT_EQ(bolts()->CountOut(), 1);
  world->Step(kFrame);
  EXPECT_FALSE(popupShown());
  input::Tap(*world, *input::TapPoint(*world, *barrels));  // recharging: the tap is the shelf's
  world->Step(kFrame);
  EXPECT_EQ(bolts()->CountOut(), 1);
  EXPECT_TRUE(popupShown());
}

TEST_F(WandTest, WithNoBoltFreeNothingFiresAndTheWandStaysReady) {
  LaunchPlaying();
  button()->SetON(true);
  world->Step(kFrame);
  bolts()->maxSize = bolts()->CountAll();
  while (GameManager::Ins->objects->CreateMagic({0, 20})) {
  }  // every bolt out, none to make
  ASSERT_EQ(bolts()->CountIdle(), 0);
  float rotation = wand()->transform().localRotation();
  TapWorldPoint({3, 11});
  EXPECT_TRUE(wand()->_ready);
  EXPECT_EQ(wand()->transform().localRotation(), rotation);
  EXPECT_FALSE(Tweens(*world).IsTweening(wand()->wand.get()));
  // Once one is back, the next tap fires.
  for (GameObject* g : GameManager::Ins->objects->gameObject()->transform().children())
    if (g->GetComponent<MagicFX>()) GameManager::Ins->objects->ReturnMagic(g);
  int out = bolts()->CountOut();
  TapWorldPoint({3, 11});
  EXPECT_FALSE(wand()->_ready);
  EXPECT_EQ(bolts()->CountOut(), out + 1);
}

// ---------------------------------------------------------------- demons and gems

TEST_F(WandTest, GemsFollowTheCoinsAndDrawNoNumberAboveNineteenThousand) {
  struct Case {
    int money;
    std::set<int> expected;
  };
  const Case cases[] = {{25000, {4}}, {20000, {4}}, {19999, {3, 4}}, {10000, {3, 4}}, {9999, {1, 2, 3}}, {0, {1, 2, 3}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed < 200; ++seed) {
      Random r(seed), untouched(seed);
      seen.insert(Devil2::GemsFor(c.money, r));
      if (c.money > 19999) EXPECT_EQ(r.Value(), untouched.Value()) << c.money;  // no draw was made
    }
    EXPECT_EQ(seen, c.expected) << c.money;
  }
  // The shares of the table: below 10,000, r < 0.3 pays 1 and r >= 0.6 pays 3.
  Random r(7);
  int ones = 0, threes = 0;
  for (int i = 0; i < 3000; ++i) {
    int n = Devil2::GemsFor(5000, r);
    ones += n == 1;
    threes += n == 3;
  }
  EXPECT_NEAR(ones / 3000.0, 0.3, 0.04);
  EXPECT_NEAR(threes / 3000.0, 0.4, 0.04);
}

TEST_F(WandTest, AHitPaysUntilOneHundredGemsAndTheLabelShowsTheFullCount) {
  LaunchPlaying(25000);
  struct Case {
    int gems, expect;
  };
  for (Case c : {Case{0, 4}, Case{99, 100}, Case{100, 100}}) {
    data().gem = c.gems;
    ForgetSound();
    int labels = gemLabels()->CountOut();
    Devil2* d = DemonAt({0, 8});
    MagicFX* bolt = BoltAt({0, 20});
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(d->HitBy(*bolt));
    EXPECT_EQ(data().gem, c.expect) << c.gems;
    EXPECT_TRUE(d->gameObject()->IsDestroyed());
    EXPECT_EQ(lastSound(), "wind");
    if (c.gems < 100) {
      ASSERT_EQ(gemLabels()->CountOut(), labels + 1);
      bool fullCount = false;
      for (GameObject* g : GameManager::Ins->objects->gameObject()->transform().children())
        if (g->activeSelf() && g->GetComponent<GemFX>())
          fullCount = fullCount || g->FindChild("Label")->GetComponent<WorldText>()->text == "+4";
      EXPECT_TRUE(fullCount);
    } else {
      EXPECT_EQ(gemLabels()->CountOut(), labels);  // with 100 it pays nothing
    }
    world->Step(kFrame);
  }
}

TEST_F(WandTest, WithNoGemLabelFreeTheGemsArePaidAllTheSame) {
  LaunchPlaying(9999);
  gemLabels()->maxSize = gemLabels()->CountAll();
  while (GameManager::Ins->objects->CreateGem({0, 0}, 0, nullptr)) {
  }
  data().gem = 10;
  Devil2* d = DemonAt({0, 8});
  EXPECT_TRUE(d->HitBy(*BoltAt({0, 20})));
  EXPECT_GE(data().gem, 11);
  EXPECT_LE(data().gem, 13);
  EXPECT_EQ(GameManager::Ins->ui->gem->gemText->text, std::to_string(data().gem));
}

TEST_F(WandTest, AnUnshotDemonCrossesInItsTimeAndGoesWithoutPaying) {
  LaunchPlaying(25000);
  button()->SetON(true);
  int before = data().gem;
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    world->random().Seed(seed);
    GameObject* g = world->Instantiate("Devil2", world->Find("Customers"), false);
    Ref<GameObject> ref(g);
    world->Step(kFrame);
    Devil2* d = g->GetComponent<Devil2>();
    float startX = g->transform().position().x;
    float y = g->transform().position().y;
    EXPECT_EQ(std::abs(startX), Devil2::kEdgeX);
    EXPECT_GE(y, Devil2::kMinY);
    EXPECT_LE(y, Devil2::kMaxY);
    EXPECT_EQ(d->sp->flipX, startX > 0);  // flipped when it flies right to left
    Step(d->speedTime - 0.1);
    ASSERT_TRUE(ref);
    Step(0.15);
    EXPECT_FALSE(ref);
  }
  EXPECT_EQ(data().gem, before);
}

TEST_F(WandTest, DemonsComeOnlyWhileWandModeIsOnAndThoseOnTheWayFlyOn) {
  LaunchPlaying();
  spawner()->AddDevil();
  world->Step(kFrame);
  EXPECT_EQ(DemonsFlying(), 0);
  button()->SetON(true);
  spawner()->AddDevil();
  world->Step(kFrame);
  EXPECT_EQ(DemonsFlying(), 1);
  button()->SetON(false);
  Step(1);
  EXPECT_EQ(DemonsFlying(), 1);  // switching off stops only new ones
  spawner()->AddDevil();
  Step(4.5);
  EXPECT_EQ(DemonsFlying(), 0);
}

// A demon reacts to a bolt only, once; a bolt ends once; so the pool never
// hands one bolt out twice and a hit never pays twice.
TEST_F(WandTest, OnlyABoltHitsADemonAndEachHitCountsOnce) {
  LaunchPlaying(25000);

  // A trigger of any layer (a perch, a tap area) on the demon's way does nothing to it.
  GameObject* perch = world->CreateObject("Perch");
  perch->transform().SetPosition({0, 8, 0});
  auto* box = perch->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  box->size = {3, 3};
  Devil2* d = DemonAt({0, 8});
  Step(0.2);
  EXPECT_FALSE(d->gameObject()->IsDestroyed());
  EXPECT_EQ(data().gem, 0);
  // The shipped layers: bolts and demons meet only each other.
  Collider2D* demonBox = d->GetComponent<Collider2D>();
  EXPECT_FALSE(demonBox->ReportsContactWith(*box));
  world->Destroy(perch);
  world->Destroy(d->gameObject());
  world->Step(kFrame);

  // The owl's perch, the counter and a table: a flying demon over them lives on.
  for (const char* path : {"Scene/Owl", "Scene/M/Counter_M", "Scene/M/PotionTables/PotionTable1"}) {
    GameObject* obj = world->Find(path);
    ASSERT_NE(obj, nullptr) << path;
    Collider2D* c = obj->GetComponent<Collider2D>();
    Vec2 at = c ? c->WorldShape().center : obj->transform().position().xy();
    Devil2* over = DemonAt(at);
    Step(0.2);
    EXPECT_FALSE(over->gameObject()->IsDestroyed()) << path;
    world->Destroy(over->gameObject());
    world->Step(kFrame);
  }
  EXPECT_EQ(data().gem, 0);

  // Two demons on one bolt: one is hit, the bolt goes back once.
  Ref<Devil2> a(DemonAt({0, 8})), b(DemonAt({0.2f, 8}));
  MagicFX* bolt = BoltAt({0, 8});
  ASSERT_NE(bolt, nullptr);
  int idleBefore = bolts()->CountIdle();
  world->Step(kFrame);
  world->Step(kFrame);
  EXPECT_NE(a.get() == nullptr || a->hit(), b.get() == nullptr || b->hit());  // exactly one
  EXPECT_EQ(data().gem, 4);
  EXPECT_EQ(bolts()->CountIdle(), idleBefore + 1);
  EXPECT_FALSE(bolt->flying());
  // The pool hands out two different bolts next.
  GameObject* b1 = GameManager::Ins->objects->CreateMagic({0, 20});
  GameObject* b2 = GameManager::Ins->objects->CreateMagic({0, 20});
  EXPECT_NE(b1, b2);
  GameManager::Ins->objects->ReturnMagic(b1);
  GameManager::Ins->objects->ReturnMagic(b2);

  // Two bolts on one demon in one step: paid once.
  data().gem = 0;
  Ref<Devil2> c(DemonAt({-4, 6}));
  MagicFX* first = BoltAt({-4, 6});
  MagicFX* second = BoltAt({-4, 6});
  world->Step(kFrame);
  world->Step(kFrame);
  EXPECT_FALSE(c);  // hit and gone
  EXPECT_EQ(data().gem, 4);
  EXPECT_TRUE(!first->flying() || !second->flying());
  Step(3.1);
  EXPECT_EQ(bolts()->CountOut(), 0);
}

TEST_F(WandTest, TheHitFlashGoesAwayAndTheCrossingDiesWithItsDemon) {
  LaunchPlaying(300);
  Devil2* d = DemonAt({2, 5});
  ASSERT_FALSE(d->deadFX.empty());
  size_t rootsBefore = world->roots().size();
  d->HitBy(*BoltAt({0, 20}));
  world->Step(kFrame);
  EXPECT_EQ(world->roots().size(), rootsBefore + 1);  // the flash
  Step(2);
  EXPECT_EQ(world->roots().size(), rootsBefore);  // and gone again

  // Destroyed mid-crossing, its tween goes with it.
  GameObject* g = world->Instantiate("Devil2", world->Find("Customers"), false);
  world->Step(kFrame);
  TweenHandle crossing = g->GetComponent<Devil2>()->tw;
  EXPECT_TRUE(crossing.IsActive());
  world->Destroy(g);
  world->Step(kFrame);
  EXPECT_FALSE(crossing.IsActive());
}

TEST_F(WandTest, ATapOnAFlyingDemonFiresABoltThatHitsIt) {
  LaunchPlaying(5000);
  button()->SetON(true);
  world->Step(kFrame);
  Vec3 tip = wand()->tip->transform().position();
  Devil2* d = DemonAt({tip.x + 1.5f, tip.y + 5});
  Ref<Devil2> ref(d);
  TapWorldPoint({tip.x + 1.5f, tip.y + 5});
  ASSERT_EQ(bolts()->CountOut(), 1);
  ASSERT_TRUE(gametest::StepUntil(*world, [&] { return !ref; }, 3));
  EXPECT_GE(data().gem, 1);
  EXPECT_LE(data().gem, 3);
}

// ---------------------------------------------------------------- the walking demon

namespace {

// A small yard of its own: a walkability grid and a walking demon from the
// shipped template, without the game root (so no door is built).
class WalkingDemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(ComponentRegistry::Global());
    world = std::make_unique<World>(POTION_TEST_ASSET_DIR);
    GameObject* grid = world->CreateObject("Grid");
    auto* g = grid->AddComponent<NavGrid>();
    g->min = {-8, -4};
    g->max = {8, 5};
    g->cellSize = 0.25f;
  }
  Devil* Place(Vec2 at, bool delayed) {
    GameObject* g = world->Instantiate("Devil", nullptr, false);
    Devil* d = g->GetComponent<Devil>();
    if (delayed) {
      d->ai->canMove = false;
      d->SetPositionDelay(at);
    } else {
      g->transform().SetPosition({at.x, at.y, 0});
    }
    return d;
  }
  void Step(double s) { gametest::StepSeconds(*world, s); }
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(WalkingDemonTest, FourDecisionsThreeLegsEachWithItsOwnSpeedThenTheDoorOrGoneWithoutOne) {
  Devil* d = Place({0, 0}, true);
  Ref<Devil> ref(d);
  world->Step(kFrame);
  EXPECT_EQ(d->c, 0);
  Step(0.3);
  EXPECT_EQ(d->c, 1);  // placed after 0.25 s, first decision at once
  EXPECT_NEAR(d->transform().position().x, 0, 0.2);
  EXPECT_EQ(d->sprite->sprite, d->image);
  EXPECT_TRUE(d->boxCollider2D->enabled());

  std::vector<float> speeds{d->ai->maxSpeed};
  int lastC = d->c;
  for (int f = 0; f < 60 * 60 && ref; ++f) {
    world->Step(kFrame);
    if (!ref) break;
    if (d->c != lastC) {
      // A new leg: one decision per arrival, never a cascade in one frame.
      EXPECT_EQ(d->c, lastC + 1);
      lastC = d->c;
      speeds.push_back(d->ai->maxSpeed);
      Vec2 dest = d->ai->destination;
      if (d->c <= Devil::kLegs) {
        EXPECT_GE(dest.x, -7);
        EXPECT_LE(dest.x, 7);
        EXPECT_GE(dest.y, -3.2f);
        EXPECT_LE(dest.y, 4.5f);
      }
    }
  }
  // No door in the yard: after three legs its fourth decision finds no way out and it goes.
  EXPECT_FALSE(ref);
  EXPECT_EQ(lastC, Devil::kLegs);
  ASSERT_EQ(speeds.size(), 3u);
  for (float s : speeds) {
    EXPECT_GE(s, 1.4f);
    EXPECT_LE(s, 2.2f);
  }
  EXPECT_NE(speeds[0], speeds[1]);
}

TEST_F(WalkingDemonTest, APointItNeverReachesEndsItsLegAfterTheTimeLimit) {
  Devil* d = Place({0, 0}, true);
  d->moveSpeed = {0, 0};  // it cannot walk at all
  Step(0.3);
  ASSERT_EQ(d->c, 1);
  Step(d->legTimeLimit - 0.5);
  EXPECT_EQ(d->c, 1);
  Step(1);
  EXPECT_EQ(d->c, 2);
}

TEST_F(WalkingDemonTest, ABoltRemovesItAtOnceAndAnythingElseDoesNot) {
  Devil* d = Place({0, 0}, true);
  Ref<Devil> ref(d);
  Step(0.3);
  // A trigger on its way that is no bolt.
  GameObject* other = world->CreateObject("TapArea");
  other->transform().SetPosition(d->transform().position());
  auto* box = other->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  box->size = {4, 4};
  Step(0.2);
  EXPECT_TRUE(ref);

  // During the placement delay, its call dies with it.
  Devil* e = Place({1, 1}, true);
  Ref<GameObject> eg(e->gameObject());
  size_t live = Tweens(*world).activeCount();
  EXPECT_TRUE(Tweens(*world).IsTweening(e));
  world->Destroy(e->gameObject());
  world->Step(kFrame);
  EXPECT_FALSE(eg);
  EXPECT_EQ(Tweens(*world).activeCount(), live - 1);  // its placement call went with it
}

TEST_F(WalkingDemonTest, PlacedByTheSceneItStartsWalkingAtItsFirstFrame) {
  Devil* d = Place({2, 1}, false);
  world->Step(kFrame);
  world->Step(kFrame);
  EXPECT_EQ(d->c, 1);
  EXPECT_TRUE(d->ai->canMove);
  EXPECT_TRUE(d->ai->hasPath());
}

// The shipped store: the demon that visits leaves by a door, within 0.5 of its x.
TEST_F(WandTest, TheVisitingDemonLeavesThroughADoorWithinHalfAUnitOfItsX) {
  LaunchPlaying();
  GameObject* g = world->Find("Scene/MagicArea/Devil");
  ASSERT_NE(g, nullptr);
  Devil* d = g->GetComponent<Devil>();
  Ref<Devil> ref(d);
  ASSERT_TRUE(gametest::StepUntil(*world, [&] { return !ref || d->Status() == Devil::kLeaving; }, 90));
  ASSERT_TRUE(ref);
  Door* door = upgrade()->doors.front().get();
  Vec3 dp = door->transform().position();
  EXPECT_EQ(d->ai->destination.y, dp.y);
  EXPECT_LE(std::abs(d->ai->destination.x - dp.x), 0.5f);
  EXPECT_EQ(d->c, 4);
  ASSERT_TRUE(gametest::StepUntil(*world, [&] { return !ref; }, 30));
}

TEST_F(WandTest, TheDemonPassingTheTablesAndTheCustomersIsNotHurtButABoltRemovesIt) {
  LaunchPlaying();
  Devil* d = world->Find("Scene/MagicArea/Devil")->GetComponent<Devil>();
  Ref<Devil> ref(d);
  // Put it on a table's tap area and by the counter.
  d->SetPosition({table(0)->transform().position().x, table(0)->transform().position().y});
  Step(0.2);
  d->SetPosition({4.6f, -0.5f});
  Step(0.2);
  ASSERT_TRUE(ref);
  Vec2 at = d->Position();
  MagicFX* bolt = BoltAt({at.x, at.y + 0.5f});
  ASSERT_NE(bolt, nullptr);
  world->Step(kFrame);
  world->Step(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(bolt->flying());
  EXPECT_EQ(data().gem, 0);  // a walking demon pays nothing
}

// ---------------------------------------------------------------- the cat

TEST_F(WandTest, TheCatIsHiddenUntilStartUpThenShowsExactlyItsNormalLook) {
  LaunchPlaying();
  Cat* cat = GameManager::Ins->cat.get();
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->gameObject()->activeSelf());
  EXPECT_TRUE(cat->cat->activeSelf());
  EXPECT_FALSE(cat->cat_angry->activeSelf());
  cat->Angry(true);
  EXPECT_FALSE(cat->cat->activeSelf());
  EXPECT_TRUE(cat->cat_angry->activeSelf());
  cat->Angry(false);
  EXPECT_TRUE(cat->cat->activeSelf());
  EXPECT_FALSE(cat->cat_angry->activeSelf());
}

TEST(CatLooks, ACatThatStartsInactiveStillAppearsWhenShownWithOneLook) {
  RegisterGameComponents(ComponentRegistry::Global());
  for (bool startsActive : {true, false}) {
    World world(POTION_TEST_ASSET_DIR);
    GameObject* g = world.Instantiate("Cat", nullptr, false);
    if (!startsActive) g->SetActive(false);
    world.Step(kFrame);
    Cat* cat = g->GetComponent<Cat>();
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(g->activeSelf()) << startsActive;  // hidden until the game shows it
    // A scene that showed the angry look: the start-up still shows the normal one alone.
    if (GameObject* a = cat->cat_angry.get()) a->SetActive(true);
    cat->Show();
    world.Step(kFrame);
    EXPECT_TRUE(g->activeSelf()) << startsActive;
    EXPECT_TRUE(cat->cat->activeSelf()) << startsActive;
    EXPECT_FALSE(cat->cat_angry->activeSelf()) << startsActive;
  }
}

// ---------------------------------------------------------------- the driver's record

// Writes a played game with 5,000 coins whose wand notice was closed, into
// $POTION_RECORD_DIR, for the driver flow of wand mode.
TEST(WandRecord, WritesARecordForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(5000));
}
