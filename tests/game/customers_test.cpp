// Customers: booking a table, wandering and leaving unserved, paying at the
// counter, the spawner's limits and timers, new kinds unlocked by looks, and
// the customers in the store across a pause save and a restart.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/nav/nav_grid.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/text_label.h"
#include "game/core/data/database.h"
#include "game/core/object_manager.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/production/storage/storage_box.h"
#include "game/store/counter.h"
#include "game/store/customers/customer.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/tables/item_sell.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/collection/customer_box.h"
#include "game/ui/collection/customer_slot.h"
#include "game/ui/frame/ui_manager.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

constexpr const char* kPotion = "potion_red_love";
constexpr const char* kHerb = "herb_dewberry";
constexpr float kFrame = 1.0f / 60.0f;

class CustomersTest : public StoreTest {
 protected:
  CustomerManager* spawner() { return GameManager::Ins->customers.get(); }
  Counter* counter() { return upgrade()->counterM.get(); }
  int price() { return GameManager::Ins->db->Item(kPotion)->price; }

  // A played game whose first `n` tables hold a potion, with no customer
  // about to arrive on its own.
  void LaunchWithItems(int n, SaveData record = gametest::PlayedRecord(300)) {
    record.potionTable.assign(4, ItemSlotData("", 1));
    for (int i = 0; i < n; ++i) record.potionTable[static_cast<size_t>(i)].name = kPotion;
    Launch(record);
    TweenHandle(spawner()->arrivalTimer()).Kill();
  }
  // One arrival now, of a kind the spawner draws.
  Customer* Arrive() {
    size_t before = spawner()->customers().size();
    spawner()->AttractCustomer();
    if (spawner()->customers().size() == before) return nullptr;
    return spawner()->customers().back().get();
  }
  bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
    return gametest::StepUntil(*world, done, seconds);
  }
  // Frames as the screen shows them: what lies in view counts as seen.
  bool DrawUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds && !done(); t += kFrame) {
      world->Step(kFrame);
      UpdateVisibility(*world);
    }
    return done();
  }
  NavGrid* grid() { return world->Find("Scene")->GetComponent<NavGrid>(); }
};

}  // namespace

TEST_F(CustomersTest, TwoDecidersNeverShareATableAndTheSecondGetsNone) {
  LaunchWithItems(1);
  Customer* a = Arrive();
  Customer* b = Arrive();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->selectedTable(), table(0));
  EXPECT_TRUE(table(0)->booked);
  EXPECT_EQ(b->selectedTable(), nullptr);  // it wanders instead

  // The first one takes the item off the table and heads for the counter with it.
  ASSERT_TRUE(StepUntil([&] { return a->Status() == Customer::kToCounter; }));
  EXPECT_EQ(a->pickedItem()->transform().parent(), a->itemTrf.get());
  EXPECT_EQ(a->PickedItemName(), kPotion);
  EXPECT_EQ(table(0)->GetItem(), nullptr);
  EXPECT_FALSE(table(0)->booked);
  EXPECT_EQ(data().potionTable[0].name, "");
  EXPECT_EQ(a->counter(), counter());
  EXPECT_EQ(b->selectedTable(), nullptr);
}

TEST_F(CustomersTest, AnItemStillFlyingIsNotOfferedAndATakenItemStopsItsTweens) {
  LaunchWithItems(0);
  ItemSell* item = GameManager::Ins->objects->CreateItem(kPotion, nullptr);
  table(1)->SetItem(item);
  item->SetTable(table(1));
  Vec3 place = table(1)->place->transform().position();
  item->MoveItemToTable({place.x, place.y}, [this] { table(1)->SetItemToTable(); });
  Customer* early = Arrive();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->selectedTable(), nullptr);

  Step(0.5);  // landed
  Customer* late = Arrive();
  ASSERT_EQ(late->selectedTable(), table(1));
  item->ScaleFX();  // a pulse left running would pull the item out of the hand
  ASSERT_TRUE(StepUntil([&] { return late->pickedItem() == item; }));
  EXPECT_FALSE(Tweens(*world).IsTweening(item->gameObject()));
  Vec3 before = item->transform().localPosition();
  Step(0.5);
  EXPECT_EQ(item->transform().parent(), late->itemTrf.get());
  EXPECT_EQ(item->transform().localPosition().y, before.y);
}

