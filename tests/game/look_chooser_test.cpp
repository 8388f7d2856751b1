// The look chooser, the table question and the edit signs on the shipped
// store: looks are bought in order for coins and gems, owned looks are chosen
// for free, and a change is built only when the chooser closes.
#include <string>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/production/room/edit_sign.h"
#include "game/store/customers/customer_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/looks/item_box.h"
#include "game/ui/looks/item_slot.h"
#include "game/ui/looks/table_box.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

class LookChooserTest : public StoreTest {
 protected:
  // A played game with `money` coins, `gems` gems and the given look records.
  void LaunchWith(int money, int gems, std::vector<std::pair<std::string, UpgradeData>> looks = {}) {
    SaveData record = gametest::PlayedRecord(money);
    record.gem = gems;
    for (auto& [name, r] : looks) (*record.upgradeData)[name] = r;
    Launch(record);
  }
  UIManager* ui() { return GameManager::Ins->ui; }
  ItemBox* chooser() { return ui()->itemBox.get(); }
  void Open(const std::string& path) { room(path)->ShowItemList(); }
  ItemSlot* slot(int i) { return chooser()->slots.at(static_cast<size_t>(i)).get(); }
  std::vector<int> States() {
    std::vector<int> s;
    for (const auto& r : chooser()->slots) s.push_back(r->status);
    return s;
  }
  void Tap(int i) { slot(i)->SelectSlot(); }
  UpgradeData& rec(const std::string& name) { return data().upgradeData->at(name); }
  // Lets the reveal play out and the build effect end.
  void Settle() { Step(2.0); }

  static constexpr int L = ItemSlot::kLocked, P = ItemSlot::kPreLocked, U = ItemSlot::kUnlocked,
                       X = ItemSlot::kUsed;
};

}  // namespace

TEST_F(LookChooserTest, SlotsShowTheRecordAndAChooserClosedUnchangedBuildsNothing) {
  LaunchWith(300, 0, {{"Floor_M", {1, 1}}, {"Counter_M", {-1, -1}}});
  Open("Scene/Floor_M");
  ASSERT_TRUE(chooser()->isOpen());
  EXPECT_EQ(States(), (std::vector<int>{U, X, P, L, L, L}));
  EXPECT_EQ(chooser()->index, 2);
  EXPECT_EQ(chooser()->usedIndex, 1);
  // Prices in "N0", the gem sign only where a look costs gems.
  EXPECT_EQ(slot(3)->priceText->text, "1,500");
  EXPECT_FALSE(slot(3)->gemSign->activeSelf());
  EXPECT_TRUE(slot(4)->gemSign->activeSelf());
  EXPECT_FALSE(slot(1)->button->enabled());
  EXPECT_FALSE(slot(4)->button->interactable);
  chooser()->Hide();

  Open("Scene/M/Counter_M");
  EXPECT_EQ(States(), (std::vector<int>{P, L, L, L, L, L}));
  chooser()->Hide();
  EXPECT_EQ(room("Scene/M/Counter_M")->obj(), nullptr);
  EXPECT_FALSE(ui()->block->activeSelf());
}

TEST_F(LookChooserTest, LooksAreBoughtStrictlyInOrderAndEachPurchaseCounts) {
  LaunchWith(20000, 100);
  int looksBefore = data().numUpgrade;
  Open("Scene/Wall_M");  // a new game owns the first wall
  Tap(3);                // beyond the next look: nothing happens
  EXPECT_FALSE(ui()->confirmBox->isOpen());
  EXPECT_EQ(rec("Wall_M"), UpgradeData(0, 0));

  Ref<GameObject> before(room("Scene/Wall_M")->obj());
  Tap(1);
  ASSERT_TRUE(ui()->confirmBox->isOpen());
  ui()->confirmBox->OnConfirm();
  ui()->confirmBox->OnConfirm();  // a second press finds nothing to run
  EXPECT_EQ(rec("Wall_M"), UpgradeData(1, 1));
  EXPECT_EQ(data().money, 20000 - 200);
  EXPECT_EQ(data().numUpgrade, looksBefore + 1);
  EXPECT_EQ(States(), (std::vector<int>{U, X, P, L, L, L}));
  EXPECT_FALSE(GameManager::Ins->upgrade->showUpgradeIcon());
  // The look is built when the reveal has played and closed the chooser.
  EXPECT_TRUE(ui()->itemFX->isShowing());
  EXPECT_EQ(room("Scene/Wall_M")->obj(), before.get());
  Settle();
  EXPECT_FALSE(chooser()->isOpen());
  EXPECT_NE(room("Scene/Wall_M")->obj(), before.get());
  EXPECT_FALSE(ui()->block->activeSelf());

  // The rest in order, gems too; the last leaves nothing to buy.
  for (int i = 2; i < 6; ++i) {
    Open("Scene/Wall_M");
    Tap(i);
    ui()->confirmBox->OnConfirm();
    Settle();
  }
  EXPECT_EQ(rec("Wall_M"), UpgradeData(5, 5));
  EXPECT_EQ(data().money, 20000 - (200 + 800 + 2000 + 5000 + 7500));
  EXPECT_EQ(data().gem, 100 - (40 + 60));
  EXPECT_EQ(data().numUpgrade, looksBefore + 5);
  Open("Scene/Wall_M");
  EXPECT_EQ(States(), (std::vector<int>{U, U, U, U, U, X}));
  EXPECT_EQ(chooser()->index, 5);
}

