// What coins buy for production: recipes and herbs in list order, bottles and
// refills, storage barrels, and the end-of-game check when a list closes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/physics/collider2d.h"
#include "engine/text/number_format.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/bottle_ui.h"
#include "game/production/brewing/potion_ui.h"
#include "game/production/storage/barrel_ui.h"
#include "game/production/storage/storage_box.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/ui/unlocks/herb_box.h"
#include "game/ui/unlocks/herb_slot.h"
#include "game/ui/unlocks/potion_box.h"
#include "game/ui/unlocks/potion_slot.h"
#include "store_test_support.h"

namespace {

// Plays purchases against a launched game: a test builds a save record, launches it, calls the
// handlers that the buttons and slots use, then compares the record from data() with what the
// widgets show. The accessors look everything up through GameManager::Ins at the moment of the
// call, so they follow a second Launch to the new game's objects. Coins changed through
// ui()->money also refresh the badges, while writing data() directly changes the record alone, and
// several tests depend on that difference. Popups and animations need Step before their later
// state can be checked.
class EconomyTest : public storetest::StoreTest {
 protected:
  UIManager* ui() { return GameManager::Ins->ui; }
  PotionBox* recipes() { return ui()->potionBox.get(); }
  HerbBox* herbs() { return ui()->herbBox.get(); }
  BarrelUI* barrels() { return ui()->barrel.get(); }
  BottleUI* bottles() { return GameManager::Ins->bottleCrate->bottleUI.get(); }
  // No bounds check here: i must lie within the twenty recipe slots, as herb() needs it within the
  // ten herb slots.
  PotionSlot* recipe(int i) { return recipes()->slots[static_cast<size_t>(i)]; }
  HerbSlot* herb(int i) { return herbs()->slots[static_cast<size_t>(i)]; }
  bool confirmOpen() { return ui()->confirmBox->isOpen(); }
  bool alertOpen() { return ui()->alertBox->isOpen(); }
  // Calls the handler without looking whether the box is open, so tests usually assert
  // confirmOpen() first.
  void Confirm() { ui()->confirmBox->OnConfirm(); }
  // A missing badge counts as off. EXPECT_FALSE therefore also passes when there is no badge,
  // while EXPECT_TRUE needs one that exists and is active.
  bool badge(engine::Ref<engine::GameObject>& noti) { return noti && noti->activeSelf(); }
  std::string text(engine::Ref<engine::Text>& t) { return t ? t->text : ""; }
  // Recipes bought up to `owned` and every herb up to `herbKind` on both beds.
  SaveData Record(int money, int owned = 3, int herbKind = 1) {
    SaveData d = gametest::PlayedRecord(money);
    // methLV is a count, so 3 means recipes 0 to 2 are owned and index 3 is the next on sale.
    d.methLV = owned;
    // Unlike methLV, these entries hold the highest owned index, one per bed: 1 means kinds 0 and
    // 1 are owned and kind 2 is next.
    d.unlock_herb = {herbKind, herbKind};
    return d;
  }
};

// Flattening the slots into plain numbers lets one EXPECT_EQ check the whole list and print it in
// full on a mismatch.
std::vector<int> Statuses(const std::vector<PotionSlot*>& slots) {
  std::vector<int> s;
  for (auto* slot : slots) s.push_back(slot->status);
  return s;
}
std::vector<int> Statuses(const std::vector<HerbSlot*>& slots) {
  std::vector<int> s;
  for (auto* slot : slots) s.push_back(slot->status);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- recipes

TEST_F(EconomyTest, ANewGameOwnsThreeRecipesAndSellsTheRestInStepsOf225) {
  Launch(Record(300));
  ASSERT_EQ(recipes()->slots.size(), 20u);
  std::vector<int> expected(20, UnlockSlot::kLocked);
  expected[0] = expected[1] = expected[2] = UnlockSlot::kUnlocked;
  // Exactly one slot is pre-locked, the next in order; those after it stay locked until their turn
  // comes.
  expected[3] = UnlockSlot::kPreLocked;
  EXPECT_EQ(Statuses(recipes()->slots), expected);
  // Prices grow by 225 per position from index 3, which is 225 * (i - 2): index 5 gives 225 * 3 =
  // 675 and index 19 gives 225 * 17 = 3825.
  for (auto [i, price] : std::vector<std::pair<int, int>>{{3, 225}, {4, 450}, {5, 675}, {19, 3825}})
    EXPECT_EQ(recipe(i)->price, price) << i;
  EXPECT_EQ(text(recipe(7)->priceText), "1,125");
  EXPECT_EQ(recipes()->preSlot, recipe(3));
  EXPECT_TRUE(badge(recipes()->noti)) << "300 coins cover the next recipe";
  EXPECT_FALSE(recipes()->AllUnlocked());
}

TEST_F(EconomyTest, At224CoinsTheBadgeIsOffAndATapAlertsAt225ThePurchaseLeavesNothing) {
  // One coin below the price of 225, to pin the exact boundary.
  Launch(Record(224));
  EXPECT_FALSE(badge(recipes()->noti));
  recipe(3)->SelectSlot();
  EXPECT_TRUE(alertOpen());
  EXPECT_FALSE(confirmOpen());
  ui()->alertBox->OnOK();

  // The coin goes through the money bar and not through data().money, because the badge is
  // refreshed by that path.
  ui()->money->AddMoney(1);
  EXPECT_TRUE(badge(recipes()->noti)) << "the coin change refreshes the badge";
  recipe(3)->SelectSlot();
  ASSERT_TRUE(confirmOpen());
  Confirm();
  // The price equals the balance, 225 - 225 = 0, so a purchase must accept equality and not ask
  // for more than the price.
  EXPECT_EQ(data().money, 0);
  EXPECT_EQ(data().methLV, 4);
  EXPECT_EQ(recipe(3)->status, UnlockSlot::kUnlocked);
  EXPECT_EQ(recipe(4)->status, UnlockSlot::kPreLocked);
  EXPECT_EQ(recipes()->preSlot, recipe(4));
  // The offer has moved on to recipe 4 at 450, which 0 coins do not cover.
  EXPECT_FALSE(badge(recipes()->noti));
  EXPECT_EQ(lastSound(), "purchase");
}

TEST_F(EconomyTest, TapsOnOwnedOrLockedRecipesDoNothing) {
  // Plenty of coins rules out the price as the reason for refusal: 0 and 2 are owned, 4 and 19 are
  // still locked, and index 3 alone is on sale.
  Launch(Record(99999));
  for (int i : {0, 2, 4, 19}) {
    recipe(i)->SelectSlot();
    EXPECT_FALSE(confirmOpen()) << i;
    EXPECT_FALSE(alertOpen()) << i;
  }
  EXPECT_EQ(data().methLV, 3);
}

TEST_F(EconomyTest, CoinsSpentWhileTheQuestionIsOpenStopThePurchase) {
  Launch(Record(300));
  recipe(3)->SelectSlot();
  ASSERT_TRUE(confirmOpen());
  ui()->money->AddMoney(-200);  // a refill charged meanwhile
  // The balance was enough when the question opened, but 300 - 200 leaves 100, under 225. The
  // confirm handler has to compare again before it charges, and it answers with the alert.
  Confirm();
  EXPECT_EQ(data().money, 100);
  EXPECT_EQ(data().methLV, 3);
  EXPECT_EQ(recipe(3)->status, UnlockSlot::kPreLocked);
  EXPECT_TRUE(alertOpen());
}

TEST_F(EconomyTest, TheLastRecipeLeavesNothingOnSaleAndARecordBeyondTheListOwnsThemAll) {
  // With 19 owned, index 19 is the one on sale, and 5000 coins cover its 3825.
  Launch(Record(5000, 19));
  recipe(19)->SelectSlot();
  Confirm();
  EXPECT_EQ(data().methLV, 20);
  EXPECT_EQ(recipes()->preSlot, nullptr);
  EXPECT_TRUE(recipes()->AllUnlocked());
  // Refreshes the badge while preSlot is null, so the refresh has to cope with having no next
  // recipe.
  ui()->money->AddMoney(100000);
  EXPECT_FALSE(badge(recipes()->noti)) << "nothing left to buy";

  // A count of 45 exceeds the twenty slots. It has to be treated as everything owned and not used
  // as an index for the next slot.
  Launch(Record(5000, 45));
  EXPECT_EQ(recipes()->preSlot, nullptr);
  EXPECT_TRUE(recipes()->AllUnlocked());
}

TEST_F(EconomyTest, TheRecipeListTitleIsSetForEnglishAndThaiOnly) {
  for (auto [code, title] : std::vector<std::pair<std::string, std::string>>{
           {"EN", "~ Potion ~"}, {"TH", "~ ยา ~"}, {"ES", "kept"}, {"FR", "kept"}}) {
    Launch(Record(300));
    // Set after the launch and before Show(), since Show() is where the title is chosen.
    SaveManager::Ins->lang = code;
    auto* label = world->Find("Main/Canvas/PotionBox/Box/Title")->GetComponent<engine::Text>();
    // A marker text: if Show() leaves the label alone, as expected for ES and FR, the marker is
    // still there afterwards.
    label->text = "kept";
    recipes()->Show();
    EXPECT_EQ(label->text, title) << code;
    EXPECT_TRUE(recipes()->isShown());
  }
}

// ---------------------------------------------------------------- herbs

TEST_F(EconomyTest, HerbKindsAreSoldPerBedAndBuyingOnBedZeroLeavesBedOne) {
  Launch(Record(1000));
  ASSERT_EQ(herbs()->slots.size(), 10u);
  herbs()->Show(0);
  std::vector<int> fresh(10, UnlockSlot::kLocked);
  fresh[0] = fresh[1] = UnlockSlot::kUnlocked;
  fresh[2] = UnlockSlot::kPreLocked;
  EXPECT_EQ(Statuses(herbs()->slots), fresh);
  EXPECT_EQ(herb(2)->price, 150);

  herb(2)->SelectSlot();
  ASSERT_TRUE(confirmOpen());
  Confirm();
  // Buying kind 2 raises bed 0 from 1 to 2 and leaves bed 1 at 1; the price of 150 takes 1000 down
  // to 850.
  EXPECT_EQ(data().unlock_herb, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(data().money, 850);
  EXPECT_EQ(herb(3)->status, UnlockSlot::kPreLocked);

  herbs()->Hide();
  // Both beds share one set of slots, so opening the list for another bed must mark them anew from
  // that bed's entry.
  herbs()->Show(1);
  EXPECT_EQ(Statuses(herbs()->slots), fresh) << "bed 1 still sells kind 2";
  herbs()->Show(0);
  EXPECT_EQ(herb(2)->status, UnlockSlot::kUnlocked);
  EXPECT_EQ(herb(3)->status, UnlockSlot::kPreLocked);
}

TEST_F(EconomyTest, OpeningTheSameBedAgainKeepsItsMarks) {
  Launch(Record(1000));
  herbs()->Show(0);
  data().unlock_herb[0] = 5;  // not looked at again for the same bed
  herbs()->Show(0);
  EXPECT_EQ(herb(2)->status, UnlockSlot::kPreLocked);
  // Passing through bed 1 makes bed 0 a change of bed again, so its entry is read. A value of 5
  // means kinds 0 to 5 are owned, which puts kind 6 on sale.
  herbs()->Show(1);
  herbs()->Show(0);
  EXPECT_EQ(herb(6)->status, UnlockSlot::kPreLocked);
}

TEST_F(EconomyTest, TheNextHerbIsAffordableOnlyWhenTheBedHasOneLeftAndTheCoinsCoverIt) {
  Launch(Record(400));
  // Bed 0 has kind 3 next, while 9 is the last index of the ten herbs, so bed 1 has nothing left
  // to offer.
  data().unlock_herb = {2, 9};
  EXPECT_TRUE(herbs()->CheckPreSlotCanBuy(0)) << "400 coins cover kind 3 at 400";
  // A direct write is enough here, with no list opened: the check works from the record at the
  // moment it is called.
  data().money = 399;
  EXPECT_FALSE(herbs()->CheckPreSlotCanBuy(0));
  data().money = 999999;
  EXPECT_FALSE(herbs()->CheckPreSlotCanBuy(1)) << "bed 1 has every herb";
  // The kind after 14 would be index 15, outside the ten slots, so the answer must be false
  // however many coins there are.
  data().unlock_herb = {14, 2};
  EXPECT_FALSE(herbs()->CheckPreSlotCanBuy(0)) << "a record beyond the list";
  EXPECT_TRUE(herbs()->CheckPreSlotCanBuy(1));
}

TEST_F(EconomyTest, AllHerbsNeedsTheLastHerbOnBothBeds) {
  Launch(Record(0));
  // An entry above 9 still counts as complete, as {12, 9} shows. A record with a single entry does
  // not, because the second bed is missing.
  for (auto [beds, all] : std::vector<std::pair<std::vector<int32_t>, bool>>{
           {{9, 8}, false}, {{8, 9}, false}, {{9, 9}, true}, {{12, 9}, true}, {{9}, false}}) {
    data().unlock_herb = beds;
    EXPECT_EQ(herbs()->AllUnlocked(), all) << ::testing::PrintToString(beds);
  }
}

// ---------------------------------------------------------------- the end of the game

TEST_F(EconomyTest, ClosingAListWithEverythingOwnedFinishesTheGameOnce) {
  Launch(Record(0, 19, 9));
  recipes()->Show();
  recipes()->Hide();
  EXPECT_FALSE(data().finished) << "one recipe is still to buy";

  // The record alone is changed and the list is not opened again, so the closing check has to see
  // the new count by itself.
  data().methLV = 20;
  testsupport::LogCapture log;
  recipes()->Hide();
  herbs()->Hide();  // a second closing while the first decision runs
  EXPECT_EQ(log.Count("the game is finished"), 1);
  // The log line comes at once, but the finished flag and its sound are checked only after the
  // running sequence has had 10.2 seconds.
  Step(10.2);
  EXPECT_TRUE(data().finished);
  EXPECT_EQ(lastSound(), "unlock");
  // Clears the remembered sound; otherwise the "unlock" from the first ending would still be
  // reported and the last check would fail.
  ForgetSound();
  herbs()->Hide();
  Step(10.2);
  EXPECT_EQ(log.Count("the game is finished"), 1);
  EXPECT_NE(lastSound(), "complete");
  EXPECT_NE(lastSound(), "unlock");
}

// ---------------------------------------------------------------- bottles

TEST_F(EconomyTest, ABottleCostsMoreForEachOwnedOneUpTo36) {
  // The price is 150 * (owned - 9): 10 owned gives 150, 11 gives 300, and 35 gives 150 * 26 = 3900
  // for the last bottle.
  for (auto [owned, price] : std::vector<std::pair<int, int>>{{10, 150}, {11, 300}, {35, 3900}})
    EXPECT_EQ(BottleUI::BottlePrice(owned), price) << owned;

  SaveData d = Record(300);
  Launch(d);
  bottles()->Show();
  EXPECT_TRUE(bottles()->isShown());
  EXPECT_EQ(text(bottles()->bottlePriceText), "150");
  EXPECT_EQ(text(bottles()->fillPriceText), "40");
  EXPECT_TRUE(bottles()->upgradeButton->interactable);
  EXPECT_TRUE(badge(bottles()->noti));
  EXPECT_FALSE(bottles()->fillButton->interactable) << "bottles stand ready";
  EXPECT_EQ(lastSound(), "pop1");

  bottles()->BuyUpgradeBottle();
  EXPECT_EQ(data().money, 150);
  EXPECT_EQ(data().bottleNum, 11);
  EXPECT_FALSE(bottles()->isShown());

  d.bottleNum = 36;
  // The availability flags are filled to match the 36 owned bottles, the most a game can have.
  d.bottles.assign(36, true);
  d.money = 99999;
  Launch(d);
  bottles()->Show();
  EXPECT_FALSE(bottles()->upgradeButton->gameObject()->activeSelf());
  // Calls the handler although its button is hidden, to show that the limit holds in the handler
  // too.
  bottles()->BuyUpgradeBottle();
  EXPECT_EQ(data().money, 99999) << "no 37th bottle is sold";
  EXPECT_EQ(data().bottleNum, 36);
}

TEST_F(EconomyTest, TooFewCoinsForABottleAlertAndBuyNothing) {
  Launch(Record(149));
  bottles()->Show();
  EXPECT_FALSE(bottles()->upgradeButton->interactable);
  EXPECT_FALSE(badge(bottles()->noti));
  // The button is disabled, yet the handler makes its own check: 149 is one short of 150, so it
  // alerts and charges nothing.
  bottles()->BuyUpgradeBottle();
  EXPECT_TRUE(alertOpen());
  EXPECT_EQ(data().money, 149);
  EXPECT_EQ(data().bottleNum, 10);
}

TEST_F(EconomyTest, ARefillIsNeverRefusedAndMayLeaveTheBalanceBelowZero) {
  SaveData d = Record(20);
  // No bottle may be ready, or the refill button stays disabled.
  d.bottles.assign(36, false);
  Launch(d);
  bottles()->Show();
  ASSERT_TRUE(bottles()->fillButton->interactable);
  bottles()->FillBottles();
  // The refill costs 40 whatever the balance: 20 - 40 = -20.
  EXPECT_EQ(data().money, -20);
  EXPECT_FALSE(bottles()->isShown());
  Step(0.5);
  // Ten come back, the number owned, although the record carries 36 flags.
  EXPECT_EQ(GameManager::Ins->bottleCrate->NumAvailableBottles(), 10);
  bottles()->FillBottles();  // a stale tap once the bottles are back
  EXPECT_EQ(data().money, -20);
}

TEST_F(EconomyTest, TheRefillButtonWakesTheMomentTheLastBottleIsUsed) {
  SaveData d = Record(300);
  d.bottles.assign(36, false);
  // A single ready bottle is enough to keep the refill button disabled.
  d.bottles[0] = true;
  Launch(d);
  bottles()->Show();
  EXPECT_FALSE(bottles()->fillButton->interactable);
  BottleCrate* crate = GameManager::Ins->bottleCrate.get();
  crate->bottle(0)->SetAvailable(false);
  crate->NumAvailableBottles();
  crate->CheckFillBottleButton();
  // The popup was not reopened, so the crate's check has to update the button of a popup already
  // on screen.
  EXPECT_TRUE(bottles()->fillButton->interactable);
  EXPECT_TRUE(bottles()->isShown());
}

TEST_F(EconomyTest, APopupStaysFiveSecondsAfterItWasLastOpened) {
  Launch(Record(300));
  bottles()->Show();
  Step(4);
  bottles()->Show();
  // That makes 8.5 seconds since the first opening but 4.5 since the second. A hide timer left
  // over from the first would have closed the popup at 5.
  Step(4.5);
  EXPECT_TRUE(bottles()->isShown()) << "the second opening re-armed the hide";
  Step(0.6);
  EXPECT_FALSE(bottles()->isShown());

  // Unscaled: the hide runs while the game is paused too.
  world->time().SetTimeScale(0);
  barrels()->Show();
  Step(5.1);
  EXPECT_FALSE(barrels()->isShown());
}

TEST_F(EconomyTest, DuringTheTutorialOnlyTheBarrelsOpen) {
  SaveData first = Record(300);
  // PlayedRecord marks the tutorial as done; -1 marks it as still to do.
  first.tut = -1;
  Launch(first);
  ASSERT_TRUE(GameManager::Ins->tut) << "a game whose tutorial is still to do runs it";
  bottles()->Show();
  world->Find("Main/Canvas/PotionUI")->GetComponent<PotionUI>()->Show();
  barrels()->Show();
  EXPECT_FALSE(bottles()->isShown());
  EXPECT_FALSE(world->Find("Main/Canvas/PotionUI")->activeSelf());
  EXPECT_TRUE(barrels()->isShown());
}

TEST_F(EconomyTest, TheRecipePopupOpensTheRecipeList) {
  Launch(Record(300));
  auto* popup = world->Find("Main/Canvas/PotionUI")->GetComponent<PotionUI>();
  popup->Show();
  popup->ShowPotion();
  EXPECT_TRUE(recipes()->isShown());
  EXPECT_TRUE(popup->isShown()) << "the popup waits for its own hide";
}

// ---------------------------------------------------------------- barrels

TEST_F(EconomyTest, EachBarrelAddsFiveSlotsAndTheLastOneClosesTheOffer) {
  Launch(Record(0));
  // A copy, because the list is still needed after the second Launch replaces this game. The first
  // launch serves just to read the prices.
  const std::vector<int> prices = barrels()->prices;
  ASSERT_GE(prices.size(), 2u);
  int total = 0;
  for (int p : prices) total += p;

  SaveData d = Record(total + 10);
  // One barrel short of the full set, so the next purchase is the last.
  d.storageUpgrade = static_cast<int>(prices.size()) - 1;
  Launch(d);
  for (size_t i = 0; i + 1 < prices.size(); ++i) EXPECT_TRUE(barrels()->barrels[i]->activeSelf()) << i;
  EXPECT_FALSE(barrels()->barrels.back()->activeSelf());
  // Read after the launch and before the purchase, so the difference of five comes from this
  // barrel alone.
  const size_t slots = data().storage.size();
  EXPECT_TRUE(badge(barrels()->noti));

  barrels()->Show();
  EXPECT_EQ(text(barrels()->PriceText), engine::FormatN0(prices.back()));
  barrels()->BuyUpgradeBarrel();
  EXPECT_EQ(data().money, total + 10 - prices.back());
  EXPECT_EQ(data().storageUpgrade, static_cast<int>(prices.size()));
  EXPECT_EQ(data().storage.size(), slots + 5);
  EXPECT_TRUE(barrels()->fullUpgrade);
  EXPECT_FALSE(badge(barrels()->noti));
  // With the collider off, the spot no longer takes taps once there is nothing to sell.
  EXPECT_FALSE(barrels()->boxCollider2D->enabled());
  EXPECT_FALSE(barrels()->isShown());
  // Gives the new barrel's appearance time to end; its height must settle at full scale.
  Step(0.6);
  EXPECT_TRUE(barrels()->barrels.back()->activeSelf());
  EXPECT_FLOAT_EQ(barrels()->barrels.back()->transform().localScale().y, 1.0f);

  barrels()->Show();
  EXPECT_FALSE(barrels()->isShown());
  ui()->money->AddMoney(1000000);
  EXPECT_FALSE(badge(barrels()->noti));

  GameManager::Ins->save->Save();
  // The full state has to be rebuilt from the saved record, and loading must not add the five
  // slots a second time.
  Relaunch();
  EXPECT_TRUE(barrels()->fullUpgrade);
  EXPECT_TRUE(barrels()->barrels.back()->activeSelf());
  EXPECT_EQ(data().storage.size(), slots + 5);
}

TEST_F(EconomyTest, ABarrelTheCoinsDoNotCoverIsNotBought) {
  Launch(Record(10));
  barrels()->Show();
  EXPECT_FALSE(barrels()->upgradeButton->interactable);
  // Called past the disabled button, so the refusal comes from the handler itself.
  barrels()->BuyUpgradeBarrel();
  EXPECT_TRUE(alertOpen());
  EXPECT_EQ(data().storageUpgrade, 0);
  EXPECT_EQ(data().money, 10);
}

// ---------------------------------------------------------------- the driver's record

// Writes a played game with coins into $POTION_RECORD_DIR, for the driver
// flow that buys through taps.
TEST(EconomyRecord, WritesARecordWithCoinsForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(20000));
}