TEST_F(CustomersTest, WithNothingForSaleACustomerLeavesAfterItsFifthDecisionKeepingItsMarker) {
  SaveData record = gametest::PlayedRecord(300);
  record.unlockedCustomer = {6};  // a kind the player has not met yet
  LaunchWithItems(0, record);
  Customer* cust = Arrive();
  ASSERT_NE(cust, nullptr);
  EXPECT_EQ(cust->index, 6);
  ASSERT_NE(cust->newMarker(), nullptr);
  EXPECT_TRUE(spawner()->customerAvailable().empty());

  Ref<Customer> ref(cust);
  ASSERT_TRUE(StepUntil([&] { return cust->Status() == Customer::kLeaving; }, 90));
  EXPECT_EQ(cust->failedDecisions(), 5);
  EXPECT_EQ(cust->pickedItem(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return !ref; }, 30));
  EXPECT_EQ(data().visibleCustomer, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(spawner()->numCustomer(), 0);
  EXPECT_EQ(spawner()->customerAvailable(), (std::vector<int32_t>{6}));
}

TEST_F(CustomersTest, PaysHalfASecondToASecondAfterReachingTheCounterWithOrWithoutTheWitch) {
  struct Case {
    bool witchThere;
    bool drawn;  // frames drawn: the customer is seen arriving
  };
  for (Case k : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(k.witchThere ? "witch behind the counter, off screen" : "no witch, on screen");
    SaveData record = gametest::PlayedRecord(300);
    record.unlockedCustomer = {7};
    record.visibleCustomer = {0, 1, 2, 3, 4, 5};
    LaunchWithItems(1, record);
    if (k.witchThere) {
      counter()->CheckCoins();
      ASSERT_TRUE(StepUntil([&] { return witch()->IsAtCounter(); }));
    }
    Customer* cust = Arrive();
    ASSERT_NE(cust, nullptr);
    auto paying = [&] { return cust->Status() == Customer::kWaitingToPay; };
    ASSERT_TRUE(k.drawn ? DrawUntil(paying) : StepUntil(paying));
    // The standing place it walked to lies in the counter's standing area.
    Vec2 at = cust->Position();
    Vec3 c = counter()->transform().position();
    Vec3 area = counter()->standingArea;
    EXPECT_LE(std::abs(at.x - c.x), area.x / 2 + 0.2f);
    EXPECT_LE(std::abs(at.y - (c.y + area.z)), area.y / 2 + 0.2f);
    // Reaching the counter in sight introduces the kind; unseen, it keeps its marker.
    EXPECT_EQ(cust->newMarker() == nullptr, k.drawn);
    EXPECT_EQ(data().visibleCustomer.back() == 7, k.drawn);
    EXPECT_EQ(!GameManager::Ins->ui->customer->customers.at(7)->locked(), k.drawn) << "the album shows the kind met";

    int coins = data().money, sold = data().itemSold;
    double waited = 0;
    while (cust->Status() == Customer::kWaitingToPay && waited < 2) {
      world->Step(kFrame);
      waited += kFrame;
    }
    EXPECT_GE(waited, 0.5 - 1e-6);
    EXPECT_LE(waited, 1.0 + kFrame + 1e-6);
    EXPECT_EQ(cust->Status(), Customer::kLeaving);
    EXPECT_EQ(data().money, coins + price());
    EXPECT_EQ(data().itemSold, sold + 1);
    EXPECT_EQ(cust->PickedItemName(), kPotion);  // it leaves with what it bought
  }
}