TEST_F(LookChooserTest, TheEighthLookBoughtBringsANewKindOfCustomer) {
  SaveData record = gametest::PlayedRecord(20000);
  record.numUpgrade = 55;
  Launch(record);
  size_t kinds = data().unlockedCustomer.size();
  ASSERT_GT(GameManager::Ins->customers->customerSprites.size(), kinds);
  auto buyNextWall = [&] {
    Open("Scene/Wall_M");
    Tap(chooser()->index);
    ui()->confirmBox->OnConfirm();
    Settle();
  };
  buyNextWall();
  EXPECT_EQ(data().numUpgrade, 56);
  ASSERT_EQ(data().unlockedCustomer.size(), kinds + 1);
  EXPECT_EQ(data().unlockedCustomer.back(), static_cast<int>(kinds));
  buyNextWall();  // the next one is eight looks away
  EXPECT_EQ(data().numUpgrade, 57);
  EXPECT_EQ(data().unlockedCustomer.size(), kinds + 1);
}

TEST_F(LookChooserTest, BothPricesMustBeCoveredWhenTappedAndWhenConfirmed) {
  // The fifth wall costs 5,000 coins and 40 gems.
  struct Case {
    int money, gems;
    bool asks;
  };
  for (Case c : {Case{5000, 39, false}, Case{4999, 40, false}, Case{5000, 40, true}}) {
    LaunchWith(c.money, c.gems, {{"Wall_M", {3, 3}}});
    Open("Scene/Wall_M");
    Tap(4);
    EXPECT_EQ(ui()->confirmBox->isOpen(), c.asks) << c.money << " " << c.gems;
    EXPECT_EQ(ui()->alertBox->isOpen(), !c.asks);
    EXPECT_EQ(rec("Wall_M"), UpgradeData(3, 3));
    EXPECT_EQ(data().money, c.money);
    EXPECT_EQ(data().gem, c.gems);
  }
  // The confirm box is open; coins spent elsewhere meanwhile refuse the purchase.
  data().money = 4000;
  ui()->confirmBox->OnConfirm();
  EXPECT_TRUE(ui()->alertBox->isOpen());
  EXPECT_EQ(rec("Wall_M"), UpgradeData(3, 3));
  EXPECT_EQ(data().money, 4000);
  EXPECT_EQ(data().gem, 40);
  EXPECT_EQ(slot(4)->status, P);
}

TEST_F(LookChooserTest, OwnedLooksCostNothingAndOnlyAChangeIsBuiltOnClose) {
  LaunchWith(300, 0, {{"Wall_M", {0, 3}}, {"Wall_L", {0, 3}}});
  Ref<GameObject> before(room("Scene/Wall_M")->obj());
  Open("Scene/Wall_M");
  Tap(2);
  EXPECT_EQ(States(), (std::vector<int>{U, U, X, U, P, L}));
  EXPECT_EQ(rec("Wall_M"), UpgradeData(2, 3));  // written at once
  EXPECT_EQ(data().money, 300);
  EXPECT_FALSE(ui()->confirmBox->isOpen());
  Tap(0);  // back to the look that is built
  chooser()->Hide();
  EXPECT_EQ(room("Scene/Wall_M")->obj(), before.get());
  EXPECT_FALSE(ui()->block->activeSelf());

  Open("Scene/Wall_M");
  EXPECT_EQ(States(), (std::vector<int>{X, U, U, U, P, L}));  // as left
  Tap(3);
  chooser()->Hide();
  EXPECT_TRUE(ui()->block->activeSelf());  // until the build effect ends
  Step(0.3);
  EXPECT_NE(room("Scene/Wall_M")->obj(), before.get());
  EXPECT_FALSE(ui()->block->activeSelf());

  // A change left pending when another wall's chooser opens is built then.
  Ref<GameObject> left(room("Scene/Wall_L")->obj());
  Open("Scene/Wall_L");
  Tap(1);
  Open("Scene/Wall_M");
  EXPECT_EQ(States(), (std::vector<int>{U, U, U, X, P, L}));  // re-marked from Wall_M's record
  Step(0.3);
  EXPECT_EQ(left.get(), nullptr);
  EXPECT_EQ(rec("Wall_L"), UpgradeData(1, 3));
}

