// Alert and confirm boxes and the unlock reveal, on the shipped Main scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/frame/ui_manager.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::StepSeconds;

namespace {

// Drives the confirm box, the alert box and the item reveal inside a real world that has loaded
// Main, checking what they show, when they close and which callbacks they run. Every test starts
// from its own played save and reaches the boxes through GameManager::Ins, which is why SetUp
// loads the scene first. The boxes answer handler calls at once, so their state is read without
// stepping; the pop-in and the reveal run on the clock and must be stepped. Finished reveals also
// move the "rate" preference, which decides when the rating prompt appears.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("dialogs");
    // The save is on disk before the scene loads, so the game starts from a played record and not
    // as a new game.
    gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
    // Both checks are fatal: googletest skips the test body when SetUp fails this way, so the
    // tests can use the accessors without null checks. This one comes first because confirm(),
    // alert() and fx() all go through Ins.
    ASSERT_NE(GameManager::Ins, nullptr);
    ASSERT_TRUE(confirm() && alert() && fx());
  }
  void TearDown() override {
    // The world is destroyed before its data directory, so nothing it owns still uses the files
    // when they are deleted.
    world.reset();
    fs::remove_all(dir);
  }
  UIManager* ui() { return GameManager::Ins->ui; }
  ConfirmBox* confirm() { return ui()->confirmBox.get(); }
  AlertBox* alert() { return ui()->alertBox.get(); }
  ItemFX* fx() { return ui()->itemFX.get(); }
  engine::Preferences& prefs() { return world->Service<engine::Environment>().prefs(); }
  float PanelScaleY(engine::RectTransform* box) { return box->gameObject()->transform().localScale().y; }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(DialogsTest, BoxesStartHiddenAndPopInOverADarkenedBackdropThatTakesEveryTap) {
  StepSeconds(*world, 4.5);  // the title has faded
  for (engine::GameObject* box : {confirm()->gameObject(), alert()->gameObject(), fx()->gameObject()})
    EXPECT_FALSE(box->activeSelf()) << box->Path();

  // A point over the coin counter, behind where the dialog opens.
  const engine::Vec2 behind{220, 1800};
  auto& input = world->Service<engine::UiInput>();
  // With the box closed the same point must hit something else; otherwise the hit at the end would
  // not prove that opening put the backdrop there.
  EXPECT_NE(input.HitTest(behind).target, confirm()->gameObject());

  confirm()->BuyItem([] {});
  EXPECT_TRUE(confirm()->isOpen());
  // The scale is already 0 in the call that opens the box, so the panel is never drawn at full
  // size before it grows.
  EXPECT_FLOAT_EQ(PanelScaleY(confirm()->box.get()), 0);
  StepSeconds(*world, 0.15);
  float mid = PanelScaleY(confirm()->box.get());
  // Only a lower bound is checked midway, which leaves the easing curve free; the exact value 1 is
  // due by 0.35 s.
  EXPECT_GT(mid, 0.5f);
  StepSeconds(*world, 0.2);
  EXPECT_FLOAT_EQ(PanelScaleY(confirm()->box.get()), 1);

  engine::UiHit hit = input.HitTest(behind);
  EXPECT_EQ(hit.target, confirm()->gameObject()) << "the backdrop takes taps behind the dialog";
}

TEST_F(DialogsTest, ConfirmRunsItsActionOnlyOnConfirmAndOnce) {
  int runs = 0;
  bool hiddenWhenRun = false;
  confirm()->BuyItem([&] {
    ++runs;
    // Read inside the action, because the box has to be closed before the action runs, not just
    // after OnConfirm returns.
    hiddenWhenRun = !confirm()->isOpen();
  });
  confirm()->OnConfirm();
  confirm()->OnConfirm();  // a second tap in the same moment
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(hiddenWhenRun);
  EXPECT_FALSE(confirm()->isOpen());

  // Cancel never runs it, nor does a later confirm of the closed box.
  confirm()->BuyItem([&] { ++runs; });
  // Hide has to drop the stored action as well as close the box, or the OnConfirm below would
  // raise the count to 2.
  confirm()->Hide();
  confirm()->OnConfirm();
  EXPECT_EQ(runs, 1);

  // A Show over an open box replaces the action; the replaced one never runs.
  int first = 0, second = 0;
  confirm()->UnlockHerb([&] { ++first; });
  confirm()->UnlockPotion([&] { ++second; });
  confirm()->OnConfirm();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // An action that asks again through the same box leaves it open with the
  // new question and its own action.
  int again = 0;
  // The inner Show stores a new action while the outer one is still running. OnConfirm must
  // therefore close the box and let go of its action before the call; doing either afterwards
  // would wipe out the second question.
  confirm()->Show("first?", [&] { confirm()->Show("second?", [&] { ++again; }); });
  confirm()->OnConfirm();
  EXPECT_TRUE(confirm()->isOpen());
  EXPECT_EQ(confirm()->message->text(), "second?");
  confirm()->OnConfirm();
  EXPECT_EQ(again, 1);
  EXPECT_FALSE(confirm()->isOpen());
}

