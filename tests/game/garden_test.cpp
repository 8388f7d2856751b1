// The road of one harvest: beds growing herbs on timers, the mole's trips,
// the harvest into the storage by flying icons or sold on the spot, sowing
// and its charge, rows opening, and herbs on their way across a save.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "game/core/data/database.h"
#include "game/production/garden/mole.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/garden/plant_plot.h"
#include "game/production/garden/product_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/ui/frame/ui_manager.h"
#include "store_test_support.h"

namespace {

constexpr const char* kMoon = "herb_moonleaf";
constexpr const char* kSun = "herb_sunpetal";

class GardenTest : public storetest::StoreTest {
 protected:
  PlantHerb* bed(int i) { return GameManager::Ins->plant->plants[static_cast<size_t>(i)].get(); }
  PlantPlot* plot(int b, int p) { return bed(b)->plants[static_cast<size_t>(p)].get(); }
  Mole* mole() { return bed(0)->mole.get(); }
  StorageBox* storage() { return GameManager::Ins->ui->storageBox.get(); }
  ProductManager* products() { return GameManager::Ins->product; }
  int stored(const std::string& herb) { return storage()->GetTotalNumItemByName(herb); }
  int flying() { return static_cast<int>(products()->Flying().size()); }
  bool WaitFor(std::function<bool()> done, double seconds = 10) { return gametest::StepUntil(*world, done, seconds); }
  // A played game whose beds are as given (grown plots of kinds 0, 1, ...).
  static SaveData Record(int money = 300) { return gametest::PlayedRecord(money); }
  // Launches and runs until the title has gone, so pauses save.
  void Play(std::optional<SaveData> d = std::nullopt) {
    Launch(std::move(d));
    ASSERT_TRUE(WaitFor([] { return GameManager::Ins->started(); }));
  }
  static void EmptyBeds(SaveData& d) {
    for (PlantData& b : d.plants) b.tree.assign(4, HerbData{});
  }
};

}  // namespace

// ---------------------------------------------------------------- growth

TEST(GardenGrowth, StepLengthByGrowthSecondsAndFertilizerLevel) {
  struct Case { int addValue, level; float seconds; };
  const Case cases[] = {
      {20, 10, 12.0f}, {20, 0, 20.0f}, {25, 3, 22.6f}, {15, 10, 8.5f}, {19, 2, 17.7f},
      {10, 10, 5.5f},  {14, 1, 13.55f}, {9, 10, 9.0f}, {5, 0, 5.0f},   {20, 30, 1.0f} /* below zero */};
  for (const Case& c : cases)
    EXPECT_NEAR(PlantPlot::GrowthTime(c.addValue, c.level), c.seconds, 1e-4) << c.addValue << " at level " << c.level;
}

TEST(GardenGrowth, ASaleOnTheSpotPaysAQuarterOfThePriceAndAtLeastTen) {
  EXPECT_EQ(PlantPlot::SaleCoins(30), 10);
  EXPECT_EQ(PlantPlot::SaleCoins(100), 25);
  EXPECT_EQ(PlantPlot::SaleCoins(43), 10);
  EXPECT_EQ(PlantPlot::SaleCoins(59), 14);
}

TEST_F(GardenTest, ASownPlotGrowsInTwoStepsAndARestartWaitsAFullStepAgain) {
  SaveData d = Record();
  EmptyBeds(d);
  d.plants[0].growthLV = 10;
  d.unlock_herb = {0, 0};  // only kind 0 (moonleaf, 8 s a step: no saving)
  Play(d);
  plot(0, 0)->Seeding();
  HerbData& h = data().plants[0].tree[0];
  EXPECT_EQ(h.growStep, 1);
  EXPECT_EQ(h.index, 0);
  EXPECT_FLOAT_EQ(h.growthTime, 8.0f);
  EXPECT_FLOAT_EQ(h.timeleft, h.growthTime);
  Step(7.9);
  EXPECT_EQ(data().plants[0].tree[0].growStep, 1);
  Step(0.2);
  EXPECT_EQ(data().plants[0].tree[0].growStep, 2);
  ASSERT_TRUE(plot(0, 0)->obj);
  EXPECT_EQ(plot(0, 0)->herbName, kMoon);

  // Half way through the second step the game restarts: the step starts over.
  Step(4);
  GameManager::Ins->OnApplicationPause(true);
  Relaunch();
  EXPECT_EQ(data().plants[0].tree[0].growStep, 2);
  EXPECT_FLOAT_EQ(data().plants[0].tree[0].timeleft, 8.0f);
  Step(7.9);
  EXPECT_EQ(data().plants[0].tree[0].growStep, 2);
  Step(0.2);
  EXPECT_EQ(data().plants[0].tree[0].growStep, 3);
}

