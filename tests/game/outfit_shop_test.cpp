// The outfit shop on the shipped store: seven parts on tabs, pieces bought
// once for coins and worn at once, the witch dressed from the record.
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/core/data/database.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/outfits/character_box.h"
#include "game/ui/outfits/character_panel.h"
#include "game/ui/outfits/character_slot.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

constexpr int L = CharacterSlot::kLocked, O = CharacterSlot::kUnLocked, W = CharacterSlot::kUsed;

class OutfitShopTest : public StoreTest {
 protected:
  UIManager* ui() { return GameManager::Ins->ui; }
  CharacterBox* shop() { return ui()->characterBox.get(); }
  CharacterPanel* page(const std::string& part) { return shop()->Panel(part); }
  CharacterSlot* slot(const std::string& part, int i) { return page(part)->slots.at(static_cast<size_t>(i)).get(); }
  std::vector<int> States(const std::string& part) {
    std::vector<int> s;
    for (const auto& r : page(part)->slots) s.push_back(r->status);
    return s;
  }
  void Tap(const std::string& part, int i) { slot(part, i)->SelectSlot(); }
  int worn(const std::string& part) { return data().selectedCharacter.at(part); }
  const std::vector<bool>& owned(const std::string& part) { return data().unlockedCharacter.at(part); }
  // The pieces of a part hung on the witch (objects named after the part).
  int piecesOnWitch(const std::string& part) {
    int n = 0;
    for (GameObject* g : witch()->bodyTf->transform().children())
      if (g->name() == part && !g->IsDestroyed()) ++n;
    return n;
  }
  bool confirmOpen() { return ui()->confirmBox->isOpen(); }
  bool alertOpen() { return ui()->alertBox->isOpen(); }
  void Confirm() { ui()->confirmBox->OnConfirm(); }
};

}  // namespace

TEST_F(OutfitShopTest, PricesComeFromTheGeneratorOfEachPart) {
  // The rule itself, at the edges of its steps.
  struct Case {
    int i, start, multiply, every, price;
  };
  for (Case c : std::vector<Case>{{0, 300, 200, 9, 300},
                                  {8, 300, 200, 9, 300},
                                  {9, 300, 200, 9, 500},
                                  {18, 300, 200, 9, 700},
                                  {5, 100, 150, 3, 250},
                                  {6, 100, 150, 3, 400},
                                  {4, 100, 150, 0, 700}})  // a zero step counts every piece
    EXPECT_EQ(CharacterPanel::GeneratedPrice(c.i, c.start, c.multiply, c.every), c.price)
        << c.i << " " << c.start << " " << c.multiply << " " << c.every;

  Launch();
  for (const char* part : CharacterBox::kParts) {
    CharacterPanel* p = page(part);
    ASSERT_NE(p, nullptr) << part;
    ASSERT_GE(p->charPrices.size(), 9u) << part;
    std::vector<int> shipped;
    for (const CharPriceData& piece : p->charPrices) shipped.push_back(piece.price);
    p->GeneratePrices();
    for (size_t i = 0; i < shipped.size(); ++i) {
      EXPECT_EQ(shipped[i], p->charPrices[i].price) << part << " piece " << i;
      EXPECT_EQ(slot(part, static_cast<int>(i))->price, shipped[i]) << part << " piece " << i;
    }
  }
  EXPECT_EQ(slot("Glasses", 0)->priceText->text, "1,000");
}

TEST_F(OutfitShopTest, ANewGameWearsItsFirstPiecesAndGainsGlassesAndScarf) {
  SaveData record = gametest::PlayedRecord(300);
  ASSERT_FALSE(record.selectedCharacter.contains("Glasses"));
  // A short list of an older catalogue keeps its flags and grows.
  record.unlockedCharacter.set("Hair", {true, true});
  Launch(record);
  const size_t hats = page("Hat")->charPrices.size();
  std::vector<int> expectHats(hats, L);
  expectHats[0] = W;
  EXPECT_EQ(States("Hat"), expectHats);
  EXPECT_EQ(States("Hair")[1], O);
  EXPECT_EQ(owned("Hair").size(), page("Hair")->charPrices.size());
  EXPECT_FALSE(owned("Hair")[2]);
  for (const char* part : {"Glasses", "Scarf"}) {
    EXPECT_EQ(worn(part), -1) << part;
    EXPECT_EQ(owned(part), std::vector<bool>(page(part)->charPrices.size(), false)) << part;
    for (int s : States(part)) EXPECT_EQ(s, L) << part;
  }
  EXPECT_TRUE(slot("Hat", 1)->priceBar->activeSelf());
  EXPECT_FALSE(slot("Hat", 1)->useSign->activeSelf());
  EXPECT_TRUE(slot("Hat", 0)->useSign->activeSelf());
  // The witch reads every part, the two new ones included.
  EXPECT_EQ(witch()->WornIndex("Hat"), 0);
  EXPECT_EQ(witch()->WornIndex("Glasses"), -1);
  EXPECT_EQ(witch()->WornIndex("Scarf"), -1);
}

