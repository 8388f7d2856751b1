// The owl boost: the perch and the canvas button start it, the ring and the
// label count it down, the spawner draws its short intervals meanwhile, the
// owl flies out and back, and the time left survives a pause save and a restart.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/physics/collider2d.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/owl/attract_customer_ui.h"
#include "game/store/owl/owl.h"
#include "game/store/owl/owl_fly.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

// Arrival delays of the spawner in these tests: long enough that nobody comes,
// and told apart by length.
constexpr float kNormalDelay = 1000;
constexpr float kBoostDelay = 500;

class OwlBoostTest : public StoreTest {
 protected:
  void LaunchQuiet(std::optional<SaveData> record = std::nullopt) {
    Launch(record);
    Quiet();
  }
  void Quiet() {
    CustomerManager* s = spawner();
    s->min1 = s->max1 = kNormalDelay;
    s->min2 = s->max2 = kBoostDelay;
    s->CheckCustomer();
  }

  Owl* perch() { return GameManager::Ins->owl.get(); }
  OwlFly* fly() { return perch()->owlFly.get(); }
  AttractCustomerUI* boost() { return GameManager::Ins->ui->attractCustomer.get(); }
  CustomerManager* spawner() { return GameManager::Ins->customers.get(); }
  ConfirmBox* confirm() { return GameManager::Ins->ui->confirmBox.get(); }

  std::string label() { return boost()->text->text; }
  bool ringShown() { return boost()->circle->gameObject()->activeSelf(); }
  bool signShown() { return boost()->sign->activeSelf(); }
  float fill() { return boost()->circle->fillAmount; }
  bool perched() { return perch()->owl->activeSelf(); }
  bool tappable() { return perch()->boxCollider2D->enabled(); }
  bool flyShown() { return fly()->gameObject()->activeSelf(); }
  float arrivalIn() { return spawner()->arrivalTimer().Remaining(); }
  Vec3 flyAt() { return fly()->transform().position(); }

  void StartBy(const std::string& path) {
    if (path == "perch") {
      perch()->AttractCustomers();
    } else {
      boost()->AttractCustomer();
      ASSERT_TRUE(confirm()->isOpen());
      confirm()->OnConfirm();
    }
    ASSERT_TRUE(boost()->IsWorking());
  }
  // Long stretches in quarter-second frames: timers meet their ends within a
  // frame either way, and a two-minute boost runs in a fraction of the time.
  void Coarse(double seconds) {
    int quarters = static_cast<int>(seconds * 4 + 1e-6);
    for (int i = 0; i < quarters; ++i) world->Step(0.25f);
    Step(seconds - quarters * 0.25);
  }
  bool Started() { return gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }, 10); }
};

}  // namespace

TEST_F(OwlBoostTest, ATapWhileBoostingOrWhileTheOwlReturnsDoesNothing) {
  for (const std::string path : {"perch", "confirm"}) {
    SCOPED_TRACE(path);
    LaunchQuiet();
    boost()->attractTime = 5;
    ASSERT_TRUE(perched() && tappable() && fly()->IsReady());
    StartBy(path);
    const bool sent = path == "perch";
    // Sent from the perch the owl leaves it; from the button it stays there.
    EXPECT_EQ(perched(), !sent);
    EXPECT_EQ(tappable(), !sent);
    EXPECT_EQ(flyShown(), sent);

    Step(2);
    const float left = boost()->timeLeft();
    const Vec3 at = flyAt();
    perch()->AttractCustomers();
    boost()->AttractCustomer();
    EXPECT_FALSE(confirm()->isOpen());
    EXPECT_FLOAT_EQ(boost()->timeLeft(), left);  // the ring runs on, not restarted
    EXPECT_EQ(flyAt().y, at.y);                  // no second flight

    // The ring empties: the owl comes back from the sky over 10 s, and the
    // perch takes no tap until it has landed, whichever way it was sent.
    Step(3.1);
    ASSERT_FALSE(boost()->IsWorking());
    EXPECT_TRUE(flyShown());
    EXPECT_FALSE(fly()->IsReady());
    EXPECT_FALSE(tappable());
    Step(5);
    const Vec3 returning = flyAt();
    perch()->AttractCustomers();
    EXPECT_FALSE(boost()->IsWorking());
    Step(0.5);
    EXPECT_LT(flyAt().x, returning.x);  // still on its way home, not sent up again
    EXPECT_LT(flyAt().y, returning.y);

    Step(5);
    EXPECT_TRUE(fly()->IsReady());
    EXPECT_FALSE(flyShown());
    EXPECT_TRUE(perched());
    EXPECT_TRUE(tappable());
    Vec2 home = fly()->homePosition();
    EXPECT_NEAR(flyAt().x, home.x, 1e-3);
    EXPECT_NEAR(flyAt().y, home.y, 1e-3);
    EXPECT_EQ(lastSound(), "owl");
    // Home again: the next tap sends it.
    perch()->AttractCustomers();
    EXPECT_TRUE(boost()->IsWorking());
    EXPECT_FALSE(fly()->IsReady());
  }
}

