// The road of one harvest from the storage to the tables: the herb storage's
// rules, the cauldron's queue, its timer and its save, the bottle crate.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/text_label.h"
#include "game/core/data/database.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/caldron.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/store/tables/item_sell.h"
#include "game/ui/frame/ui_manager.h"
#include "store_test_support.h"

namespace {

constexpr const char* kMoon = "herb_moonleaf";
constexpr const char* kSun = "herb_sunpetal";
constexpr const char* kMandrake = "herb_mandrake";
constexpr const char* kFrost = "herb_frostcap";

// A played game whose storage holds the given herbs, one slot each, then empty slots up to five.
SaveData StockedRecord(std::vector<ItemSlotData> herbs, int methLV = 3) {
  SaveData d = gametest::PlayedRecord(300);
  d.methLV = methLV;
  d.storage = std::move(herbs);
  while (d.storage.size() < 5) d.storage.emplace_back("", 1);
  return d;
}

class BrewingTest : public storetest::StoreTest {
 protected:
  StorageBox* storage() { return GameManager::Ins->ui->storageBox.get(); }
  Caldron* caldron() { return GameManager::Ins->caldron.get(); }
  BottleCrate* crate() { return GameManager::Ins->bottleCrate.get(); }
  StorageSlot* slotOf(const std::string& herb) { return storage()->GetItemByName(herb); }
  std::vector<std::string> queuedNames() {
    std::vector<std::string> names;
    for (const MethData& m : data().meth) names.push_back(m.itemName);
    return names;
  }
  // Every table holds an item, so nothing more can be put out.
  void FillTables(SaveData& d) {
    d.potionTable.assign(4, ItemSlotData("potion_red_love", 1));
  }
  bool WaitFor(std::function<bool()> done, double seconds = 10) { return gametest::StepUntil(*world, done, seconds); }
};

}  // namespace

// ---------------------------------------------------------------- storage

TEST_F(BrewingTest, ReservationsKeepOneSlotPerHerbUpToItsCapAndOpeningSortsByPrice) {
  Launch(StockedRecord({}));
  StorageBox* box = storage();
  ASSERT_EQ(box->tmpSlot.size(), 5u);
  StorageSlot* first = box->GetItemSlotAvailableByName(kSun);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 10; ++i) {
    StorageSlot* s = box->GetItemSlotAvailableByName(kSun);
    ASSERT_EQ(s, first) << "booking " << i;
    s->Reserve(kSun);
  }
  // At the cap no second slot is opened for the same herb, though four are free.
  EXPECT_EQ(box->GetItemSlotAvailableByName(kSun), nullptr);
  EXPECT_EQ(box->NumFreeSlot(), 5) << "a booked slot whose herb has not arrived counts as free";
  EXPECT_FALSE(box->AllSlotFree() && !box->AnyFreeSlot());

  // The first herb into a never-used slot shows without a pop-in.
  box->AddItem(kSun, 1);
  EXPECT_EQ(first->num(), 1);
  EXPECT_EQ(first->image->transform().localScale().x, 1.0f);
  box->AddItem(kMoon, 2);
  box->AddItem(kMandrake, 1);

  box->Show(true);
  // Moonleaf (10 coins) before sunpetal (12) before mandrake; empty slots last.
  ASSERT_GE(box->tmpSlot.size(), 3u);
  EXPECT_EQ(box->tmpSlot[0]->itemName, kMoon);
  EXPECT_EQ(box->tmpSlot[1]->itemName, kSun);
  EXPECT_EQ(box->tmpSlot[2]->itemName, kMandrake);
  EXPECT_EQ(box->tmpSlot[0]->transform().GetSiblingIndex(), 0);
  // The record keeps its own order.
  EXPECT_EQ(data().storage[0].name, kSun);
  ForgetSound();
  box->Show(true);
  EXPECT_EQ(lastSound(), "") << "opening an open panel does nothing";
}