TEST_F(DialogsTest, AlertWithAndWithoutAction) {
  int runs = 0;
  alert()->Show("hello", [&] { ++runs; });
  alert()->OnOK();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(alert()->isOpen());

  alert()->NotEnoughMoney();  // no action: OK only closes
  EXPECT_TRUE(alert()->isOpen());
  alert()->OnOK();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(alert()->isOpen());

  alert()->Show("closing", [&] { ++runs; });
  alert()->Hide();  // the close control never runs the action
  alert()->OnOK();
  EXPECT_EQ(runs, 1);

  // An OK action that opens the alert again is not closed behind it.
  alert()->Show("one", [&] { alert()->Show("two", nullptr); });
  // The same order as in the confirm box: closing comes before the action, so the "two" alert
  // survives.
  alert()->OnOK();
  EXPECT_TRUE(alert()->isOpen());
  EXPECT_EQ(alert()->text->text(), "two");
}

TEST_F(DialogsTest, FixedTextsFollowThePlayersLanguage) {
  struct Case {
    const char* lang;
    const char* buy;
    const char* notMoney;
  };
  for (Case c : {Case{"EN", "Buy this item?", "Not enough coins or gems yet!"},
                 Case{"TH", "ซื้อของอันนี้มั้ย?", "เหรียญหรืออัญมณียังไม่พอนะ"},
                 Case{"ES", "¿Comprar este objeto?", "¡Aún no tienes suficientes monedas o gemas!"},
                 Case{"FR", "Acheter cet objet\u00a0?", "Pas encore assez de pièces ou de gemmes\u00a0!"}}) {
    // The language changes on the live save with no scene reload, so the text has to be looked up
    // each time a box opens.
    SaveManager::Ins->lang = c.lang;
    confirm()->BuyItem(nullptr);
    alert()->NotEnoughMoney();
    EXPECT_EQ(confirm()->message->text(), c.buy) << c.lang;
    EXPECT_EQ(alert()->text->text(), c.notMoney) << c.lang;
    confirm()->Hide();
    alert()->Hide();
  }
}

