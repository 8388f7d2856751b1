#include "game/core/save/save_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/save/save_store.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::LogCapture;

namespace {

class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = gametest::FreshDataDir("save"); }
  void TearDown() override { fs::remove_all(dir); }

  // A fresh world on the same data folder, as at every launch.
  SaveManager* Launch(const std::string& deviceLang = "EN") {
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir, deviceLang);
    return world->CreateObject("Main")->AddComponent<SaveManager>();
  }
  engine::Preferences& prefs() { return world->Service<engine::Environment>().prefs(); }
  std::vector<fs::path> Files(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(SaveManagerTest, LanguageAtCreationFollowsPreferenceThenDevice) {
  struct Case {
    const char* device;
    const char* stored;  // nullptr: no "Lang" preference
    const char* expect;
  };
  for (Case c : {Case{"TH", nullptr, "TH"}, Case{"EN", nullptr, "EN"}, Case{"FR", nullptr, "EN"},
                 Case{"TH", "ES", "ES"}, Case{"EN", "TH", "TH"}}) {
    fs::remove_all(dir);
    if (c.stored) {
      engine::Preferences p(dir / "prefs.json");
      fs::create_directories(dir);
      p.SetString("Lang", c.stored);
      ASSERT_TRUE(p.Save());
    }
    SaveManager* sm = Launch(c.device);
    EXPECT_EQ(sm->lang, c.expect) << "device " << c.device;
    EXPECT_EQ(SaveManager::Ins, sm);
  }
}

TEST_F(SaveManagerTest, RateIsCreatedAsZeroButAnExistingOneKept) {
  Launch();
  EXPECT_TRUE(prefs().HasKey("rate"));
  EXPECT_EQ(prefs().GetInt("rate", -1), 0);
  prefs().SetInt("rate", 7);
  prefs().Save();
  Launch();
  EXPECT_EQ(prefs().GetInt("rate", -1), 7);
}

TEST_F(SaveManagerTest, LoadWithoutAFileBuildsANewGameAndCallsBackOnce) {
  LogCapture log;
  SaveManager* sm = Launch();
  int loaded = 0;
  sm->onLoaded = [&] { ++loaded; };
  sm->Load();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(log.Has("new data!!"));
  EXPECT_FALSE(log.Has("Save Loaded"));
  EXPECT_EQ(sm->data.money, 300);
  EXPECT_EQ(sm->data.tut, -1);
  EXPECT_FALSE(fs::exists(dir / "system.sav"));  // nothing is written until a save
}

TEST_F(SaveManagerTest, SavedRecordIsReadBackByTheNextLaunch) {
  SaveManager* sm = Launch();
  sm->Load();
  sm->data.money = 1234;
  sm->data.tut = 1;
  int saved = 0;
  sm->onSaved = [&] { ++saved; };
  sm->Save();
  sm->data.money = 4321;
  sm->Save();
  EXPECT_EQ(saved, 2);

  // One key, holding the latest record; the bytes carry no readable field name.
  engine::SaveStore store(SaveManager::StoreSettings(dir));
  auto value = store.Load("system", "system.sav");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value()["money"], 4321);
  std::ifstream in(dir / "system.sav", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.find("money"), std::string::npos);

  LogCapture log;
  SaveManager* again = Launch();
  again->Load();
  EXPECT_TRUE(log.Has("Save Loaded"));
  EXPECT_EQ(again->data.money, 4321);
  EXPECT_EQ(again->data.tut, 1);
}

TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndTheBackupRestored) {
  SaveManager* sm = Launch();
  sm->Load();
  sm->data.money = 500;
  sm->Save();  // the good save that becomes the backup
  sm->data.money = 600;
  sm->Save();
  {
    std::fstream f(dir / "system.sav", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(90);
    char c;
    f.read(&c, 1);
    f.seekp(90);
    c ^= 0x40;
    f.write(&c, 1);
  }
  LogCapture log;
  SaveManager* again = Launch();
  again->Load();
  EXPECT_EQ(again->data.money, 500);  // never half-loaded: the whole previous record
  EXPECT_EQ(Files("system.sav.damaged").size(), 1u);
  EXPECT_GE(log.Count("cannot be read"), 1);
  EXPECT_GE(log.Count("restored from its backup"), 1);
  // The restored record is back in place, so a quit before the next save keeps it.
  SaveManager* third = Launch();
  third->Load();
  EXPECT_EQ(third->data.money, 500);
}

TEST_F(SaveManagerTest, UnreadableFileWithoutBackupStartsANewGameAndKeepsTheFile) {
  fs::create_directories(dir);
  { std::ofstream(dir / "system.sav", std::ios::binary) << "this is not a save file at all"; }
  LogCapture log;
  SaveManager* sm = Launch();
  sm->Load();
  EXPECT_EQ(sm->data.money, 300);
  EXPECT_TRUE(log.Has("new data!!"));
  ASSERT_EQ(Files("system.sav.damaged").size(), 1u);
  std::ifstream in(Files("system.sav.damaged")[0]);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "this is not a save file at all");
}

