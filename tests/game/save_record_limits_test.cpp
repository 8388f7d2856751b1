#include "game/core/save_record_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/core/save/new_game.h"

namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(SaveRecordLimitsTest, ANewGameIsWithinBoundsUntouched) {
  SaveData d = MakeNewGameData();
  const SaveData before = d;
  std::vector<std::string> clamped;
  ApplySaveRecordLimits(d, &clamped);
  EXPECT_TRUE(clamped.empty());
  EXPECT_EQ(d, before);
}

TEST(SaveRecordLimitsTest, ValuesOutOfRangeAreClampedAndNamed) {
  struct Case {
    const char* field;
    std::function<void(SaveData&)> spoil;
    std::function<bool(const SaveData&)> fixed;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"money", [](SaveData& d) { d.money = -5; }, [](const SaveData& d) { return d.money == 0; }},
      {"gem", [](SaveData& d) { d.gem = -1; }, [](const SaveData& d) { return d.gem == 0; }},
      {"tut", [](SaveData& d) { d.tut = 7; }, [](const SaveData& d) { return d.tut == 1; }},
      {"bottleNum", [](SaveData& d) { d.bottleNum = -1; }, [](const SaveData& d) { return d.bottleNum == 0; }},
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
       [](const SaveData& d) { return d.storage[1] == ItemSlotData("", 1); }},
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
    SaveData d = MakeNewGameData();
    c.spoil(d);
    std::vector<std::string> clamped;
    ASSERT_NO_THROW(ApplySaveRecordLimits(d, &clamped));
    EXPECT_TRUE(c.fixed(d));
    EXPECT_TRUE(Has(clamped, c.field));
  }
}

TEST(SaveRecordLimitsTest, ListsLongerThanAnyGameGrowsAreRejected) {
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
