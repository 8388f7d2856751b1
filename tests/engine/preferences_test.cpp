/*
 * Exercises a typed key-value store on real files: what survives a save and reload, what happens
 * to damaged files and unusable entries, and when saving fails or is skipped. Each test works in
 * its own empty temporary folder, and a second store opened on the same path plays the part of a
 * restart. Log output is captured so that tests can count the reports.
 */
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

// Binary mode keeps the comparison byte for byte. A missing file reads as an empty string, the
// same as an empty one.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk when this
// returns.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests running in parallel apart; the folder is cleared first
    // in case an earlier process had the same id.
    dir_ = fs::temp_directory_path() / ("potion-prefs-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Collects lines of every level, not warnings alone.
    oldSink_ = engine::SetLogSink([this](engine::LogLevel, std::string_view s) { warnings_.emplace_back(s); });
  }
  void TearDown() override {
    engine::SetLogSink(oldSink_);
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / "prefs.json"; }

  fs::path dir_;
  std::vector<std::string> warnings_;
  engine::LogSink oldSink_;
};

TEST_F(PreferencesTest, ValuesAndTheirTypesSurviveASaveAndReload) {
  {
    // The inner scope ends this store before the next one opens the file, so the later values can
    // only come from disk.
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("Lang"));
    EXPECT_EQ(prefs.GetFloat("dark", 0.85f), 0.85f);
    prefs.SetString("Lang", "TH");
    prefs.SetInt("rate", 0);
    prefs.SetFloat("dark", 0.85f);
    prefs.SetFloat("whole", 1.0f);  // must come back as a float, not an int
    prefs.SetInt("gone", 5);
    prefs.DeleteKey("gone");
    prefs.SetString("retyped", "x");
    prefs.SetInt("retyped", 7);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(File());
  EXPECT_EQ(prefs.GetString("Lang"), "TH");
  EXPECT_TRUE(prefs.HasKey("rate"));
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(prefs.GetInt("rate", -1), 0);
  EXPECT_EQ(prefs.GetFloat("dark"), 0.85f);
  EXPECT_EQ(prefs.GetFloat("whole", -1.0f), 1.0f);
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetInt("retyped"), 7);

  // A getter of another type gives the default, whatever the stored value.
  EXPECT_EQ(prefs.GetInt("dark", -1), -1);
  // The stored 1.0 would convert to an int without loss, and is still refused.
  EXPECT_EQ(prefs.GetInt("whole", -1), -1);
  EXPECT_EQ(prefs.GetFloat("rate", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("rate", "none"), "none");
  EXPECT_EQ(prefs.GetInt("Lang", -1), -1);
  EXPECT_EQ(prefs.GetString("retyped", "none"), "none");
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // An object cut short, an array, an empty file and a bare string. The second and fourth are
  // valid JSON, but not an object at the top level.
  const std::string damaged[] = {"{\"Lang\": \"EN\",", "[1, 2]", "", "\"EN\""};
  std::vector<fs::path> kept;
  for (const std::string& text : damaged) {
    WriteText(File(), text);
    warnings_.clear();
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("Lang")) << text;
    EXPECT_FALSE(fs::exists(File())) << text;
    ASSERT_EQ(warnings_.size(), 1u) << text;
    // The expected names run prefs.json.bad, then .bad-1, .bad-2 and .bad-3, numbered by how many
    // are already kept.
    kept.push_back(dir_ / (kept.empty() ? std::string("prefs.json.bad")
                                        : "prefs.json.bad-" + std::to_string(kept.size())));
    EXPECT_EQ(ReadText(kept.back()), text) << kept.back();  // earlier ones are not overwritten
    EXPECT_NE(warnings_[0].find(kept.back().filename().string()), std::string::npos) << warnings_[0];
  }
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(ReadText(kept[i]), damaged[i]);
}

TEST_F(PreferencesTest, EntriesOfOtherTypesAreSkipped) {
  // 4294967296 is 2^32, outside a 32-bit int, and 1e300 fits a double but is far above the largest
  // float, about 3.4e38. Such values are dropped, not clamped or wrapped.
  WriteText(File(), R"({"rate": 3, "Lang": "FR", "dark": 0.5, "flag": true, "list": [1], "nothing": null,
                        "tooBig": 4294967296, "tooNegative": -4294967296, "hugeFloat": 1e300})");
  Preferences prefs(File());
  EXPECT_EQ(prefs.GetInt("rate"), 3);
  EXPECT_EQ(prefs.GetString("Lang"), "FR");
  EXPECT_EQ(prefs.GetFloat("dark"), 0.5f);
  for (const char* key : {"flag", "list", "nothing", "tooBig", "tooNegative", "hugeFloat"}) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  }
  EXPECT_EQ(warnings_.size(), 6u);
  EXPECT_TRUE(fs::exists(File()));  // the file itself is fine and stays
}

TEST_F(PreferencesTest, FailedSaveReportsAndKeepsTheOldFile) {
  Preferences ok(File());
  ok.SetInt("rate", 1);
  ASSERT_TRUE(ok.Save());
  const std::string before = ReadText(File());

  // A regular file where a folder is needed makes the save fail even for root, whom permission
  // bits would not stop.
  WriteText(dir_ / "blocker", "a file, not a folder");
  Preferences blocked(dir_ / "blocker" / "prefs.json");
  blocked.SetInt("rate", 2);
  EXPECT_FALSE(blocked.Save());
  EXPECT_FALSE(warnings_.empty());

  // JSON has no way to write NaN, so the store must not take the value at all.
  ok.SetFloat("dark", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(ok.HasKey("dark"));
  EXPECT_EQ(ReadText(File()), before);
}

}  // namespace

TEST_F(PreferencesTest, SaveWritesOnlyWhenSomethingChanged) {
  engine::Preferences p(File());
  p.SetFloat("Music", 0.5f);
  ASSERT_TRUE(p.Save());
  // A save that puts a new file in place of the old one changes the inode number, so comparing
  // numbers shows whether the file was replaced even when its content is the same.
  auto inode = [&] {
    struct stat st {};
    ::stat(File().c_str(), &st);
    return st.st_ino;
  };
  const auto first = inode();
  p.SetFloat("Music", 0.5f);  // the same value
  ASSERT_TRUE(p.Save());
  // Loading alone must not count as a change.
  engine::Preferences reread(File());
  ASSERT_TRUE(reread.Save());
  EXPECT_EQ(inode(), first);  // not rewritten
  p.SetFloat("Music", 0.25f);
  ASSERT_TRUE(p.Save());
  EXPECT_NE(inode(), first);
  p.DeleteKey("Music");
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(engine::Preferences(File()).HasKey("Music"));
}
