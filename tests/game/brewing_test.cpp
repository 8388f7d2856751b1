// The road of one harvest from the storage to the tables: the herb storage's
// rules, the cauldron's queue, its timer and its save, the bottle crate.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/text_label.h"
#include "game/core/database.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/caldron.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/store/tables/item_sell.h"
#include "game/ui/ui_manager.h"
#include "store_test_support.h"

namespace {

constexpr const char* kMoon = "herb_moonleaf";
constexpr const char* kSun = "herb_sunpetal";
constexpr const char* kMandrake = "herb_mandrake";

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
