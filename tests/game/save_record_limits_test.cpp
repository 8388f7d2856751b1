/*
 * Pins down which out-of-range values in a save record are repaired, which make the whole record
 * refused, and which must pass unchanged. Every test starts from MakeNewGameData() and changes
 * only what it is about, so a new game has to lie within the bounds itself. ApplySaveRecordLimits
 * edits the record in place and names the fields it changed in an optional list, while an
 * oversized list or string raises SaveDataError instead. SaveDataFromJson raises the same error
 * earlier, while the JSON is still being read. The tests share no state and can run in any order.
 */
#include "game/core/save_record_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/core/save/new_game.h"

namespace {

// Matches the whole string: "bottles" would not be found in a list that holds "bottles[11]".
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(SaveRecordLimitsTest, ANewGameIsWithinBoundsUntouched) {
  SaveData d = MakeNewGameData();
  // Copied before the call because the record is edited in place. The comparison catches a change
  // that was made but not named, which the empty list alone would miss.
  const SaveData before = d;
  std::vector<std::string> clamped;
  ApplySaveRecordLimits(d, &clamped);
  EXPECT_TRUE(clamped.empty());
  EXPECT_EQ(d, before);
}

TEST(SaveRecordLimitsTest, ValuesOutOfRangeAreClampedAndNamed) {
  // `field` is both the trace label and the exact path expected in the clamped list, so renaming a
  // path in the limits code means renaming it here.
  struct Case {
    const char* field;
    std::function<void(SaveData&)> spoil;
    std::function<bool(const SaveData&)> fixed;
  };
  // Every ordered comparison with NaN is false, so a plain "below minimum or above maximum" check
  // would let it through; the timer must come out as 0.
  const float nan = std::nanf("");
  // Paths use positions in the record as it came in: when customer 0 is dropped, the entry
  // reported is customers[0], although the survivor then moves into that place. Of two customers
  // of one kind the first stays. With bottleNum 11 the owned bottles are 0 to 10, so the flag at
  // 11 is cleared but the list keeps its 36 entries. Upgrade and character choices stop at -1, not
  // 0.
  const Case cases[] = {
      {"gem", [](SaveData& d) { d.gem = -1; }, [](const SaveData& d) { return d.gem == 0; }},
      {"tut", [](SaveData& d) { d.tut = 7; }, [](const SaveData& d) { return d.tut == 1; }},
      // Bottles and recipes owned only grow from a new game's 10 and 3: fewer
      // would stop brewing for good or sell the first recipes for nothing.
      {"bottleNum", [](SaveData& d) { d.bottleNum = 0; }, [](const SaveData& d) { return d.bottleNum == 10; }},
      {"methLV", [](SaveData& d) { d.methLV = 1; }, [](const SaveData& d) { return d.methLV == 3; }},
      {"bottles[11]", [](SaveData& d) { d.bottleNum = 11, d.bottles.assign(36, false), d.bottles[11] = true; },
       [](const SaveData& d) { return d.bottles.size() == 36 && !d.bottles[11]; }},
      {"plants[0].level", [](SaveData& d) { d.plants[0].level = 1000; },
       [](const SaveData& d) { return d.plants[0].level == 7; }},
      {"plants[1].growthLV", [](SaveData& d) { d.plants[1].growthLV = -3; },
       [](const SaveData& d) { return d.plants[1].growthLV == 0; }},
      {"plants[0].tree[2].growStep", [](SaveData& d) { d.plants[0].tree[2].growStep = 9; },
       [](const SaveData& d) { return d.plants[0].tree[2].growStep == 3; }},
      {"plants[0].tree[0].timeleft", [nan](SaveData& d) { d.plants[0].tree[0].timeleft = nan; },
       [](const SaveData& d) { return d.plants[0].tree[0].timeleft == 0.0f; }},
      {"attractTime", [](SaveData& d) { d.attractTime = -1.0f; }, [](const SaveData& d) { return d.attractTime == 0; }},
      {"storage[1].num", [](SaveData& d) { d.storage[1] = ItemSlotData("Sage", -4); },
       [](const SaveData& d) { return d.storage[1] == ItemSlotData("", 0); }},
      {"storage[2].num", [](SaveData& d) { d.storage[2] = ItemSlotData("", 7); },
       [](const SaveData& d) { return d.storage[2] == ItemSlotData("", 1); }},
      {"potionTable[0].num", [](SaveData& d) { d.potionTable = {ItemSlotData("potion_red_love", 3)}; },
       [](const SaveData& d) { return d.potionTable[0] == ItemSlotData("potion_red_love", 1); }},
      // One customer of each unlocked kind at most.
      {"customers[1]", [](SaveData& d) { d.customers = {PersonSaveData(2, "", 1), PersonSaveData(2, "", 0)}; },
       [](const SaveData& d) { return d.customers.size() == 1 && d.customers[0].status == 1; }},
      {"customers[0]", [](SaveData& d) { d.customers = {PersonSaveData(9, "", 1), PersonSaveData(3, "", 0)}; },
       [](const SaveData& d) { return d.customers.size() == 1 && d.customers[0].index == 3; }},
      {"customers[20]",
       [](SaveData& d) {
         // Unlocks kinds 0 to 24 once each, so that neither the unlocked check nor the
         // one-per-kind rule drops anybody. Only the cap of 20 is left to act: customers 0 to 19
         // stay and customers[20] is the first one over.
         d.unlockedCustomer.clear();
         for (int k = 0; k < 25; ++k) d.unlockedCustomer.push_back(k), d.customers.emplace_back(k, "", -1);
       },
       [](const SaveData& d) { return d.customers.size() == 20 && d.customers[19].index == 19; }},
      {"meth[0].timeLeft", [](SaveData& d) { d.meth = {MethData("Red", 10.0f)}, d.meth[0].timeLeft = 50.0f; },
       [](const SaveData& d) { return d.meth[0].timeLeft == 10.0f; }},
      {"unlockedCustomer", [](SaveData& d) { d.unlockedCustomer.push_back(-2); },
       [](const SaveData& d) { return d.unlockedCustomer.size() == 6; }},
      {"customers[0].status", [](SaveData& d) { d.customers = {PersonSaveData(1, "", 5)}; },
       [](const SaveData& d) { return d.customers[0].status == 2; }},
      {"upgradeData.Caldron.currentIndex", [](SaveData& d) { d.upgradeData->set("Caldron", UpgradeData(-9, 0)); },
       [](const SaveData& d) { return d.upgradeData->at("Caldron").currentIndex == -1; }},
      {"selectedCharacter.Hat", [](SaveData& d) { d.selectedCharacter.set("Hat", -7); },
       [](const SaveData& d) { return d.selectedCharacter.at("Hat") == -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A new record for each case, so that one spoiled field cannot cause or hide the repair of the
    // next.
    SaveData d = MakeNewGameData();
    c.spoil(d);
    std::vector<std::string> clamped;
    ASSERT_NO_THROW(ApplySaveRecordLimits(d, &clamped));
    EXPECT_TRUE(c.fixed(d));
    // Looks for the name rather than comparing the whole list, so a case still passes if its
    // spoiled value leads to further repairs.
    EXPECT_TRUE(Has(clamped, c.field));
  }
}

TEST(SaveRecordLimitsTest, ListsLongerThanAnyGameGrowsAreRejected) {
  // Each entry oversizes one list or string of a record already in memory. These must throw rather
  // than be cut to length, unlike the 25 customers above, which are trimmed to 20.
  const std::function<void(SaveData&)> spoils[] = {
      [](SaveData& d) { d.storage.assign(100000, ItemSlotData("", 1)); },
      [](SaveData& d) { d.plants[0].tree.resize(5000); },
      [](SaveData& d) { d.customers.resize(2000); },
      [](SaveData& d) { d.bottles.assign(1u << 20, true); },
      [](SaveData& d) { d.storage[0].name = std::string(10000, 'x'); },
      [](SaveData& d) { d.unlockedCharacter.set("Hat", std::vector<bool>(4000, false)); },
  };
  for (const auto& spoil : spoils) {
    SaveData d = MakeNewGameData();
    spoil(d);
    EXPECT_THROW(ApplySaveRecordLimits(d), SaveDataError);
  }
}

TEST(SaveRecordLimitsTest, WhatAPlayedGameWritesIsTakenAsItIs) {
  // Values only the game's own play leads to, each at the edge of a bound.
  SaveData d = MakeNewGameData();
  d.money = -1200;  // sowing and refills may spend below zero
  d.bottleNum = 12;
  // With 12 bottles owned, index 11 is the last valid one and its flag must survive; the clamping
  // test clears the same flag when only 11 are owned.
  d.bottles.assign(36, false);
  d.bottles[0] = d.bottles[11] = true;
  d.methLV = 3;
  d.storage[0] = ItemSlotData("", 0);  // emptied by use: its next herb pops in
  d.storage[1] = ItemSlotData("", 1);  // never used
  d.storage[2] = ItemSlotData("herb_sun", 40);
  d.potionTable = {ItemSlotData("potion_red_love", 1), ItemSlotData("", 1)};
  // Three different kinds, all unlocked in a new game, with statuses up to 2, the value that a
  // status of 5 is clamped to.
  d.customers = {PersonSaveData(0, "potion_red_love", 1), PersonSaveData(5, "", -1), PersonSaveData(3, "", 2)};
  const SaveData before = d;
  std::vector<std::string> clamped;
  ApplySaveRecordLimits(d, &clamped);
  EXPECT_EQ(clamped, std::vector<std::string>{});
  EXPECT_EQ(d, before);
  // Nor is any 32-bit balance brought into range.
  for (int32_t money : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    d.money = money;
    ApplySaveRecordLimits(d, &clamped);
    EXPECT_EQ(d.money, money);
  }
  EXPECT_TRUE(clamped.empty());
}

TEST(SaveRecordLimitsTest, AListLongerThanAnyGameGrowsIsRefusedBeforeItIsRead) {
  // 100,000 looks read one by one would cost seconds; the length alone decides.
  nlohmann::json j = SaveDataToJson(MakeNewGameData());
  nlohmann::json looks = nlohmann::json::object();
  for (int i = 0; i < 100000; ++i) looks["k" + std::to_string(i)] = nlohmann::json::object();
  j["upgradeData"] = std::move(looks);
  // Caught by hand rather than with EXPECT_THROW because the path is checked too: it must name the
  // list itself, not one of its keys. ADD_FAILURE covers the case where nothing is thrown.
  try {
    SaveDataFromJson(j);
    ADD_FAILURE() << "read";
  } catch (const SaveDataError& e) {
    EXPECT_EQ(e.path(), "upgradeData");
  }
  // Takes the oversized looks out again; otherwise they would throw first and the bottles check
  // below would pass without testing bottles.
  j["upgradeData"] = nlohmann::json::object();
  j["bottles"] = std::vector<bool>(1001, false);
  EXPECT_THROW(SaveDataFromJson(j), SaveDataError);
  // 1000 entries is the longest bottles list the reader accepts, and the 1001 above is the first
  // length refused.
  j["bottles"] = std::vector<bool>(1000, false);
  EXPECT_NO_THROW(SaveDataFromJson(j));
}