TEST_F(DialogsTest, RevealTimelineFollowUpAndCount) {
  prefs().SetInt("rate", 0);
  int done = 0;
  bool hiddenWhenDone = false;
  // The callback samples the overlay itself, since a check after stepping could not tell whether
  // hiding came before the follow-up.
  fx()->ShowFX("look_wall_brick", [&] {
    ++done;
    hiddenWhenDone = !fx()->gameObject()->activeSelf();
  });
  engine::GameObject* overlay = fx()->gameObject();
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(fx()->image->sprite, "look_wall_brick");
  EXPECT_FLOAT_EQ(fx()->bg->color.a, 0);
  EXPECT_FLOAT_EQ(fx()->fx->gameObject()->transform().localScale().x, 0);

  StepSeconds(*world, 0.2);
  EXPECT_NEAR(fx()->bg->color.a, ItemFX::kBackdropAlpha, 1e-4);
  StepSeconds(*world, 0.25);
  EXPECT_FLOAT_EQ(fx()->fx->gameObject()->transform().localScale().x, 1);

  // The hold runs on unscaled time: a pause save (time scale 0) does not stop it.
  world->time().SetTimeScale(0);
  StepSeconds(*world, 1.1);  // 1.55 s in: the fade has been asked for, and waits for the clock
  world->time().SetTimeScale(1);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(overlay->activeSelf());
  // This makes 1.70 s in all, by which time an unpaused reveal has ended. The fade runs on scaled
  // time and stood still during the pause, so the follow-up comes up to 0.1 s later.
  StepSeconds(*world, 0.15);
  EXPECT_EQ(done, 0);
  StepSeconds(*world, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(hiddenWhenDone);
  EXPECT_EQ(prefs().GetInt("rate"), 1);
  StepSeconds(*world, 2);
  EXPECT_EQ(done, 1);
}

TEST_F(DialogsTest, RevealFollowUpRunsAboutOneAndSixTenthsSecondsLater) {
  bool done = false;
  fx()->ShowFX("look_door_arch", [&] { done = true; });
  StepSeconds(*world, 1.6);
  EXPECT_FALSE(done);
  StepSeconds(*world, 0.1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(fx()->gameObject()->activeSelf());
}

TEST_F(DialogsTest, RevealCountsTowardsTheRatingPrompt) {
  struct Case {
    int before, after;
  };
  // Below 10 a reveal adds one, so 9 becomes 10 without a prompt. From 10 up the prompt opens and
  // the value becomes -1, which then stays. Only -1 is special among the negatives tested: -5
  // still counts up to -4.
  for (Case c : {Case{0, 1}, Case{9, 10}, Case{10, -1}, Case{14, -1}, Case{-1, -1}, Case{-5, -4}}) {
    prefs().SetInt("rate", c.before);
    fx()->ShowFX("", nullptr);  // an empty picture is still a reveal
    StepSeconds(*world, 1.7);
    EXPECT_EQ(prefs().GetInt("rate"), c.after) << c.before;
    engine::GameObject* prompt = GameManager::Ins->OverlayParent()->FindChild("RateBox");
    EXPECT_EQ(prompt != nullptr, c.before >= 10) << c.before;
    if (prompt) {
      // Removed at once, so that the lookup by name in the next case cannot find this prompt.
      world->DestroyImmediate(prompt);
    }
  }
}

TEST_F(DialogsTest, ASecondRevealWaitsForTheFirst) {
  prefs().SetInt("rate", 0);
  std::vector<std::string> order;
  // Each follow-up records the picture on screen, which proves the next reveal sets its picture
  // only after the previous follow-up has run.
  fx()->ShowFX("look_wall_brick", [&] { order.push_back("first:" + fx()->image->sprite); });
  StepSeconds(*world, 0.5);
  fx()->ShowFX("look_door_arch", [&] { order.push_back("second:" + fx()->image->sprite); });
  EXPECT_EQ(fx()->image->sprite, "look_wall_brick") << "the running reveal keeps its picture";
  EXPECT_EQ(fx()->queued(), 1u);

  // 0.5 + 1.2 = 1.7 s since the first reveal began; the queued one starts with no further call.
  StepSeconds(*world, 1.2);  // the first has ended
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "first:look_wall_brick");
  EXPECT_TRUE(fx()->isShowing());
  EXPECT_EQ(fx()->image->sprite, "look_door_arch");

  StepSeconds(*world, 1.7);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[1], "second:look_door_arch");
  EXPECT_FALSE(fx()->isShowing());
  EXPECT_EQ(prefs().GetInt("rate"), 2);

  // A follow-up that starts a reveal of its own goes before anything queued.
  order.clear();
  // "c" is already queued when the follow-up of "a" asks for "b". For "b" to go first, "a" must
  // count as finished before its follow-up runs, and the queue must be looked at only afterwards.
  fx()->ShowFX("a", [&] { fx()->ShowFX("b", [&] { order.push_back("b"); }); });
  fx()->ShowFX("c", [&] { order.push_back("c"); });
  // Three reveals of at most 1.7 s each take 5.1 s, so all of them fit.
  StepSeconds(*world, 5.5);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
}

TEST_F(DialogsTest, ARestartDuringARevealDropsItsFollowUp) {
  prefs().SetInt("rate", 3);
  bool done = false;
  fx()->ShowFX("look_wall_brick", [&] { done = true; });
  StepSeconds(*world, 0.5);
  world->LoadSceneNow("_clear");
  // Longer than a whole reveal, so a follow-up that outlived the load would have run by now. The
  // count stays at 3 because a reveal is counted at its end, not at its start.
  StepSeconds(*world, 3);
  EXPECT_FALSE(done);
  EXPECT_EQ(prefs().GetInt("rate"), 3);
  ASSERT_NE(GameManager::Ins, nullptr);
  ItemFX* fresh = GameManager::Ins->ui->itemFX.get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->gameObject()->activeSelf());
  EXPECT_FALSE(fresh->isShowing());
}