TEST_F(LookChooserTest, AnOwnedTableLookGoesOnThisTableOrOnEveryTableThatOwnsIt) {
  LaunchWith(300, 0,
             {{"PotionTable1", {0, 2}}, {"PotionTable2", {0, 2}}, {"PotionTable3", {0, 0}}, {"PotionTable4", {0, 1}}});
  auto look = [&](int t) { return rec("PotionTable" + std::to_string(t)).currentIndex; };

  // Closing the question without an answer changes nothing.
  Open("Scene/M/PotionTables/PotionTable1");
  Tap(1);
  ASSERT_TRUE(ui()->tableBox->isOpen());
  ui()->tableBox->Hide();
  EXPECT_EQ(chooser()->currentSlot.get(), nullptr);
  EXPECT_EQ(look(1), 0);

  // This table only, built when the chooser closes.
  Tap(1);
  ui()->tableBox->OnChangeOne();
  ui()->tableBox->OnChangeAll();  // the question is gone: no second answer
  EXPECT_TRUE(chooser()->isOpen());
  EXPECT_EQ(slot(1)->status, X);
  chooser()->Hide();
  Step(0.3);
  EXPECT_EQ(std::vector<int>({look(1), look(2), look(3), look(4)}), std::vector<int>({1, 0, 0, 0}));

  // All tables: the chooser closes at once; a table that never bought the look keeps its own.
  Open("Scene/M/PotionTables/PotionTable2");
  EXPECT_EQ(States(), (std::vector<int>{X, U, U, P, L, L}));  // table 2's own record
  Tap(2);
  ui()->tableBox->OnChangeAll();
  EXPECT_FALSE(chooser()->isOpen());
  Step(0.3);
  EXPECT_EQ(std::vector<int>({look(1), look(2), look(3), look(4)}), std::vector<int>({2, 2, 0, 0}));
  EXPECT_FALSE(ui()->block->activeSelf());
}

TEST_F(LookChooserTest, APurchaseIsAboutTheSlotTheQuestionWasAskedFor) {
  LaunchWith(5000, 0);
  UpgradeData floor = rec("Floor_M");
  Open("Scene/Wall_M");
  Tap(1);
  ASSERT_TRUE(ui()->confirmBox->isOpen());
  // Something opened another floor's chooser underneath the question.
  Open("Scene/Floor_M");
  ui()->confirmBox->OnConfirm();
  EXPECT_EQ(rec("Wall_M"), UpgradeData(0, 0));
  EXPECT_EQ(rec("Floor_M"), floor);
  EXPECT_EQ(data().money, 5000);
}

TEST_F(LookChooserTest, SignsBadgeAnAffordableNextLookAndTurnFullWhenAllAreOwned) {
  struct Case {
    int money, gems;
    UpgradeData wall;
    bool badge, full;
  };
  const Case cases[] = {
      {200, 0, {0, 0}, true, false},    // the second wall: 200 coins
      {199, 0, {0, 0}, false, false},
      {5000, 39, {3, 3}, false, false},  // 5,000 coins and 40 gems
      {5000, 40, {3, 3}, true, false},
      {0, 0, {-1, -1}, true, false},     // nothing bought: the free first look
      {99999, 100, {5, 5}, false, true},
      {99999, 100, {2, 9}, false, true},  // a record beyond the list
  };
  for (const Case& c : cases) {
    LaunchWith(c.money, c.gems, {{"Wall_M", c.wall}});
    GameManager::Ins->upgrade->ToggleShowUpgradeIcon();
    auto* sign = room("Scene/Wall_M")->editSign()->GetComponent<EditSign>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->noti->activeSelf(), c.badge) << c.money << " " << c.gems;
    EXPECT_EQ(sign->full, c.full);
    EXPECT_EQ(sign->gameObject()->GetComponent<SpriteRenderer>()->sprite == sign->fullSign, c.full);
  }
  // Refreshed each time the signs are shown, not while they are up.
  LaunchWith(199, 0);
  GameManager::Ins->upgrade->ToggleShowUpgradeIcon();
  auto* sign = room("Scene/Wall_M")->editSign()->GetComponent<EditSign>();
  data().money = 200;
  EXPECT_FALSE(sign->noti->activeSelf());
  GameManager::Ins->upgrade->ToggleShowUpgradeIcon();
  GameManager::Ins->upgrade->ToggleShowUpgradeIcon();
  EXPECT_TRUE(sign->noti->activeSelf());
  // A tap on the sign opens its object's looks.
  sign->OnTap();
  EXPECT_TRUE(chooser()->isOpen());
  EXPECT_EQ(chooser()->objectName, "Wall_M");
}