TEST_F(BrewingTest, HerbsOnTheirWayKeepTheirSlotWhenItIsEmptiedMeanwhile) {
  Launch(StockedRecord({{kSun, 3}}));
  StorageBox* box = storage();
  StorageSlot* slot = slotOf(kSun);
  ASSERT_NE(slot, nullptr);
  slot->Reserve(kSun);
  slot->Reserve(kSun);
  slot->RemoveNum(-1);
  EXPECT_EQ(slot->itemName, "");
  EXPECT_EQ(slot->tmpItemName, kSun) << "the booking outlives the emptying";
  EXPECT_EQ(slot->tmpItemNumber, 2);
  box->AddItem(kSun, 1);
  box->AddItem(kSun, 1);
  EXPECT_EQ(slot->num(), 2) << "both herbs in flight arrived in their slot";
  EXPECT_EQ(box->GetNumItemByName(kSun), 1);
  // Emptied by use and filled again: the picture pops in.
  slot->RemoveNum(-1);
  box->AddItem(kSun, 1);
  EXPECT_LT(slot->image->transform().localScale().x, 1.0f);
  Step(0.4);
  EXPECT_NEAR(slot->image->transform().localScale().x, 1.0f, 1e-4);
}

TEST_F(BrewingTest, AFullStorageDropsNewHerbsAndTheBadgeFollowsTheCap) {
  SaveData d = StockedRecord({{kSun, 10}, {kMoon, 1}, {kMandrake, 1}, {"herb_nightshade", 1}, {"herb_frostcap", 1}});
  Launch(d);
  StorageBox* box = storage();
  EXPECT_TRUE(box->HasSlotFull());
  EXPECT_TRUE(box->noti->activeSelf()) << "a slot at the cap shows the badge from the start";
  EXPECT_EQ(box->GetItemSlotAvailableByName("herb_emberroot"), nullptr);
  EXPECT_TRUE(box->IsSlotFullByName("herb_emberroot"));
  box->AddItem("herb_emberroot", 1);
  EXPECT_EQ(box->GetNumItemByName("herb_emberroot"), 0);
  EXPECT_EQ(data().storage.size(), 5u);
  slotOf(kSun)->RemoveNum(1);
  EXPECT_FALSE(box->HasSlotFull());
  EXPECT_FALSE(box->noti->activeSelf());
  box->AddStorageSlot(5);
  EXPECT_EQ(data().storage.size(), 10u);
  EXPECT_EQ(box->NumFreeSlot(), 5);
  EXPECT_EQ(box->tmpSlot.back()->dataIndex(), 9) << "added slots come last";
}

TEST_F(BrewingTest, ATappedSlotSendsOneHerbToAFreeTableOnlyWhenThereIsOne) {
  SaveData d = StockedRecord({{kSun, 2}});
  FillTables(d);
  Launch(d);
  StorageSlot* slot = slotOf(kSun);
  slot->OnSelect();
  EXPECT_EQ(slot->num(), 2) << "no free table: nothing leaves";
  EXPECT_FALSE(slot->tw);

  table(2)->PickedItem();
  slot->OnSelect();
  EXPECT_EQ(slot->num(), 1);
  // Saved on its table at once, so a save mid-flight keeps it.
  EXPECT_EQ(data().potionTable[2].name, kSun);
  ASSERT_NE(table(2)->GetItem(), nullptr);
  EXPECT_FALSE(table(2)->HasLandedItem());
  slot->OnSelect();
  EXPECT_EQ(slot->num(), 1) << "a second tap while the picture still flies is ignored";
  EXPECT_TRUE(WaitFor([&] { return table(2)->HasLandedItem(); }));
  // The last herb leaves: the slot is free.
  table(3)->PickedItem();
  slot->OnSelect();
  EXPECT_EQ(slot->itemName, "");
  EXPECT_EQ(storage()->NumFreeSlot(), 5);
}

// ---------------------------------------------------------------- the queue

TEST_F(BrewingTest, ThreeOfOneHerbAndFiveOfTheOtherQueueThreeBrewsThrownInPairs) {
  Launch(StockedRecord({{kMoon, 3}, {kSun, 5}}));
  data().methLV = 1;  // the first recipe alone (a record read from a file owns at least three)
  Caldron* c = caldron();
  c->Interact();
  EXPECT_EQ(queuedNames(), std::vector<std::string>(3, "potion_red_vigor"));
  EXPECT_EQ(slotOf(kMoon), nullptr) << "the moonleaf slot was emptied";
  ASSERT_NE(slotOf(kSun), nullptr);
  EXPECT_EQ(slotOf(kSun)->num(), 2);
  EXPECT_EQ(c->numTxt->text, "3/50");
  EXPECT_EQ(c->nIng, 3);
  // Pairs leave at 0, 0.3 and 0.6 s.
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(c->items.size(), 2u);
  Step(0.3);
  EXPECT_EQ(c->items.size(), 4u);
  Step(0.3);
  EXPECT_EQ(c->items.size(), 6u);
  EXPECT_EQ(c->nIng, 0);
  Step(1.0);
  EXPECT_TRUE(c->items.empty()) << "every herb fell into the pot";
}