TEST_F(CustomersTest, StandingPlacesFillTheStandingAreaAndTheShippedOneIsWalkable) {
  Launch();
  GameObject* g = world->CreateObject("TestCounter");
  auto* test = g->AddComponent<Counter>();
  test->standingArea = {2, 1, -1};
  Vec2 lo{10, 10}, hi{-10, -10};
  for (int i = 0; i < 400; ++i) {
    Vec2 p = test->GetPosition();
    ASSERT_GE(p.x, -1.0f);
    ASSERT_LE(p.x, 1.0f);
    ASSERT_GE(p.y, -1.5f);
    ASSERT_LE(p.y, -0.5f);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  EXPECT_LT(lo.x, -0.9f);
  EXPECT_GT(hi.x, 0.9f);
  EXPECT_LT(lo.y, -1.4f);
  EXPECT_GT(hi.y, -0.6f);

  // Customers pay in front of the shipped counter, never inside it.
  world->Service<Navigation>().Rescan();
  for (int i = 0; i < 200; ++i) {
    Vec2 p = counter()->GetPosition();
    ASSERT_TRUE(grid()->IsWalkable(p)) << p.x << ", " << p.y;
  }
}

TEST_F(CustomersTest, APaymentShowsItsLabelAndBooksCoinsAndTheSoldCount) {
  struct Case {
    int money;
    int expected;
  };
  for (Case c : {Case{300, 325}, Case{999990, 999999}}) {
    SCOPED_TRACE(c.money);
    Launch(gametest::PlayedRecord(c.money));
    int sold = data().itemSold;
    counter()->ShowCoinFX(25, {4.2f, -2.1f});
    EXPECT_EQ(data().money, c.expected);
    EXPECT_EQ(data().itemSold, sold + 1);
    // The storage panel's sold label follows at once, not at the next start.
    Text* soldLabel = GameManager::Ins->ui->storageBox->amountText.get();
    ASSERT_NE(soldLabel, nullptr);
    EXPECT_EQ(soldLabel->text, std::to_string(sold + 1));
    CoinFX* label = nullptr;
    for (GameObject* child : counter()->coinTf->transform().children())
      if (auto* fx = child->GetComponent<CoinFX>(); fx && child->activeSelf()) label = fx;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->coinText->GetComponent<WorldText>()->text, "+25");
    Vec3 p = label->transform().position();
    EXPECT_NEAR(p.x, 4.2f, 1e-4);
    EXPECT_NEAR(p.y, -2.1f, 1e-4);
    Step(1);
    EXPECT_GT(label->transform().position().y, p.y + 0.5f);  // it rises
  }
}

TEST_F(CustomersTest, TheCounterSendsTheWitchBehindItOnceAndNotWithoutALook) {
  SaveData bare = gametest::PlayedRecord(300);
  (*bare.upgradeData)["Counter_M"] = UpgradeData{-1, 0};
  Launch(bare);
  Vec3 start = witch()->transform().position();
  world->SendTap(counter()->gameObject());
  EXPECT_EQ(counter()->selectedWitch(), nullptr);
  Step(1);
  EXPECT_EQ(witch()->transform().position().x, start.x);

  Launch();
  Witch* w = witch();
  world->SendTap(counter()->gameObject());
  EXPECT_EQ(counter()->selectedWitch(), w);
  Vec3 c = counter()->transform().position();
  EXPECT_NEAR(w->ai->destination.x, c.x, 1e-5);
  EXPECT_NEAR(w->ai->destination.y, c.y - 0.8f, 1e-5);
  ASSERT_TRUE(StepUntil([&] { return w->IsAtCounter(); }));
  EXPECT_NEAR(w->transform().position().y, c.y - 0.8f, 0.15f);
  // A tap while she stands there starts no new walk.
  world->SendTap(counter()->gameObject());
  EXPECT_TRUE(w->reached);
  EXPECT_FALSE(w->ai->canMove);
}