TEST_F(GardenTest, TheHerbDrawIncludesTheHighestUnlockedKindAndRecordsOutOfRangeAreBounded) {
  SaveData d = Record();
  EmptyBeds(d);
  d.plants[0].tree.assign(14, HerbData{});
  d.plants[0].level = 7;
  d.unlock_herb = {1, 99};  // bed 1 beyond the kinds: bounded by the last kind
  d.plants[1].tree[0] = HerbData{42, 5, 5, 3};  // a kind this build does not have
  Launch(d);
  EXPECT_EQ(data().plants[1].tree[0].growStep, 0) << "an unknown kind empties its plot";
  std::set<int> kinds;
  for (int round = 0; round < 30; ++round) kinds.insert(bed(0)->RandomSeed());
  EXPECT_EQ(kinds, (std::set<int>{0, 1}));
  int top = static_cast<int>(GameManager::Ins->db->catalogue().herbs.size()) - 1;
  for (int round = 0; round < 50; ++round) EXPECT_LE(bed(1)->RandomSeed(), top);
}

// ---------------------------------------------------------------- harvest

TEST_F(GardenTest, TheMoleHarvestsABedIntoTheStorageByIconsStaggeredAndArrivingLater) {
  Launch();
  int coins = data().money;
  bed(0)->Interact();
  ASSERT_TRUE(WaitFor([&] { return mole()->reached; }));
  // The first plot goes at once; the next ones 0.12 s apart; all four are
  // empty at once and booked in the storage.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(data().plants[0].tree[static_cast<size_t>(p)].growStep, 0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(flying(), 1);
  EXPECT_EQ(stored(kMoon), 0) << "a herb counts in its slot only when its icon arrives";
  EXPECT_EQ(storage()->GetItemSlotAvailableByName(kMoon)->tmpItemNumber, 2);
  Step(0.12);
  EXPECT_EQ(flying(), 2);
  Step(0.12);
  EXPECT_EQ(flying(), 3);
  Step(0.12);
  EXPECT_EQ(flying(), 4);
  // Each icon flies 0.7 s: the first lands about 0.36 s after the last one left.
  Step(0.35);
  EXPECT_EQ(stored(kMoon) + stored(kSun), 1);
  Step(0.5);
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(stored(kMoon), 2);
  EXPECT_EQ(stored(kSun), 2);
  EXPECT_EQ(data().money, coins) << "a harvest neither charges nor sows";
  EXPECT_EQ(bed(0)->NumEmptyPlot(), 4);
}

TEST_F(GardenTest, HerbsWithoutRoomAreSoldOnTheSpotAndCountAsSold) {
  SaveData d = Record(300);
  // Moonleaf's slot is full; the other four slots hold other herbs.
  d.storage = {ItemSlotData(kMoon, 10), ItemSlotData("herb_mandrake", 1), ItemSlotData("herb_frostcap", 1),
               ItemSlotData("herb_emberroot", 1), ItemSlotData("herb_dewberry", 1)};
  d.itemSold = 5;
  Launch(d);
  bed(0)->Interact();  // sunpetal is grown and cannot go anywhere either: the mole goes
  ASSERT_TRUE(WaitFor([&] { return mole()->reached; }));
  Step(0.5);
  const ItemData* moon = GameManager::Ins->db->Item(kMoon);
  const ItemData* sun = GameManager::Ins->db->Item(kSun);
  EXPECT_EQ(data().money, 300 + 2 * PlantPlot::SaleCoins(moon->price) + 2 * PlantPlot::SaleCoins(sun->price));
  EXPECT_EQ(data().itemSold, 9);
  EXPECT_EQ(stored(kMoon), 10);
  EXPECT_EQ(flying(), 0);
}

// ---------------------------------------------------------------- sowing