TEST_F(BrewingTest, TheHigherRecipeIsQueuedFirstAsLongAsItsHerbsLast) {
  // Recipe 3 (mandrake + frostcap) once, then recipe 2 (moonleaf + mandrake) twice.
  Launch(StockedRecord({{kMoon, 2}, {kMandrake, 3}, {kFrost, 1}}, 4));
  caldron()->Interact();
  EXPECT_EQ(queuedNames(), (std::vector<std::string>{"potion_yellow_sunshine", "potion_green_luck", "potion_green_luck"}));
  EXPECT_EQ(storage()->NumUsedSlot(), 0);
}

TEST_F(BrewingTest, EveryStartingRecipeBrewsOnceItsHerbsAreGrownAndHarvested) {
  const SaveData fresh = gametest::PlayedRecord(300);
  Launch(fresh);
  const std::vector<RecipeData> recipes = caldron()->recipe;
  const std::vector<HerbItemData> herbs = GameManager::Ins->plant->herb();
  auto kindOf = [&](const std::string& herb) {
    auto at = std::find_if(herbs.begin(), herbs.end(), [&](const HerbItemData& h) { return h.name == herb; });
    return at == herbs.end() ? -1 : static_cast<int32_t>(at - herbs.begin());
  };
  ASSERT_GE(recipes.size(), static_cast<size_t>(fresh.methLV));
  for (int32_t i = 0; i < fresh.methLV; ++i) {
    const RecipeData& r = recipes[static_cast<size_t>(i)];
    SCOPED_TRACE(r.name);
    const int32_t a = kindOf(r.ingredients.at(0)), b = kindOf(r.ingredients.at(1));
    ASSERT_TRUE(a >= 0 && b >= 0);
    // Bed 0 has grown both herbs of the recipe, bought for it where a new game lacks them.
    SaveData d = fresh;
    d.unlock_herb[0] = std::max({d.unlock_herb[0], a, b});
    d.plants[0].tree.assign(4, HerbData{});
    for (size_t p = 0; p < 4; ++p) {
      d.plants[0].tree[p].index = p % 2 ? b : a;
      d.plants[0].tree[p].growStep = 3;
    }
    d.plants[1].tree.assign(4, HerbData{});
    Launch(d);
    GameManager::Ins->plant->plants[0]->Interact();
    ASSERT_TRUE(WaitFor([&] {
      return storage()->GetTotalNumItemByName(r.ingredients[0]) == 2 && storage()->GetTotalNumItemByName(r.ingredients[1]) == 2;
    }));
    caldron()->Interact();
    const std::string potion = r.potionName.empty() ? r.name : r.potionName;
    EXPECT_EQ(queuedNames(), std::vector<std::string>(2, potion)) << "the recipe's own herbs brew its own potion";
  }
}

TEST_F(BrewingTest, TheQueueStopsAtFiftyInTheMiddleOfARecipeAndAFullQueueBounces) {
  SaveData d = StockedRecord({{kMoon, 5}, {kSun, 5}}, 1);
  d.meth.assign(48, MethData("potion_red_vigor", 8));
  Launch(d);
  Caldron* c = caldron();
  ASSERT_EQ(c->maxBottles, 50) << "every built look brews in the special state";
  c->Interact();
  EXPECT_EQ(data().meth.size(), 50u);
  EXPECT_EQ(slotOf(kMoon)->num(), 3);
  Step(1.0);  // the pairs are all thrown in
  ForgetSound();
  c->Interact();
  EXPECT_EQ(data().meth.size(), 50u);
  EXPECT_EQ(lastSound(), "bounce");
}

TEST_F(BrewingTest, ASecondArrivalWhilePairsAreStillLaunchedDoesNothing) {
  Launch(StockedRecord({{kMoon, 3}, {kSun, 5}, {kMandrake, 2}}, 4));
  Caldron* c = caldron();
  c->Interact();
  size_t queued = data().meth.size();
  ForgetSound();
  c->Interact();
  EXPECT_EQ(data().meth.size(), queued);
  EXPECT_EQ(lastSound(), "") << "no bounce while launching";
  // A storage with fewer than two herbs bounces once the launches are over.
  Step(1.5);
  c->Interact();
  EXPECT_EQ(lastSound(), "bounce");
}