TEST_F(CustomersTest, TheSpawnerKeepsToItsLimitsAndAlwaysReArmsItsTimers) {
  Launch();
  CustomerManager* m = spawner();
  EXPECT_GE(m->arrivalTimer().Duration(), 6.0f);
  EXPECT_LE(m->arrivalTimer().Duration(), 8.5f);
  EXPECT_GE(m->demonTimer().Duration(), 12.0f);
  EXPECT_LE(m->demonTimer().Duration(), 12.75f);

  // Every unlocked kind in the store: no one else comes, the timer runs on.
  for (int i = 0; i < 6; ++i) ASSERT_NE(Arrive(), nullptr);
  EXPECT_EQ(Arrive(), nullptr);
  EXPECT_EQ(m->numCustomer(), 6);
  EXPECT_TRUE(m->arrivalTimer().IsActive());
  std::vector<int> kinds;
  for (const auto& c : m->customers()) kinds.push_back(c->index);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  // More kinds than room: 20 at most.
  CustomerInfo extra = m->customerSprites[0];
  m->customerSprites.resize(24, extra);
  data().numUpgrade = 8 * 24 - 1;
  m->CheckNewCustomer();
  ASSERT_EQ(data().unlockedCustomer.size(), 24u);
  for (int i = 0; i < 30; ++i) m->AttractCustomer();
  EXPECT_EQ(m->numCustomer(), 20);
  EXPECT_EQ(m->customers().size(), 20u);
  EXPECT_EQ(m->customerAvailable().size(), 4u);
  EXPECT_TRUE(m->arrivalTimer().IsActive());

  // One leaves; the next tick brings one in.
  Customer* gone = m->customers().front().get();
  m->RemoveCustomer(gone);
  m->RemoveCustomer(gone);  // a second report changes nothing
  EXPECT_EQ(m->numCustomer(), 19);
  EXPECT_EQ(m->customerAvailable().size(), 5u);
  world->Destroy(gone->gameObject());
  m->AttractCustomer();
  EXPECT_EQ(m->numCustomer(), 20);

  // The owl boost's faster range; the demon timer takes its range when it next re-arms.
  m->attracting = true;
  m->CheckCustomer();
  EXPECT_GE(m->arrivalTimer().Duration(), 1.8f);
  EXPECT_LE(m->arrivalTimer().Duration(), 2.5f);
  m->AddDevil();
  EXPECT_GE(m->demonTimer().Duration(), 4.5f);
  EXPECT_LE(m->demonTimer().Duration(), 5.0f);
}