TEST_F(OwlBoostTest, TheLabelCountsFromTwoMinutesToZeroAndTheArrivalsSpeedUpMeanwhile) {
  LaunchQuiet();
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(signShown());
  EXPECT_FALSE(spawner()->attracting);
  const TweenHandle before = spawner()->arrivalTimer();

  perch()->AttractCustomers();
  EXPECT_EQ(label(), "02:00");
  EXPECT_EQ(boost()->countdown(), 120);
  EXPECT_TRUE(ringShown());
  EXPECT_TRUE(signShown());
  EXPECT_FLOAT_EQ(fill(), 1);
  EXPECT_TRUE(spawner()->attracting);
  // Re-armed at the start, into the boost's range.
  const TweenHandle during = spawner()->arrivalTimer();
  EXPECT_NE(during, before);
  EXPECT_NEAR(arrivalIn(), kBoostDelay, 0.02);

  const std::pair<double, const char*> seen[] = {{1, "01:59"}, {58, "01:01"}, {1, "01:00"}, {59, "00:01"}};
  for (auto [seconds, text] : seen) {
    Coarse(seconds);
    EXPECT_EQ(label(), text);
  }
  EXPECT_NEAR(fill(), 1.0f / 120, 1e-3);
  EXPECT_EQ(spawner()->arrivalTimer(), during);  // not re-armed during the boost

  Step(1);
  EXPECT_FALSE(boost()->IsWorking());
  EXPECT_EQ(label(), "00:00");
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(signShown());
  EXPECT_FALSE(spawner()->attracting);
  // Re-armed at the end, back into the normal range.
  EXPECT_NE(spawner()->arrivalTimer(), during);
  EXPECT_NEAR(arrivalIn(), kNormalDelay - 0.02f, 0.03);
  EXPECT_TRUE(flyShown());  // the owl is on its way back
}

TEST_F(OwlBoostTest, ThePauseSaveStoresTheTimeLeftAndARestartResumesIt) {
  LaunchQuiet();
  ASSERT_TRUE(Started());
  perch()->AttractCustomers();
  Coarse(45.5);
  GameManager::Ins->OnApplicationPause(true);
  EXPECT_NEAR(data().attractTime, 74.5f, 1e-3);
  // The ticks run on while the pause holds the time scale at 0; the label
  // stays with the frozen ring.
  Step(3);
  EXPECT_EQ(label(), "01:14");
  EXPECT_NEAR(boost()->timeLeft(), 74.5f, 1e-3);

  Relaunch();
  Quiet();
  EXPECT_TRUE(spawner()->attracting);
  EXPECT_NEAR(arrivalIn(), kBoostDelay, 0.02);
  EXPECT_EQ(label(), "01:14");
  EXPECT_NEAR(fill(), 74.5f / 120, 1e-3);
  EXPECT_TRUE(ringShown());
  EXPECT_TRUE(signShown());
  // The owl is away: the perch is empty and takes no tap; it is not sent out again.
  EXPECT_FALSE(perched());
  EXPECT_FALSE(tappable());
  EXPECT_FALSE(flyShown());
  EXPECT_TRUE(fly()->IsReady());

  // The first tick comes 1.5 s after start-up, then one a second.
  double t = 1.0 / 60;  // the first frame ran in Relaunch
  while (label() == "01:14" && t < 5) Step(1.0 / 60), t += 1.0 / 60;
  EXPECT_NEAR(t, 1.5, 2.5 / 60);
  EXPECT_EQ(label(), "01:13");
  Step(1);
  EXPECT_EQ(label(), "01:12");

  // The boost ends 74.5 s after start-up, and the owl flies in.
  Coarse(74.5 - t - 1 - 0.1);
  EXPECT_TRUE(boost()->IsWorking());
  Step(0.2);
  EXPECT_FALSE(boost()->IsWorking());
  EXPECT_EQ(label(), "00:00");
  EXPECT_FALSE(spawner()->attracting);
  EXPECT_TRUE(flyShown());
  EXPECT_FALSE(fly()->IsReady());
  Coarse(10.1);
  EXPECT_TRUE(perched());
  EXPECT_TRUE(tappable());
}