TEST_F(OutfitShopTest, TabsShowOnlyTheChosenPageAndSoundOnlyAfterStartUp) {
  Launch();
  EXPECT_FALSE(shop()->isOpen()) << "the shop hides itself at creation";
  EXPECT_EQ(shop()->tab(), 0);
  ASSERT_EQ(shop()->buttons.size(), 7u);
  ForgetSound();
  shop()->Show();
  EXPECT_EQ(shop()->box->transform().localScale().z, 1.0f) << "the pop keeps depth";
  EXPECT_EQ(shop()->box->transform().localScale().y, 0.0f);
  EXPECT_EQ(lastSound(), "paper");
  struct Tab {
    void (CharacterBox::*show)();
    const char* part;
  };
  std::vector<Tab> tabs{{&CharacterBox::ShowHat, "Hat"},   {&CharacterBox::ShowHair, "Hair"},
                        {&CharacterBox::ShowGlasses, "Glasses"}, {&CharacterBox::ShowBody, "Body"},
                        {&CharacterBox::ShowScarf, "Scarf"}, {&CharacterBox::ShowFace, "Face"},
                        {&CharacterBox::ShowEyes, "Eyes"}};
  for (size_t t = 0; t < tabs.size(); ++t) {
    ForgetSound();
    (shop()->*tabs[t].show)();
    EXPECT_EQ(lastSound(), "click");
    for (size_t i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(page(tabs[i].part)->gameObject()->activeSelf(), i == t) << tabs[t].part << " shows " << tabs[i].part;
      EXPECT_EQ(shop()->buttons[i]->anchoredPosition.y, i == t ? 0.0f : 50.0f) << tabs[t].part;
    }
  }
  shop()->Hide();
  shop()->Show();
  EXPECT_TRUE(page("Eyes")->gameObject()->activeSelf()) << "the tab chosen last stays chosen";
}

TEST_F(OutfitShopTest, AnUnaffordablePieceShowsTheAlertAndChangesNothing) {
  Launch(gametest::PlayedRecord(100));
  const int price = slot("Glasses", 0)->price;
  ASSERT_GT(price, 100);
  Tap("Glasses", 0);
  EXPECT_TRUE(alertOpen());
  EXPECT_FALSE(confirmOpen());
  EXPECT_EQ(data().money, 100);
  EXPECT_EQ(worn("Glasses"), -1);
  EXPECT_FALSE(owned("Glasses")[0]);
  EXPECT_EQ(slot("Glasses", 0)->status, L);
}

TEST_F(OutfitShopTest, BuyingGlassesChargesOwnsAndWearsThePieceOnTheWitch) {
  Launch(gametest::PlayedRecord(20000));
  const int looks = data().numUpgrade;
  const int price = slot("Glasses", 2)->price;
  Tap("Glasses", 2);
  ASSERT_TRUE(confirmOpen());
  Confirm();
  Confirm();  // a second press finds nothing to run
  EXPECT_EQ(data().money, 20000 - price);
  EXPECT_TRUE(owned("Glasses")[2]);
  EXPECT_EQ(worn("Glasses"), 2);
  EXPECT_EQ(slot("Glasses", 2)->status, W);
  EXPECT_EQ(witch()->WornIndex("Glasses"), 2);
  EXPECT_EQ(piecesOnWitch("Glasses"), 1);
  EXPECT_EQ(data().numUpgrade, looks) << "outfits are not room looks";
  EXPECT_EQ(lastSound(), "purchase");

  // Another piece of the part replaces it on the witch; the first stays owned.
  Tap("Glasses", 4);
  Confirm();
  Step(0.1);
  EXPECT_EQ(States("Glasses")[2], O);
  EXPECT_EQ(States("Glasses")[4], W);
  EXPECT_EQ(piecesOnWitch("Glasses"), 1);
  // Wearing an owned piece again is free.
  const int money = data().money;
  Tap("Glasses", 2);
  EXPECT_FALSE(confirmOpen());
  EXPECT_EQ(data().money, money);
  EXPECT_EQ(worn("Glasses"), 2);
  EXPECT_EQ(lastSound(), "gem");

  // The record keeps it across a restart: the witch wears it again.
  Step(5);  // play has started, so pausing saves
  GameManager::Ins->OnApplicationPause(true);
  Relaunch();
  EXPECT_EQ(worn("Glasses"), 2);
  EXPECT_EQ(States("Glasses")[2], W);
  EXPECT_EQ(witch()->WornIndex("Glasses"), 2);
}