TEST_F(CustomersTest, LeftAloneTheTimerBringsCustomersAndNoDemons) {
  Launch();
  size_t objects = world->Find("Customers")->transform().children().size();
  Step(9);
  EXPECT_EQ(spawner()->numCustomer(), 1);
  EXPECT_EQ(world->Find("Customers")->transform().children().size(), objects + 1);
  // With nothing for sale they come and go: every few seconds another one.
  std::vector<Ref<Customer>> seen;
  for (int f = 0; f < 60 * 40; ++f) {
    world->Step(kFrame);
    for (const Ref<Customer>& c : spawner()->customers())
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  EXPECT_GE(seen.size(), 5u);
  EXPECT_LE(seen.size(), 8u);
  for (GameObject* g : world->Find("Customers")->transform().children()) EXPECT_NE(g->GetComponent<Customer>(), nullptr);
}

TEST_F(CustomersTest, EveryEighthLookAfterTheFortyEighthUnlocksTheNextKind) {
  Launch();
  CustomerManager* m = spawner();
  ASSERT_EQ(data().numUpgrade, 48);
  size_t kinds = m->customerSprites.size();
  ASSERT_GE(kinds, 8u);
  for (int i = 0; i < 7; ++i) m->CheckNewCustomer();
  EXPECT_EQ(data().unlockedCustomer.size(), 6u);
  m->CheckNewCustomer();
  EXPECT_EQ(data().numUpgrade, 56);
  EXPECT_EQ(data().unlockedCustomer.back(), 6);
  EXPECT_NE(std::find(m->customerAvailable().begin(), m->customerAvailable().end(), 6), m->customerAvailable().end());
  for (int i = 0; i < 7; ++i) m->CheckNewCustomer();
  EXPECT_EQ(data().unlockedCustomer.size(), 7u);
  m->CheckNewCustomer();
  EXPECT_EQ(data().unlockedCustomer.back(), 7);
  // Once every kind is unlocked, looks only count.
  for (int i = 0; i < 8 * static_cast<int>(kinds); ++i) m->CheckNewCustomer();
  EXPECT_EQ(data().unlockedCustomer.size(), kinds);
  EXPECT_EQ(data().visibleCustomer.size(), 6u);  // new kinds wear the marker first
}

TEST_F(CustomersTest, BrowsingCarryingAndLeavingCustomersSurviveASaveAndARestart) {
  SaveData record = gametest::PlayedRecord(300);
  auto person = [](int kind, const char* item, int status, float x, float y) {
    PersonSaveData p(kind, item, status);
    p.position = {x, y};
    return p;
  };
  record.customers = {person(0, "", -1, -3, 0), person(1, kPotion, 0, 2, -1), person(2, kPotion, 2, -1, 3),
                      // a damaged record's entry: no such kind
                      person(99, kPotion, 0, 0, 0)};
  record.unlockedCustomer = {0, 1, 2, 3, 40};
  record.potionTable.assign(4, ItemSlotData("", 1));
  record.methLV = 1000;  // every recipe: the potions carried could have been brewed
  Launch(record);
  CustomerManager* m = spawner();
  ASSERT_EQ(m->customers().size(), 3u);
  EXPECT_EQ(m->customerAvailable(), (std::vector<int32_t>{3}));
  Customer* browsing = m->customers()[0].get();
  Customer* carrying = m->customers()[1].get();
  Customer* leaving = m->customers()[2].get();
  EXPECT_NEAR(carrying->transform().position().x, 2, 0.1);  // one frame of walking
  EXPECT_NEAR(carrying->transform().position().y, -1, 0.1);
  EXPECT_EQ(browsing->Status(), Customer::kBrowsing);
  EXPECT_EQ(carrying->Status(), Customer::kToCounter);
  EXPECT_EQ(carrying->PickedItemName(), kPotion);
  EXPECT_EQ(carrying->counter(), counter());
  EXPECT_EQ(leaving->Status(), Customer::kLeaving);
  EXPECT_EQ(leaving->PickedItemName(), kPotion);
  Step(0.3);
  EXPECT_TRUE(carrying->placed());
  EXPECT_EQ(carrying->sprite->sprite, m->customerSprites[1].Sprite);

  // The pause save writes the three as they are now; a restart brings them back.
  m->SaveData();
  SaveManager::Ins->Save();
  ASSERT_EQ(data().customers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const PersonSaveData& p = data().customers[i];
    Customer* c = m->customers()[i].get();
    EXPECT_EQ(p.index, c->index);
    EXPECT_EQ(p.status, c->Status());
    EXPECT_EQ(p.pickedItem, c->PickedItemName());
    EXPECT_NEAR(p.position.x, c->Position().x, 1e-5);
    EXPECT_NEAR(p.position.y, c->Position().y, 1e-5);
  }
  std::vector<PersonSaveData> saved = data().customers;
  Relaunch();
  ASSERT_EQ(spawner()->customers().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    Customer* c = spawner()->customers()[i].get();
    EXPECT_EQ(c->index, saved[i].index);
    EXPECT_EQ(c->PickedItemName(), saved[i].pickedItem);
    EXPECT_NEAR(c->transform().position().x, saved[i].position.x, 0.1);
    EXPECT_EQ(c->Status(), saved[i].status);
  }
}

TEST_F(CustomersTest, ARestartBringsBackOnlyCustomersPlayCouldHaveBrought) {
  SaveData record = gametest::PlayedRecord(300);
  record.potionTable.assign(4, ItemSlotData("", 1));
  // Three recipes unlocked: vigor is brewed, love never was.
  record.customers = {PersonSaveData(1, "potion_red_vigor", 0), PersonSaveData(1, "", -1),
                      PersonSaveData(2, kPotion, 1), PersonSaveData(3, kHerb, 0)};
  Launch(record);
  CustomerManager* m = spawner();
  ASSERT_EQ(m->customers().size(), 3u) << "one customer of a kind";
  Customer* vigor = m->customers()[0].get();
  Customer* love = m->customers()[1].get();
  Customer* herb = m->customers()[2].get();
  EXPECT_EQ(vigor->PickedItemName(), "potion_red_vigor");
  EXPECT_EQ(vigor->Status(), Customer::kToCounter);
  EXPECT_EQ(love->index, 2);
  EXPECT_EQ(love->PickedItemName(), "") << "a potion no unlocked recipe brews is not paid for";
  EXPECT_NE(love->Status(), Customer::kWaitingToPay);
  EXPECT_EQ(herb->PickedItemName(), kHerb) << "herbs reach the tables from the storage";
}

TEST_F(CustomersTest, TimersDieWithTheirOwners) {
  LaunchWithItems(1);
  Customer* cust = Arrive();
  ASSERT_TRUE(StepUntil([&] { return cust->Status() == Customer::kWaitingToPay; }));
  int coins = data().money;
  world->Destroy(cust->gameObject());
  Step(1.5);
  EXPECT_EQ(data().money, coins);  // the payment went with its customer

  Launch();
  TweenHandle arrival = spawner()->arrivalTimer();
  TweenHandle demon = spawner()->demonTimer();
  world->Destroy(world->Find("Customers"));
  world->Step(kFrame);
  EXPECT_FALSE(arrival.IsActive());
  EXPECT_FALSE(demon.IsActive());
}

TEST_F(CustomersTest, WithoutADoorNoOneComesAndALeaverGoesAtOnce) {
  SaveData record = gametest::PlayedRecord(300);
  (*record.upgradeData)["Front_Door"] = UpgradeData{-1, 0};
  PersonSaveData leaving(0, kPotion, 2);
  leaving.position = {0, 0};
  record.customers = {leaving};
  Launch(record);
  EXPECT_EQ(spawner()->numCustomer(), 0);
  EXPECT_EQ(Arrive(), nullptr);
  EXPECT_EQ(spawner()->customerAvailable().size(), 6u);
}

TEST_F(CustomersTest, WalkersStayUprightOffBlockersAndSortByHeight) {
  LaunchWithItems(4);
  world->Service<Navigation>().Rescan();
  std::vector<Ref<Customer>> walkers;
  for (int i = 0; i < 6; ++i)
    if (Customer* c = Arrive()) walkers.emplace_back(c);
  ASSERT_EQ(walkers.size(), 6u);
  int carrying = 0;
  for (int f = 0; f < 60 * 20; ++f) {
    world->Step(kFrame);
    for (const Ref<Customer>& c : walkers) {
      if (!c || !c->placed()) continue;
      ASSERT_EQ(c->transform().rotation(), 0.0f);
      Vec2 p = c->Position();
      if (grid()->Contains(p)) {
        ASSERT_TRUE(grid()->IsWalkable(p)) << p.x << ", " << p.y;
      }
      if (ItemSell* item = c->pickedItem()) {
        ++carrying;
        // The held item sorts just behind its holder, never behind someone standing further back.
        DrawOrder body = c->sprite->drawOrder();
        DrawOrder held = item->GetComponent<SpriteRenderer>()->drawOrder();
        ASSERT_TRUE(DrawOrder::Before(held, body));
        ASSERT_LT(held.y - body.y, 0.15f);
      }
    }
  }
  EXPECT_GT(carrying, 0);
}

#ifdef POTION_APP_PATH
// The program run on a record made here: customers buy what stands on the
// tables, and the coins and the sold count rise in the driver's state.
TEST_F(CustomersTest, TheProgramSellsWhatStandsOnTheTables) {
  LaunchWithItems(4);
  ASSERT_TRUE(StepUntil([] { return GameManager::Ins->started(); }, 10));
  GameManager::Ins->OnApplicationPause(true);  // the game's own pause save writes the record
  const int each = price();
  world.reset();

  std::filesystem::path out = std::filesystem::path(POTION_SCENARIO_OUT) / "customers_sell";
  std::filesystem::create_directories(out);
  // Kept beside the results, so the run can be repeated by hand.
  std::filesystem::copy_file(dir / "system.sav", out / "system.sav", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(out / "script.txt") << "wait 9\nstate Customers\nwait 9\nscreenshot " << (out / "selling.png").string()
                                    << "\nstate\nwait 20\nstate\n";
  std::string cmd = std::string("\"") + POTION_APP_PATH + "\" --headless --data-dir \"" + dir.string() +
                    "\" --script \"" + (out / "script.txt").string() + "\" >\"" + (out / "state.jsonl").string() +
                    "\" 2>\"" + (out / "log.txt").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  std::ifstream in(out / "state.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0]["objects"]["Customers"]["children"].empty());
  int coins0 = 300, coins1 = lines[1]["save"]["money"], coins2 = lines[2]["save"]["money"];
  int sold1 = lines[1]["save"]["itemSold"], sold2 = lines[2]["save"]["itemSold"];
  EXPECT_GT(coins1, coins0);
  EXPECT_GE(coins2, coins1);
  EXPECT_GE(sold1, 1);
  EXPECT_GE(sold2, sold1);
  EXPECT_EQ(coins2 - coins0, sold2 * each);  // every sale paid the potion's price
  EXPECT_TRUE(std::filesystem::exists(out / "selling.png"));
}
#endif