namespace {

enum class Copy { Missing, Good, Damaged, Keyless, OtherPassword, Deep, Wide, VeryWide };

// The key map's JSON of a played record with one more field, `extra`, in the
// record: a crafted or damaged copy the reader must refuse without harm.
std::string PayloadWith(const std::string& extra) {
  nlohmann::json record = gametest::PlayedRecord(700);
  record.erase("upgradeData");
  std::string text = record.dump();
  text.pop_back();  // the record's closing brace
  return "{\"system\":" + text + "," + extra + "}}";
}
std::string Nested(std::size_t depth) { return "\"x\":" + std::string(depth, '[') + std::string(depth, ']'); }
std::string WideLooks(std::size_t keys) {
  std::string map = "\"upgradeData\":{";
  for (std::size_t i = 0; i < keys; ++i) map += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{}";
  return map + "}";
}

// Writes one copy of the save file (current or backup) in the given state.
void Put(const fs::path& dir, const std::string& name, Copy state, int money) {
  if (state == Copy::Missing) return;
  const fs::path scratch = dir / "scratch";
  fs::create_directories(scratch);
  engine::SaveStore store({state == Copy::OtherPassword ? "someotherpasswrd" : POTION_SAVE_PASSWORD, scratch.string(),
                          SaveManager::kKeyLabel});
  if (state == Copy::Deep || state == Copy::Wide || state == Copy::VeryWide) {
    const std::string extra =
        state == Copy::Deep ? Nested(300000) : WideLooks(state == Copy::Wide ? 100000 : 1000000);
    auto bytes = engine::EncodeSavePayload(PayloadWith(extra), POTION_SAVE_PASSWORD, SaveManager::kKeyLabel,
                                           *engine::savecrypto::ProcessSalt(), engine::saveformat::kIterations);
    ASSERT_TRUE(bytes.ok());
    std::ofstream(dir / name, std::ios::binary) << bytes.value();
    return;
  }
  if (state == Copy::Keyless)
    ASSERT_TRUE(store.Save("other", 1, "f.sav").ok());
  else
    ASSERT_TRUE(store.Save("system", nlohmann::json(gametest::PlayedRecord(money)), "f.sav").ok());
  if (state == Copy::Damaged) {
    // Flipped, not overwritten: a byte that already held the new value would be no damage.
    std::fstream f(scratch / "f.sav", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(90);
    const char c = static_cast<char>(f.get() ^ 0x40);
    f.seekp(90);
    f.put(c);
  }
  fs::rename(scratch / "f.sav", dir / name);
  fs::remove_all(scratch);
}

}  // namespace

TEST_F(SaveManagerTest, RecoveryFindsTheNewestGoodRecordAndKeepsEveryUnusableFile) {
  struct Case {
    const char* what;
    Copy main, backup;
    int expectMoney;  // 300: a new game
    size_t keptAside;
  };
  const Case cases[] = {
      {"good file", Copy::Good, Copy::Good, 700, 0},
      {"backup only", Copy::Missing, Copy::Good, 500, 0},
      {"damaged file, good backup", Copy::Damaged, Copy::Good, 500, 1},
      {"keyless file, good backup", Copy::Keyless, Copy::Good, 500, 1},
      {"file of another password, good backup", Copy::OtherPassword, Copy::Good, 500, 1},
      {"keyless file alone", Copy::Keyless, Copy::Missing, 300, 1},
      {"damaged file, damaged backup", Copy::Damaged, Copy::Damaged, 300, 2},
      {"no file, backup of another password", Copy::Missing, Copy::OtherPassword, 300, 1},
      // Crafted records: refused as they are parsed, without using up the
      // stack or time, then handled like any other unusable file.
      {"300,000 nested arrays, good backup", Copy::Deep, Copy::Good, 500, 1},
      {"looks of 100,000 keys, good backup", Copy::Wide, Copy::Good, 500, 1},
      {"looks of 1,000,000 keys, good backup", Copy::VeryWide, Copy::Good, 500, 1},
      {"nested file and backup", Copy::Deep, Copy::Deep, 300, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Put(dir, "system.sav", c.main, 700);
    Put(dir, "system.sav.bak", c.backup, 500);

    SaveManager* sm = Launch();
    sm->Load();
    EXPECT_EQ(sm->data.money, c.expectMoney);
    EXPECT_EQ(Files("system.sav.damaged").size() + Files("system.sav.bak.damaged").size(), c.keptAside);
    if (c.expectMoney == 300) {
      // A new game: the first save must not rotate anything over a backup.
      sm->Save();
      EXPECT_FALSE(fs::exists(dir / "system.sav.bak"));
    } else {
      // The record found is in place at once: a kill now still finds it.
      SaveManager* again = Launch();
      again->Load();
      EXPECT_EQ(again->data.money, c.expectMoney);
    }
    EXPECT_EQ(Files("system.sav.damaged").size() + Files("system.sav.bak.damaged").size(), c.keptAside);
  }
}

TEST_F(SaveManagerTest, ReadErrorAtLoadStopsTheStartAndLeavesTheFilesAlone) {
  // A folder where a file should be: the system refuses the read, which says
  // nothing about the save, so nothing is moved, replaced or started anew.
  for (const char* blocked : {"system.sav", "system.sav.bak"}) {
    SCOPED_TRACE(blocked);
    fs::remove_all(dir);
    fs::create_directories(dir / blocked);
    SaveManager* sm = Launch();
    int loaded = 0;
    sm->onLoaded = [&] { ++loaded; };
    EXPECT_THROW(sm->Load(), std::runtime_error);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(sm->availableSaving);
    sm->Save();
    EXPECT_FALSE(sm->lastSaveSucceeded());
    EXPECT_TRUE(fs::is_directory(dir / blocked));
    EXPECT_TRUE(Files("system.sav.damaged").empty());
    EXPECT_EQ(fs::exists(dir / "system.sav"), std::string(blocked) == "system.sav");
  }
}

TEST_F(SaveManagerTest, RecordOfTheWrongShapeIsNotHalfLoaded) {
  fs::create_directories(dir);
  engine::SaveStore store(SaveManager::StoreSettings(dir));
  ASSERT_TRUE(store.Save("system", {{"money", 999}, {"plants", "not a list"}}, "system.sav").ok());
  LogCapture log;
  SaveManager* sm = Launch();
  sm->Load();
  EXPECT_EQ(sm->data.money, 300);  // a new game, not 999 with default plants
  EXPECT_GE(log.Count("not a valid record"), 1);
}

TEST_F(SaveManagerTest, ANegativeBalanceSurvivesARestartUnchanged) {
  // Sowing and refills may spend below zero; the next start must not hand
  // the coins back.
  SaveManager* sm = Launch();
  sm->Load();
  sm->data.money = -45;
  sm->Save();
  LogCapture log;
  SaveManager* again = Launch();
  again->Load();
  EXPECT_EQ(again->data.money, -45);
  EXPECT_FALSE(log.Has("brought into range"));
}