TEST_F(OutfitShopTest, TappingTheWornPieceTakesItOffOnlyWhereThePartAllows) {
  Launch();
  ASSERT_TRUE(page("Hat")->unwearable);
  ASSERT_FALSE(page("Hair")->unwearable);
  Tap("Hat", 0);
  EXPECT_EQ(worn("Hat"), -1);
  EXPECT_EQ(slot("Hat", 0)->status, O);
  EXPECT_EQ(page("Hat")->usedSlot.get(), nullptr);
  EXPECT_EQ(witch()->WornIndex("Hat"), -1);
  Step(0.1);
  EXPECT_EQ(piecesOnWitch("Hat"), 0);

  Tap("Hair", 0);
  EXPECT_EQ(worn("Hair"), 0);
  EXPECT_EQ(slot("Hair", 0)->status, W);
  EXPECT_EQ(witch()->WornIndex("Hair"), 0);
  EXPECT_EQ(piecesOnWitch("Hair"), 1);
}

TEST_F(OutfitShopTest, ThePurchaseIsAboutThePieceTheQuestionWasAbout) {
  SaveData record = gametest::PlayedRecord(20000);
  record.unlockedCharacter.set("Hat", {true, true});
  Launch(record);
  const int price3 = slot("Hat", 3)->price;

  // Taps that reach the shop meanwhile (worn piece, owned piece, another
  // locked piece's alert) do not change what is bought.
  Tap("Hat", 3);
  ASSERT_TRUE(confirmOpen());
  auto question = ui()->confirmBox->action;
  Tap("Hat", 0);  // the worn hat comes off: the shop has no worn slot now
  Tap("Hat", 1);  // an owned hat is worn
  question();
  EXPECT_EQ(data().money, 20000 - price3);
  EXPECT_TRUE(owned("Hat")[3]);
  EXPECT_FALSE(owned("Hat")[2]);
  EXPECT_EQ(worn("Hat"), 3);
  EXPECT_EQ(States("Hat")[1], O);
  EXPECT_EQ(States("Hat")[3], W);
  // The same question answered twice charges once.
  question();
  EXPECT_EQ(data().money, 20000 - price3);

  // With the question open, the shop behind takes no tap.
  shop()->Show();
  Step(0.5);
  Tap("Hat", 5);
  ASSERT_TRUE(confirmOpen());
  auto& input = world->Service<UiInput>();
  std::optional<Vec2> behind = ScreenPositionOf(slot("Hat", 3)->gameObject());
  ASSERT_TRUE(behind.has_value());
  input.Tap(*behind);
  EXPECT_EQ(worn("Hat"), 3) << "the tap landed on the question's backdrop";
  EXPECT_TRUE(confirmOpen());
  ui()->confirmBox->Hide();
  EXPECT_FALSE(owned("Hat")[5]) << "cancelling buys nothing";
}

TEST_F(OutfitShopTest, CoinsSpentWhileTheQuestionIsOpenAreCheckedAgain) {
  Launch(gametest::PlayedRecord(0));
  data().money = slot("Scarf", 1)->price;
  Tap("Scarf", 1);
  ASSERT_TRUE(confirmOpen());
  ui()->money->AddMoney(-4);  // the bottle refill spends on its own
  const int left = data().money;
  Confirm();
  EXPECT_TRUE(alertOpen());
  EXPECT_EQ(data().money, left);
  EXPECT_FALSE(owned("Scarf")[1]);
  EXPECT_EQ(worn("Scarf"), -1);
  EXPECT_EQ(slot("Scarf", 1)->status, L);

  // Exactly the price is enough and leaves nothing.
  ui()->alertBox->Hide();
  data().money = slot("Scarf", 1)->price;
  Tap("Scarf", 1);
  Confirm();
  EXPECT_EQ(data().money, 0);
  EXPECT_EQ(worn("Scarf"), 1);
}

TEST_F(OutfitShopTest, AWornPieceBeyondThePartIsTakenAsNoneAndWrittenBack) {
  SaveData record = gametest::PlayedRecord(300);
  record.selectedCharacter.set("Hat", 99);
  record.selectedCharacter.set("Body", -5);
  record.selectedCharacter.set("Eyes", 40);
  testsupport::LogCapture log;
  Launch(record);
  for (const char* part : {"Hat", "Body", "Eyes"}) {
    EXPECT_EQ(worn(part), -1) << part;
    EXPECT_EQ(witch()->WornIndex(part), -1) << part;
    for (int s : States(part)) EXPECT_NE(s, W) << part;
  }
  EXPECT_EQ(piecesOnWitch("Hat"), 0);
  EXPECT_EQ(witch()->eyes->sprite, "");
  EXPECT_TRUE(log.Contains("\"Hat\" has no piece 99"));
  // Still a working shop: the owned first hat is worn again by a tap.
  Tap("Hat", 0);
  EXPECT_EQ(worn("Hat"), 0);
  EXPECT_EQ(piecesOnWitch("Hat"), 1);

  // Told of a piece the part lacks, the witch herself wears none of it.
  witch()->SetHat(50);
  witch()->SetFace(12);
  Step(0.1);
  EXPECT_EQ(witch()->WornIndex("Hat"), -1);
  EXPECT_EQ(piecesOnWitch("Hat"), 0);
  EXPECT_EQ(witch()->WornIndex("Face"), -1);
  EXPECT_EQ(witch()->face->sprite, "");
}