TEST_F(OwlBoostTest, ASaveWithNoBoostStoresZeroAndStartsIdle) {
  LaunchQuiet();
  ASSERT_TRUE(Started());
  GameManager::Ins->OnApplicationPause(true);
  EXPECT_EQ(data().attractTime, 0);
  Relaunch();
  EXPECT_FALSE(boost()->IsWorking());
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(signShown());
  EXPECT_FALSE(spawner()->attracting);
  EXPECT_TRUE(perched());
  EXPECT_TRUE(tappable());
  EXPECT_FALSE(flyShown());
}

TEST_F(OwlBoostTest, ASavedTimeOutsideOneBoostIsClampedToIt) {
  struct Case {
    float saved;
    bool runs;
    const char* text;
    float fill;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.4f, true, "00:00", 0.4f / 120}, {500, true, "02:00", 1},  {inf, false, "", 0},
      {nan, false, "", 0},               {-3, false, "", 0},       {119.25f, true, "01:59", 119.25f / 120},
  };
  LaunchQuiet();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.saved);
    data().attractTime = k.saved;
    boost()->Init();
    EXPECT_EQ(boost()->IsWorking(), k.runs);
    EXPECT_EQ(ringShown(), k.runs);
    EXPECT_GE(data().attractTime, 0);
    EXPECT_LE(data().attractTime, 120);
    if (!k.runs) continue;
    EXPECT_EQ(label(), k.text);
    EXPECT_NEAR(fill(), k.fill, 1e-4);
    // Ticked through to its end, the label never goes below zero.
    for (int i = 0; i < 125 && boost()->IsWorking(); ++i) {
      Coarse(1);
      ASSERT_GE(boost()->countdown(), 0);
    }
    EXPECT_FALSE(boost()->IsWorking());
    EXPECT_EQ(label(), "00:00");
    Coarse(10.5);  // the owl home again
  }
}

TEST_F(OwlBoostTest, TheButtonAsksFirstAndDoesNothingWhileABoostRuns) {
  LaunchQuiet();
  boost()->AttractCustomer();
  ASSERT_TRUE(confirm()->isOpen());
  EXPECT_EQ(confirm()->message->text(), "Send the owl out to bring in more customers for a while?");
  EXPECT_FALSE(boost()->IsWorking());  // nothing until the answer
  confirm()->Hide();
  EXPECT_FALSE(boost()->IsWorking());

  perch()->AttractCustomers();
  boost()->AttractCustomer();
  EXPECT_FALSE(confirm()->isOpen());
}

// The confirm box open while the perch is tapped, then answered: one boost,
// one chain of ticks, ending once at the first start's time.
TEST_F(OwlBoostTest, AnAnswerAfterThePerchStartedTheBoostStartsNoSecondOne) {
  LaunchQuiet();
  boost()->AttractCustomer();
  ASSERT_TRUE(confirm()->isOpen());
  perch()->AttractCustomers();
  Coarse(30);
  confirm()->OnConfirm();
  EXPECT_NEAR(boost()->timeLeft(), 90, 0.02);
  EXPECT_EQ(label(), "01:30");
  const TweenHandle during = spawner()->arrivalTimer();
  Coarse(89.9);
  EXPECT_TRUE(boost()->IsWorking());
  EXPECT_EQ(spawner()->arrivalTimer(), during);
  Step(0.2);
  EXPECT_FALSE(boost()->IsWorking());
  EXPECT_EQ(label(), "00:00");
  EXPECT_FALSE(spawner()->attracting);
  Step(3);
  EXPECT_EQ(label(), "00:00");  // no second chain ticking on
  EXPECT_EQ(boost()->countdown(), 0);
}