TEST_F(GardenTest, SowingChargesFivePerPlotSownEvenBelowZero) {
  SaveData d = Record(10);
  EmptyBeds(d);
  for (size_t p : {2u, 3u}) d.plants[0].tree[p] = HerbData{static_cast<int>(p) - 2, 0, 0, 3};
  Launch(d);
  bed(0)->MoleGoToPlant();
  ASSERT_TRUE(WaitFor([&] { return mole()->reached; }));
  EXPECT_EQ(data().money, 10) << "a trip that harvests does not sow";
  EXPECT_EQ(data().plants[0].tree[0].growStep, 0);

  // Sent back at once: plot 3's plant is still leaving (its turn is 0.12 s
  // later), so it is not sown, and what is charged is what is sown.
  ASSERT_TRUE(plot(0, 3)->obj);
  bed(0)->MoleAction();
  int sown = 0;
  for (const HerbData& h : data().plants[0].tree) sown += h.growStep == 1;
  EXPECT_EQ(data().plants[0].tree[3].growStep, 0);
  EXPECT_GE(sown, 2);
  EXPECT_EQ(data().money, 10 - 5 * sown);
  Step(1);
  bed(0)->MoleAction();
  EXPECT_EQ(data().plants[0].tree[3].growStep, 1);
  sown = 0;
  for (const HerbData& h : data().plants[0].tree) sown += h.growStep == 1;
  EXPECT_EQ(sown, 4);
  EXPECT_EQ(data().money, 10 - 5 * 4);
  EXPECT_LT(data().money, 0) << "the balance may go below zero";
  int before = data().money;
  bed(0)->MoleAction();
  EXPECT_EQ(data().money, before) << "nothing empty: no charge";
}

TEST_F(GardenTest, OpeningARowRemovesItsBlockAndOpensTwoEmptyPlots) {
  Play();
  ASSERT_NE(bed(0)->gameObject()->FindChild("block3"), nullptr);
  EXPECT_NE(bed(0)->gameObject()->FindChild("block7"), nullptr);
  EXPECT_FALSE(plot(0, 4)->unlocked);
  bed(0)->Upgrade();
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(bed(0)->gameObject()->FindChild("block3"), nullptr);
  EXPECT_EQ(data().plants[0].level, 3);
  EXPECT_TRUE(plot(0, 4)->unlocked);
  EXPECT_TRUE(plot(0, 5)->unlocked);
  EXPECT_EQ(data().plants[0].tree[4].growStep, 0);
  EXPECT_EQ(bed(0)->NumEmptyPlot(), 2);
  for (int i = 0; i < 10; ++i) bed(0)->Upgrade();
  EXPECT_EQ(data().plants[0].level, PlantHerb::kMaxLevel) << "seven rows at most";
  GameManager::Ins->OnApplicationPause(true);
  Relaunch();
  EXPECT_EQ(bed(0)->gameObject()->FindChild("block4"), nullptr);
  EXPECT_EQ(data().plants[0].level, 7);
}

// ---------------------------------------------------------------- mole

TEST_F(GardenTest, ASecondSendingMidWalkReplacesTheTargetAndOnlyItGetsTheArrival) {
  Launch();
  bed(0)->MoleGoToPlant();
  Step(0.3);
  ASSERT_FALSE(mole()->reached);
  bed(1)->MoleGoToPlant();
  ASSERT_TRUE(WaitFor([&] { return mole()->reached; }));
  EXPECT_NEAR(mole()->ai->position().x, 0.85f, 0.15f);
  EXPECT_EQ(data().plants[0].tree[0].growStep, 3) << "bed 0 never got the mole";
  EXPECT_EQ(data().plants[1].tree[0].growStep, 0);
  // It faces the way it walked (right) and keeps facing there while it stands.
  EXPECT_FALSE(mole()->spriteRenderer->flipX);
  bed(0)->MoleGoToPlant();
  Step(0.3);
  EXPECT_TRUE(mole()->spriteRenderer->flipX) << "walking left";
}

// ---------------------------------------------------------------- save

TEST_F(GardenTest, APauseSaveWhileHerbsAreOnTheirWayKeepsEveryHerbOnce) {
  Play();
  bed(0)->Interact();
  ASSERT_TRUE(WaitFor([&] { return mole()->reached; }));
  world->Step(1.0f / 60.0f);
  ASSERT_EQ(flying(), 1) << "one icon flying, three plots waiting for their turn";
  GameManager::Ins->OnApplicationPause(true);
  // The record holds all four herbs already...
  auto inRecord = [&](const std::string& herb) {
    int n = 0;
    for (const ItemSlotData& s : data().storage)
      if (s.name == herb) n += s.num;
    return n;
  };
  EXPECT_EQ(inRecord(kMoon), 2);
  EXPECT_EQ(inRecord(kSun), 2);
  // ...and the icons landing after the game resumes add nothing more.
  GameManager::Ins->OnApplicationPause(false);
  Step(1.5);
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(stored(kMoon), 2);
  EXPECT_EQ(stored(kSun), 2);
  EXPECT_EQ(storage()->GetItemByName(kMoon)->tmpItemNumber, 2) << "no booking left hanging";
  EXPECT_EQ(storage()->GetItemByName(kMoon)->inFlight(), 0);
  Relaunch();
  EXPECT_EQ(stored(kMoon), 2);
  EXPECT_EQ(stored(kSun), 2);
}