TEST(CaldronColour, TheFirstColourNameInThePotionNameWins) {
  struct Case {
    const char* name;
    const char* colour;
  } cases[] = {
      {"potion_blue_red", "red"},       {"potion_red_vigor", "red"},     {"potion_orange_purple", "purple"},
      {"potion_yellow_honey", "yellow"}, {"potion_Red_upper", "green"},  {"potion_plain", "green"},
      {"potion_blue_sky", "blue"},      {"potion_orange_fire", "orange"},
  };
  for (const Case& c : cases) EXPECT_EQ(Caldron::ColorName(c.name), c.colour) << c.name;
}

// ---------------------------------------------------------------- timing and saving

TEST_F(BrewingTest, ABrewLastsAQuarterOfItsRecipeAndASaveKeepsWhatIsLeft) {
  Launch(StockedRecord({{kMoon, 1}, {kSun, 1}}, 1));
  Caldron* c = caldron();
  c->recipe = {RecipeData{"recipe_test", "potion_red_vigor", {kMoon, kSun}, 2.0f}};
  c->Interact();
  ASSERT_EQ(data().meth.size(), 1u);
  EXPECT_EQ(c->light->color, (engine::Color{0xd9 / 255.0f, 0x48 / 255.0f, 0x5f / 255.0f, 1}));
  EXPECT_TRUE(c->water->gameObject()->activeSelf());
  Step(0.2);
  c->SaveData();
  EXPECT_NEAR(data().meth[0].timeLeft, 1.2f, 0.05f);
  EXPECT_FALSE(crate()->movingBottle);
  Step(0.32);
  EXPECT_TRUE(crate()->movingBottle) << "the brew ended after 0.5 s";
  // Done, its bottle flying: a save now must not brew it again in full.
  c->SaveData();
  EXPECT_EQ(data().meth[0].timeLeft, 0.0f);
}

TEST_F(BrewingTest, ABrewSavedMidwayResumesWithTheSecondsThatWereLeft) {
  SaveData d = StockedRecord({}, 1);
  d.meth.push_back(MethData("potion_red_vigor", 8));
  d.meth[0].timeLeft = 1.2f;  // 0.3 s of brewing
  Launch(d);
  Step(0.2);
  EXPECT_FALSE(crate()->movingBottle);
  Step(0.15);
  EXPECT_TRUE(crate()->movingBottle);
}

TEST_F(BrewingTest, APotionWaitsAboveThePotUntilATableIsFreeAndTheWitchIsThere) {
  SaveData d = StockedRecord({}, 1);
  FillTables(d);
  d.meth.push_back(MethData("potion_blue_calm", 0.4f));
  Launch(d);
  Caldron* c = caldron();
  ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(c->item); }));
  Step(1.0);
  ItemSell* potion = c->item.get();
  ASSERT_NE(potion, nullptr);
  EXPECT_TRUE(potion->isFX) << "no free table: the potion pulses above the pot";
  // The witch is elsewhere: an emptied table does not call the potion.
  table(0)->PickedItem();
  Step(0.5);
  EXPECT_EQ(c->item.get(), potion);
  table(0)->SetItem(nullptr);
  // At the cauldron she sends it as soon as a table empties.
  c->Command();
  ASSERT_TRUE(WaitFor([&] { return witch()->IsAtCaldron(); }));
  EXPECT_EQ(c->item.get(), nullptr) << "her arrival sent the potion on";
  EXPECT_EQ(table(0)->GetItem(), potion);
  EXPECT_TRUE(data().meth.empty());
}

TEST_F(BrewingTest, CheckIsWitchAtCauldronSendsTheWaitingPotionToTheEmptiedTable) {
  SaveData d = StockedRecord({}, 1);
  FillTables(d);
  Launch(d);
  Caldron* c = caldron();
  c->Command();
  ASSERT_TRUE(WaitFor([&] { return witch()->IsAtCaldron(); }));
  data().meth.push_back(MethData("potion_blue_calm", 0.4f));
  c->Init();
  ASSERT_TRUE(WaitFor([&] { return c->item && c->item->isFX; }));
  ItemSell* potion = c->item.get();
  tables()->AnyFreeTable();  // the tables' last search found none free
  table(1)->PickedItem();
  EXPECT_EQ(c->item.get(), nullptr);
  EXPECT_EQ(table(1)->GetItem(), potion);
  EXPECT_EQ(data().potionTable[1].name, "potion_blue_calm");
  EXPECT_TRUE(WaitFor([&] { return table(1)->HasLandedItem(); }));
}

// ---------------------------------------------------------------- bottles