// The ticks follow unscaled time, the ring the time scale: with frames
// running at a time scale of 0 the label shows the ring's seconds, and the
// boost still ends on 00:00 when the ring does.
TEST_F(OwlBoostTest, TheLabelStaysWithTheRingWhileTheTimeScaleIsZero) {
  LaunchQuiet();
  perch()->AttractCustomers();
  Step(10.5);
  world->time().SetTimeScale(0);
  Coarse(20);
  EXPECT_NEAR(boost()->timeLeft(), 109.5f, 1e-3);
  EXPECT_EQ(label(), AttractCustomerUI::FormatCountdown(AttractCustomerUI::ShownSeconds(109.5f)));
  world->time().SetTimeScale(1);
  Coarse(109);
  EXPECT_TRUE(boost()->IsWorking());
  EXPECT_EQ(label(), "00:01");
  Step(0.6);
  EXPECT_FALSE(boost()->IsWorking());
  EXPECT_EQ(label(), "00:00");
}

TEST_F(OwlBoostTest, ShownSecondsAndTheLabelFormat) {
  const std::pair<float, int> shown[] = {{120, 120},     {119.0001f, 119}, {118.9999f, 119}, {74.5f, 74},
                                         {73.2f, 73},    {0.4f, 0},        {0, 0},           {-2, 0},
                                         {std::nanf(""), 0}};
  for (auto [left, whole] : shown) EXPECT_EQ(AttractCustomerUI::ShownSeconds(left), whole) << left;
  const std::pair<int, const char*> text[] = {{120, "02:00"}, {119, "01:59"}, {59, "00:59"},
                                              {0, "00:00"},   {-1, "00:00"},  {3600, "60:00"}};
  for (auto [seconds, label] : text) EXPECT_EQ(AttractCustomerUI::FormatCountdown(seconds), label);
}

// The flight's tweens and its delayed wing-beat sound belong to the owl: a
// restart in mid-flight ends them, and the new game's owl sits at home.
TEST_F(OwlBoostTest, ARestartInMidFlightEndsTheFlightAndItsSound) {
  LaunchQuiet();
  perch()->AttractCustomers();
  Step(0.5);
  ForgetSound();
  world->LoadSceneNow("_clear");
  Step(2);
  EXPECT_NE(lastSound(), "owlfly");
  ASSERT_NE(GameManager::Ins, nullptr);
  ASSERT_NE(perch(), nullptr);
  EXPECT_TRUE(fly()->IsReady());
  EXPECT_FALSE(flyShown());
  EXPECT_TRUE(perched());

  // An owl taken away mid-boost leaves the timer to end on its own.
  perch()->AttractCustomers();
  boost()->SaveData();
  world->Destroy(perch()->gameObject());
  Step(1.5);
  EXPECT_NE(lastSound(), "owlfly");
}

TEST_F(OwlBoostTest, TheFlightOutLeavesTheStoreAndPlaysItsSounds) {
  LaunchQuiet();
  ForgetSound();
  perch()->AttractCustomers();
  EXPECT_EQ(lastSound(), "owl");
  EXPECT_TRUE(fly()->papers->isPlaying());
  Step(1.05);
  EXPECT_EQ(lastSound(), "owlfly");
  ASSERT_TRUE(gametest::StepUntil(*world, [&] { return !flyShown(); }, 10));
  EXPECT_FALSE(fly()->papers->isEmitting());
  EXPECT_EQ(flyAt().x, OwlFly::kAway.x);
  EXPECT_EQ(flyAt().y, OwlFly::kAway.y);
  EXPECT_FALSE(fly()->IsReady());
}

// Writes a played game with every customer kind unlocked into
// $POTION_RECORD_DIR, for the driver flow of the boost.
TEST(OwlRecord, WritesAPlayedRecordForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  SaveData d = gametest::PlayedRecord(300);
  d.unlockedCustomer.clear();
  for (int32_t kind = 0; kind < 12; ++kind) d.unlockedCustomer.push_back(kind);
  d.visibleCustomer = d.unlockedCustomer;
  gametest::WriteSaveFile(dir, d);
}
