/*
 * Checks the record a new game starts with, then its conversion to JSON and back, both in memory
 * and through a save store on disk. PlayedRecord takes the new-game record and moves many of its
 * fields off their starting values, so that a field lost on the way shows up as a difference.
 * Order counts throughout: the maps compare entry by entry in sequence, and the stored keys must
 * follow the record. Reading is lenient about absent fields, which take defaults, but strict about
 * types, which raise an error naming the exact place.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/save/new_game.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game_test_support.h"

namespace {

using nlohmann::ordered_json;

// The numbers are written out here and not taken from the game code, so a change to the starting
// balance has to be made in this test as well.
TEST(NewGame, StartingBalancesAndCounters) {
  const SaveData d = MakeNewGameData();
  EXPECT_EQ(d.tut, -1);
  EXPECT_EQ(d.wand, 0);
  EXPECT_FALSE(d.finished);
  EXPECT_EQ(d.money, 300);
  EXPECT_EQ(d.gem, 0);
  EXPECT_EQ(d.methLV, 3);
  EXPECT_EQ(d.bottleNum, 10);
  EXPECT_EQ(d.storageUpgrade, 0);
  EXPECT_EQ(d.itemSold, 0);
  EXPECT_EQ(d.numUpgrade, 48);
  EXPECT_EQ(d.attractTime, 0.0f);
  EXPECT_EQ(d.unlock_herb, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(d.unlockedCustomer, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(d.visibleCustomer, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(d.meth.empty());
  EXPECT_TRUE(d.bottles.empty());
  EXPECT_TRUE(d.potionTable.empty());
  EXPECT_TRUE(d.customers.empty());
}

TEST(NewGame, FiveEmptyStorageSlotsAndTwoGrownBeds) {
  const SaveData d = MakeNewGameData();
  ASSERT_EQ(d.storage.size(), 5u);
  // An empty slot is an empty name with a count of 1, not 0, so emptiness has to be read from the
  // name.
  for (const auto& slot : d.storage) EXPECT_EQ(slot, ItemSlotData("", 1));

  ASSERT_EQ(d.plants.size(), 2u);
  for (const auto& bed : d.plants) {
    EXPECT_EQ(bed.level, 2);
    EXPECT_EQ(bed.growthLV, 0);
    ASSERT_EQ(bed.tree.size(), 4u);
    // The four plots of a bed alternate between two plants, and both beds are planted alike.
    const int32_t kinds[] = {0, 1, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("plot " + std::to_string(i));
      EXPECT_EQ(bed.tree[i].index, kinds[i]);
      EXPECT_EQ(bed.tree[i].growStep, 3);
      EXPECT_EQ(bed.tree[i].growthTime, 0.0f);
      EXPECT_EQ(bed.tree[i].timeleft, 0.0f);
    }
  }
}

TEST(NewGame, RoomLooksInOrder) {
  const SaveData d = MakeNewGameData();
  ASSERT_TRUE(d.upgradeData.has_value());
  // A list of pairs is used because it keeps the order, which a sorted map would hide. In each
  // pair the first number is currentIndex and the second unlockIndex, so the FloorBack entries
  // show look 0 while look 1 is already unlocked.
  const std::vector<std::pair<std::string, UpgradeData>> expected{
      {"Ceil_M", {0, 0}},       {"Counter_M", {0, 0}},    {"Front_Door", {0, 0}},   {"Wall_M", {0, 0}},
      {"Wall_L", {0, 0}},       {"Wall_R", {0, 0}},       {"Floor_M", {1, 1}},      {"Floor_L", {1, 1}},
      {"Floor_R", {1, 1}},      {"FloorBack_M", {0, 1}},  {"FloorBack_L", {0, 1}},  {"FloorBack_R", {0, 1}},
      {"Caldron", {0, 0}},      {"PotionTable1", {0, 0}}, {"PotionTable2", {0, 0}}, {"PotionTable3", {0, 0}},
      {"PotionTable4", {0, 0}}, {"WitchTable", {0, 0}},
  };
  std::vector<std::pair<std::string, UpgradeData>> actual(d.upgradeData->begin(), d.upgradeData->end());
  EXPECT_EQ(actual, expected);
}

TEST(NewGame, FiveOutfitPartsOwnedAndWorn) {
  const SaveData d = MakeNewGameData();
  const std::vector<std::string> parts{"Hat", "Hair", "Body", "Face", "Eyes"};
  std::vector<std::string> owned, worn;
  for (const auto& [part, flags] : d.unlockedCharacter) {
    owned.push_back(part);
    // One flag per piece: a single true means that part has just one piece and it is owned. The 0
    // expected below is the index of that piece.
    EXPECT_EQ(flags, std::vector<bool>{true}) << part;
  }
  for (const auto& [part, piece] : d.selectedCharacter) {
    worn.push_back(part);
    EXPECT_EQ(piece, 0) << part;
  }
  EXPECT_EQ(owned, parts);
  EXPECT_EQ(worn, parts);
}

TEST(SaveRecord, ConstructedRecordHasNoLookMapAndWritesNone) {
  const SaveData d;
  // The look map is optional, and a record built by its constructor has none, unlike one from
  // MakeNewGameData.
  EXPECT_FALSE(d.upgradeData.has_value());
  const ordered_json j = SaveDataToJson(d);
  // The key is left out altogether and not written as null, and reading such a record gives no map
  // again.
  EXPECT_FALSE(j.contains("upgradeData"));
  EXPECT_FALSE(SaveDataFromJson(j).upgradeData.has_value());

  // An empty map is not the same as no map: it is written and read back as such.
  SaveData withEmpty;
  // Creates the map without putting anything in it.
  withEmpty.upgradeData.emplace();
  const SaveData back = SaveDataFromJson(SaveDataToJson(withEmpty));
  ASSERT_TRUE(back.upgradeData.has_value());
  EXPECT_TRUE(back.upgradeData->empty());
}

TEST(SaveRecord, NestedRecordConstructors) {
  // The one duration fills both the time left and the total, so a brew starts with all of its time
  // ahead.
  const MethData m("potion_red_vigor", 8.0f);
  EXPECT_EQ(m.timeLeft, 8.0f);
  EXPECT_EQ(m.timeMax, 8.0f);
  const PersonSaveData p(3, "potion_blue_calm", 0);
  EXPECT_EQ(p.index, 3);
  EXPECT_EQ(p.pickedItem, "potion_blue_calm");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.position, (Vector2Data{0.0f, 0.0f}));
  // Default records use -1 for "none", because 0 is a valid index or status.
  EXPECT_EQ(PersonSaveData().status, -1);
  EXPECT_EQ(UpgradeData(), UpgradeData(-1, -1));
  EXPECT_EQ(HerbData().index, -1);
}

// Builds a record in which lists, maps, flags and fractions all differ from a new game. Later
// tests read entries by position, such as plants[1].tree[4] and customers[0], so additions must
// not shift them.
SaveData PlayedRecord() {
  SaveData d = MakeNewGameData();
  d.tut = 1;
  d.wand = 1;
  d.finished = true;
  d.money = 999999;
  d.gem = 17;
  d.attractTime = 37.25f;
  d.numUpgrade = 55;
  d.upgradeData->set("Side_Door", UpgradeData(2, 3));  // added after the new-game entries
  d.upgradeData->at("Wall_L") = UpgradeData(4, 4);
  d.plants[1].level = 7;
  d.plants[1].growthLV = 10;
  // The values are index, growthTime, timeleft and growStep in that order. This becomes the fifth
  // plot of a bed that starts with four, so the reader cannot assume a fixed size.
  d.plants[1].tree.push_back(HerbData{5, 12.0f, 12.0f, 1});
  d.plants[0].tree[2].growthTime = 0.1f;  // not exact in binary: the round trip must keep the same float
  d.storage[0] = ItemSlotData("herb_moonleaf", 12);
  d.meth.emplace_back("potion_red_vigor", 8.0f);
  // Lowered after construction, so the time left (1.2) and the total (8) differ and a mix-up of
  // the two would be noticed.
  d.meth.back().timeLeft = 1.2f;
  d.bottles = {true, false, true};
  d.potionTable = {ItemSlotData("potion_blue_calm", 1), ItemSlotData("", 1)};
  d.unlockedCustomer.push_back(6);
  PersonSaveData c(2, "potion_blue_calm", 0);
  c.position = {-3.5f, 1e-7f};
  d.customers.push_back(c);
  d.customers.emplace_back(4, "", 2);
  d.unlockedCharacter.set("Glasses", {false, true, false});
  d.selectedCharacter.set("Glasses", 1);
  // Scarf has a selection but no ownership entry, so the two maps need not hold the same keys. The
  // -1 also checks that a negative choice survives.
  d.selectedCharacter.set("Scarf", -1);
  return d;
}

TEST(SaveRecord, RoundTripThroughTheSaveStoreKeepsEverythingAndOrder) {
  const std::filesystem::path dir = gametest::FreshDataDir("record");
  std::filesystem::create_directories(dir);
  for (const SaveData& d : {MakeNewGameData(), PlayedRecord()}) {
    // Uses the settings SaveManager itself supplies, so the round trip runs with the game's own
    // store configuration.
    engine::SaveStore store(SaveManager::StoreSettings(dir));
    ASSERT_TRUE(store.Save("system", SaveDataToJson(d), "system.sav").ok());
    // A fresh store, as after a restart.
    engine::SaveStore next(SaveManager::StoreSettings(dir));
    // Loading through a second store means the data has to come from the disk and not from
    // anything the first store still holds.
    auto loaded = next.Load("system", "system.sav");
    ASSERT_TRUE(loaded.ok());
    const SaveData back = SaveDataFromJson(loaded.value());
    EXPECT_EQ(back, d);  // maps compare in order
    // The file itself lists the fields and the map entries as the record does.
    std::vector<std::string> keys, looks;
    // Equal records alone would not show how the file is laid out, so the keys are also read from
    // the loaded JSON in the order they appear.
    for (auto it = loaded.value().begin(); it != loaded.value().end(); ++it) keys.push_back(it.key());
    for (auto it = loaded.value()["upgradeData"].begin(); it != loaded.value()["upgradeData"].end(); ++it)
      looks.push_back(it.key());
    EXPECT_EQ(keys.front(), "tut");
    EXPECT_EQ(keys.back(), "selectedCharacter");
    std::vector<std::string> expected;
    for (const auto& [key, value] : *d.upgradeData) expected.push_back(key);
    EXPECT_EQ(looks, expected);
  }
  EXPECT_EQ(MakeNewGameData().upgradeData->begin()->first, "Ceil_M");
  std::filesystem::remove_all(dir);
}

TEST(SaveRecord, FieldsAreStoredUnderTheirOwnNames) {
  const ordered_json j = SaveDataToJson(PlayedRecord());
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected{
      "tut", "wand", "finished", "money", "methLV", "bottleNum", "storageUpgrade", "itemSold",
      "numUpgrade", "gem", "attractTime", "upgradeData", "unlock_herb", "plants", "storage", "meth",
      "bottles", "potionTable", "unlockedCustomer", "visibleCustomer", "customers", "unlockedCharacter",
      "selectedCharacter"};
  // Pins both the spelling and the order of the stored names. Renaming one would make existing
  // saves lose that value without an error, since an absent field takes its default.
  EXPECT_EQ(keys, expected);
  // JSON numbers compare by value, so the stored float 12.0 equals the integer 12 written here.
  EXPECT_EQ(j["plants"][1]["tree"][4], ordered_json::parse(R"({"index":5,"growthTime":12,"timeleft":12,"growStep":1})"));
  EXPECT_EQ(j["customers"][0]["position"], ordered_json::parse(R"({"x":-3.5,"y":1e-07})"));
  // Widening the float 1.2 to a double gives about 1.2000000477, which is not equal to 1.2. The
  // writer therefore has to store floats in their short decimal form, and the 1e-07 above relies
  // on that too.
  EXPECT_EQ(j["meth"][0], ordered_json::parse(R"({"itemName":"potion_red_vigor","timeLeft":1.2,"timeMax":8})"));
  EXPECT_EQ(j["upgradeData"]["Floor_M"], ordered_json::parse(R"({"currentIndex":1,"unlockIndex":1})"));
}

TEST(SaveRecord, MissingFieldsTakeDefaults) {
  // An empty object must read as exactly the default record, which makes the constructor's values
  // the defaults for absent fields.
  EXPECT_EQ(SaveDataFromJson(ordered_json::object()), SaveData());

  const SaveData d = SaveDataFromJson(ordered_json::parse(R"({
    "money": 42,
    "plants": [{"tree": [{"index": 2}]}],
    "storage": [{"name": "herb_moonleaf"}],
    "meth": [{"itemName": "potion_red_vigor"}],
    "customers": [{"index": 3, "position": {"x": 1.5}}],
    "upgradeData": {"Wall_M": {"currentIndex": 2}},
    "futureField": {"anything": true}
  })"));
  // Getting this far also shows that the unknown futureField was ignored and did not raise an
  // error.
  EXPECT_EQ(d.money, 42);
  EXPECT_EQ(d.methLV, 3);
  EXPECT_EQ(d.unlockedCustomer, SaveData().unlockedCustomer);
  ASSERT_EQ(d.plants.size(), 1u);
  EXPECT_EQ(d.plants[0].level, 2);
  ASSERT_EQ(d.plants[0].tree.size(), 1u);
  // Defaults apply inside nested entries as well: only the index was given, so growStep is 0 here,
  // not the 3 of a new game's plants.
  EXPECT_EQ(d.plants[0].tree[0], (HerbData{2, 0.0f, 0.0f, 0}));
  EXPECT_EQ(d.storage.at(0), ItemSlotData("herb_moonleaf", 1));
  EXPECT_EQ(d.meth.at(0).timeMax, 0.0f);
  ASSERT_EQ(d.customers.size(), 1u);
  EXPECT_EQ(d.customers[0].status, -1);
  EXPECT_EQ(d.customers[0].pickedItem, "");
  EXPECT_EQ(d.customers[0].position, (Vector2Data{1.5f, 0.0f}));
  // The absent unlockIndex becomes -1 even though look 2 is in use; reading does not bring the two
  // into line.
  EXPECT_EQ(d.upgradeData->at("Wall_M"), UpgradeData(2, -1));
}

TEST(SaveRecord, WrongTypesAreErrorsNamingTheField) {
  // Each case pairs a record with the path the error must carry. Besides plain type mix-ups,
  // 3000000000 is above the 32-bit limit of 2147483647, 1e300 does not fit a float, and 1.5 is
  // refused, not rounded.
  const std::vector<std::pair<const char*, const char*>> cases{
      {R"([])", "(record)"},
      {R"({"money": "300"})", "money"},
      {R"({"money": 1.5})", "money"},
      {R"({"money": 3000000000})", "money"},
      {R"({"finished": 1})", "finished"},
      {R"({"attractTime": "soon"})", "attractTime"},
      {R"({"attractTime": 1e300})", "attractTime"},
      {R"({"plants": {}})", "plants"},
      {R"({"plants": [{"tree": [{"index": 0}, {"growStep": "3"}]}]})", "plants[0].tree[1].growStep"},
      {R"({"bottles": [true, 1]})", "bottles[1]"},
      {R"({"storage": [null]})", "storage[0]"},
      {R"({"customers": [{"position": {"x": "1"}}]})", "customers[0].position.x"},
      {R"({"upgradeData": []})", "upgradeData"},
      {R"({"upgradeData": {"Wall_M": {"currentIndex": null}}})", R"(upgradeData["Wall_M"].currentIndex)"},
      {R"({"unlockedCharacter": {"Hat": [true, "no"]}})", R"(unlockedCharacter["Hat"][1])"},
      {R"({"selectedCharacter": {"Hat": false}})", R"(selectedCharacter["Hat"])"},
  };
  for (const auto& [text, path] : cases) {
    SCOPED_TRACE(text);
    try {
      SaveDataFromJson(ordered_json::parse(text));
      // Reached only when the reader did not throw, that is, when it took a bad value.
      ADD_FAILURE() << "accepted";
    } catch (const SaveDataError& e) {
      EXPECT_EQ(e.path(), path);
      // The path must also stand in quotes in the message, so that a log line alone is enough to
      // find the faulty field.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + path + "\""), std::string::npos) << e.what();
    }
  }
}

TEST(SaveRecord, MapEntriesStayPutWhenOthersAreAdded) {
  // Managers keep a reference to their own entry while other parts add theirs.
  SaveData d = MakeNewGameData();
  // Both references are taken before the maps grow. With storage that moves its entries when it
  // grows, the hundred additions to each map would leave them dangling.
  std::vector<bool>& hats = d.unlockedCharacter.at("Hat");
  UpgradeData& wall = d.upgradeData->at("Wall_M");
  for (int i = 0; i < 100; ++i) {
    d.unlockedCharacter.set("Part" + std::to_string(i), {});
    (*d.upgradeData)["Object" + std::to_string(i)];
  }
  // Writing through the old references and then looking the entries up by key shows that they
  // still refer to the live entries and not to stale copies.
  hats.push_back(false);
  wall.unlockIndex = 3;
  EXPECT_EQ(d.unlockedCharacter.at("Hat"), (std::vector<bool>{true, false}));
  EXPECT_EQ(d.upgradeData->at("Wall_M").unlockIndex, 3);
  // Object7 was only named with the index operator, which creates a missing entry with the default
  // (-1, -1).
  EXPECT_EQ(d.upgradeData->at("Object7"), UpgradeData(-1, -1));
}

}  // namespace