TEST_F(BrewingTest, ANewGameCrateHasTenOfItsPlacesReady) {
  Launch();
  BottleCrate* b = crate();
  ASSERT_GE(b->slotCount(), 36);
  ASSERT_EQ(data().bottles.size(), static_cast<size_t>(b->slotCount()));
  for (int i = 0; i < b->slotCount(); ++i) {
    EXPECT_EQ(data().bottles[static_cast<size_t>(i)], i < 10) << i;
    EXPECT_EQ(b->bottle(i)->gameObject()->activeSelf(), i < 10) << i;
  }
}

TEST_F(BrewingTest, BottlesBoughtInOneFrameEachPopInReadyAndAreSavedReady) {
  for (bool refillMeanwhile : {false, true}) {
    SCOPED_TRACE(refillMeanwhile ? "a refill while they pop in" : "popping in alone");
    Launch();
    BottleCrate* b = crate();
    b->UpgradeBottle();
    b->UpgradeBottle();
    EXPECT_EQ(data().bottleNum, 12);
    if (refillMeanwhile) b->FillBottles();
    // A save while both pop in keeps both as paid for.
    b->SaveData();
    EXPECT_TRUE(data().bottles[10]);
    EXPECT_TRUE(data().bottles[11]);
    Step(0.5);
    EXPECT_EQ(b->NumAvailableBottles(), 12);
    for (int i : {10, 11}) {
      EXPECT_TRUE(b->bottle(i)->Available()) << i;
      EXPECT_EQ(b->bottle(i)->transform().localScale().y, 1.0f) << i;
    }
    b->SaveData();
    EXPECT_EQ(std::count(data().bottles.begin(), data().bottles.end(), true), 12);
  }
}

TEST_F(BrewingTest, WithNoBottleLeftABrewRefillsOnceForFourCoinsABottleAndGoesOn) {
  SaveData d = StockedRecord({}, 1);
  d.bottles.assign(36, false);  // every owned bottle used up
  d.meth.push_back(MethData("potion_red_vigor", 0.4f));
  d.money = 100;
  Launch(d);
  ASSERT_TRUE(WaitFor([&] { return crate()->refilling(); }));
  EXPECT_EQ(data().money, 60);
  // Inside the refill window another request charges nothing more.
  caldron()->CheckFinishMeth();
  EXPECT_EQ(data().money, 60);
  // A save in the window keeps the paid-for bottles as ready.
  crate()->SaveData();
  EXPECT_EQ(std::count(data().bottles.begin(), data().bottles.begin() + 10, true), 10);
  ASSERT_TRUE(WaitFor([&] { return crate()->movingBottle; }, 1.0));
  EXPECT_EQ(data().money, 60);
  ASSERT_TRUE(WaitFor([&] { return data().meth.empty(); }));
  EXPECT_NE(table(0)->GetItem(), nullptr);
  EXPECT_EQ(crate()->NumAvailableBottles(), 9);
}

TEST_F(BrewingTest, ABottleFlyingAtASaveStandsReadyAtHomeAfterLoading) {
  SaveData d = StockedRecord({}, 1);
  d.meth.push_back(MethData("potion_red_vigor", 0.4f));
  Launch(d);
  ASSERT_TRUE(WaitFor([&] { return crate()->movingBottle; }));
  GameManager::Ins->OnApplicationPause(true);  // not yet started: no save
  caldron()->SaveData();
  crate()->SaveData();
  GameManager::Ins->save->Save();
  EXPECT_EQ(std::count(data().bottles.begin(), data().bottles.end(), true), 10);
  Relaunch();
  EXPECT_EQ(crate()->NumAvailableBottles(), 10);
  for (int i = 0; i < 10; ++i) {
    BottleEmpty* b = crate()->bottle(i);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->transform().localScale().x, 1.0f);
  }
  ASSERT_EQ(data().meth.size(), 1u);
  EXPECT_EQ(data().meth[0].timeLeft, 0.0f);
  EXPECT_TRUE(WaitFor([&] { return data().meth.empty(); })) << "the finished brew is made at once after loading";
}

// ---------------------------------------------------------------- the driver's record

// Writes a played game with herbs in storage into $POTION_RECORD_DIR, for the
// driver flow that brews from it.
TEST(BrewingRecord, WritesAStockedRecordForTheDriver) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  gametest::WriteSaveFile(dir, StockedRecord({{kMoon, 6}, {kSun, 7}, {kMandrake, 3}, {"herb_nightshade", 4}}, 3));
}
