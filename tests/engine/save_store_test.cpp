/*
 * Tests an encrypted save store by writing real files into a temporary folder, altering or
 * replacing their bytes, and checking which record or which exact error comes back. The fixture
 * hands out stores that share nothing but that folder, so a record read by a second store must
 * have come from disk. Some tests go through the store; others call the decoder, the key functions
 * or the JSON parser directly to reach one layer alone. Byte positions come from the format's own
 * constants, so the damage tests follow the layout if it moves. The expected errors also fix an
 * order of checks: leading bytes, then version, then completeness and integrity.
 */
#include "engine/save/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/save/save_format.h"

namespace fs = std::filesystem;
using engine::SaveCopy;
using engine::SaveError;
using engine::SaveStore;
using nlohmann::json;

namespace {

constexpr const char* kPassword = "testpasswordabcd";
// The label the fixture file was written under.
constexpr const char* kLabel = "potion shop save";

// Returns an empty string when the file can't be opened, so two missing files would compare equal;
// the tests assert a successful save before they compare bytes. Binary mode keeps the bytes as
// they are on disk.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the content in place and doesn't create a missing folder. The stream closes at the end
// of the function, so the bytes are written out before the caller loads the file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Equal arguments give equal records, so a test can rebuild the value it expects instead of
// keeping it. The fields mix a negative number, a fraction, a nested object and a list of booleans
// to take each through a round trip; padding only makes the record larger.
json Record(int money, std::size_t padding = 0) {
  // In nlohmann::json a braced list made up of string-first pairs becomes an object and other
  // lists become arrays, which is why upgradeData is an object and bottles an array.
  return json{{"tut", -1}, {"money", money}, {"attractTime", 12.5}, {"pad", std::string(padding, 'x')},
              {"upgradeData", {{"Caldron", {{"currentIndex", 0}, {"unlockIndex", 2}}}}},
              {"bottles", {true, false, true}}};
}

class SaveStoreTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run side by side out of each other's folder, and
  // remove_all clears what an aborted run left. folder_ is only named here, not created: the first
  // Save has to make it, and tests that place a file there themselves create it first.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("potion-save-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    folder_ = dir_ / "data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Builds a new store on each call, over the same folder and label. A test that writes through
  // one temporary store and reads through another therefore can't be served from the first one's
  // memory.
  SaveStore Store(std::string password = kPassword) const { return SaveStore({std::move(password), folder_.string(), kLabel}); }
  fs::path File(const std::string& name = "system.sav") const { return folder_ / name; }

  fs::path dir_, folder_;
};

TEST_F(SaveStoreTest, KeysRoundTripAndSavingAKeyAgainReplacesIt) {
  SaveStore store = Store();
  EXPECT_FALSE(store.Exists("system.sav"));
  EXPECT_EQ(store.Load("system", "system.sav").error(), SaveError::NotFound);
  EXPECT_EQ(store.HasKey("system", "system.sav").error(), SaveError::NotFound);

  ASSERT_TRUE(store.Save("system", Record(300), "system.sav"));  // creates the missing folder too
  ASSERT_TRUE(store.Save("other", json{{"n", 1}}, "system.sav"));
  ASSERT_TRUE(store.Save("system", Record(301), "system.sav"));

  EXPECT_TRUE(store.Exists("system.sav"));
  EXPECT_TRUE(store.HasKey("system", "system.sav").value());
  // In a readable file an absent key is a successful answer of false, while Load gives NotFound
  // for it, the same error as for a missing file. HasKey gives NotFound only when the file itself
  // is absent.
  EXPECT_FALSE(store.HasKey("missing", "system.sav").value());
  EXPECT_EQ(store.Load("missing", "system.sav").error(), SaveError::NotFound);

  // A second store (as after a restart) reads what the first wrote.
  SaveStore later = Store();
  EXPECT_EQ(later.Load("system", "system.sav").value(), Record(301));
  EXPECT_EQ(later.Load("other", "system.sav").value(), json({{"n", 1}}));
  auto decoded = engine::DecodeSaveFile(ReadBytes(File()), kPassword, kLabel);
  ASSERT_TRUE(decoded);
  // Three saves under two keys leave two records: the second save of "system" replaced the first
  // and left "other" in place.
  EXPECT_EQ(decoded.value().records.size(), 2u);
}

TEST_F(SaveStoreTest, WrongPasswordIsToldApartAndLeavesTheFileAlone) {
  ASSERT_TRUE(Store().Save("system", Record(300), "system.sav"));
  const std::string before = ReadBytes(File());
  SaveStore other = Store("otherpasswordxyz");
  EXPECT_EQ(other.Load("system", "system.sav").error(), SaveError::WrongPassword);
  EXPECT_EQ(other.HasKey("system", "system.sav").error(), SaveError::WrongPassword);
  // The program's label is part of the key: the same password under another label cannot read it either.
  SaveStore otherProgram({kPassword, folder_.string(), "another program"});
  EXPECT_EQ(otherProgram.Load("system", "system.sav").error(), SaveError::WrongPassword);
  // Failed reads must not touch the file, so that the right password still opens it afterwards.
  EXPECT_EQ(ReadBytes(File()), before);
}

// Flips one bit at chosen offsets and checks the exact error, then flips another bit at each
// offset in turn and checks only that decoding fails.
TEST_F(SaveStoreTest, EveryFlippedByteGivesACleanError) {
  ASSERT_TRUE(Store().Save("system", Record(300), "system.sav"));
  const std::string good = ReadBytes(File());
  const std::size_t n = good.size();
  namespace f = engine::saveformat;

  struct Case {
    std::size_t offset;
    SaveError expected;
  };
  // Only the leading bytes and the version have errors of their own. A changed key check must come
  // out as Tampered, not WrongPassword, so that damage isn't blamed on the password, and a changed
  // length must be Tampered, not Truncated.
  const Case cases[] = {
      {0, SaveError::NotASaveFile},          {f::kOffsetVersion, SaveError::UnsupportedVersion},
      {f::kOffsetIterations, SaveError::Tampered}, {f::kOffsetSalt + 3, SaveError::Tampered},
      {f::kOffsetKeyCheck, SaveError::Tampered},   {f::kOffsetNonce + 11, SaveError::Tampered},
      {f::kOffsetLength, SaveError::Tampered},     {f::kOffsetDigest + 7, SaveError::Tampered},
      {f::kHeaderSize, SaveError::Tampered},       {(f::kHeaderSize + n) / 2, SaveError::Tampered},
      {n - 16, SaveError::Tampered},               {n - 1, SaveError::Tampered},
  };
  SaveStore store = Store();
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.offset] = static_cast<char>(bad[c.offset] ^ 0x01);
    WriteBytes(File(), bad);
    auto got = store.Load("system", "system.sav");
    // Asserted first because error() is only meaningful on a failed result.
    ASSERT_FALSE(got) << "offset " << c.offset;
    EXPECT_EQ(got.error(), c.expected) << "offset " << c.offset << " gave " << engine::SaveErrorName(got.error());
  }
  // And no offset at all lets a changed file through.
  for (std::size_t i = 0; i < n; ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x80);
    ASSERT_FALSE(engine::DecodeSaveFile(bad, kPassword, kLabel)) << "offset " << i;
  }
}

TEST_F(SaveStoreTest, EveryTruncationIsReportedAsTruncated) {
  ASSERT_TRUE(Store().Save("system", Record(300), "system.sav"));
  const std::string good = ReadBytes(File());
  // Starts at length 0, so an empty file counts as Truncated rather than NotASaveFile, and ends
  // one byte short of the whole file.
  for (std::size_t len = 0; len < good.size(); ++len) {
    auto got = engine::DecodeSaveFile(std::string_view(good).substr(0, len), kPassword, kLabel);
    ASSERT_FALSE(got) << "length " << len;
    EXPECT_EQ(got.error(), SaveError::Truncated) << "length " << len;
  }
  WriteBytes(File(), good.substr(0, good.size() - 5));
  EXPECT_EQ(Store().Load("system", "system.sav").error(), SaveError::Truncated);
}

TEST_F(SaveStoreTest, ForeignFilesAreRefused) {
  ASSERT_TRUE(Store().Save("system", Record(300), "system.sav"));
  std::string newer = ReadBytes(File());
  // Changing the version also changes a header that is otherwise protected, yet the answer must be
  // UnsupportedVersion and not Tampered. The version therefore has to be judged before the
  // integrity check.
  newer[engine::saveformat::kOffsetVersion] = 2;
  // One byte too many is Tampered, whereas one byte too few is Truncated.
  std::string appended = ReadBytes(File()) + "x";

  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(rng());

  // The JSON text is only 29 bytes long but must be NotASaveFile, while the first 29 bytes of a
  // good file are Truncated. The leading bytes decide before the length does.
  const std::pair<std::string, SaveError> cases[] = {
      {noise, SaveError::NotASaveFile},
      {"{\"system\": {\"money\": 999999}}", SaveError::NotASaveFile},
      {"PSHPSAVX" + std::string(100, '\0'), SaveError::NotASaveFile},
      {newer, SaveError::UnsupportedVersion},
      {appended, SaveError::Tampered},
  };
  SaveStore store = Store();
  for (const auto& [bytes, expected] : cases) {
    WriteBytes(File(), bytes);
    EXPECT_EQ(store.Load("system", "system.sav").error(), expected) << bytes.substr(0, 12);
    EXPECT_EQ(store.HasKey("system", "system.sav").error(), expected);
  }
  fs::remove(File());
  fs::create_directory(File());  // a folder where the file should be
  // Something exists at the path but can't be read as a file, so the answer must differ from
  // NotFound.
  EXPECT_EQ(store.Load("system", "system.sav").error(), SaveError::IoError);
}

TEST_F(SaveStoreTest, NamesThatLeaveTheFolderAreRejected) {
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("system", Record(1), "system.sav"));
  // The name with a zero byte needs its explicit length of 3: built from the bare literal it would
  // end at the zero and become "a". The .tmp name is refused even though it stays inside the
  // folder, while names ending in a .damaged- suffix must stay usable, as the MoveAside test loads
  // them.
  const std::string names[] = {"", ".", "..", "../escape.sav", "sub/system.sav", "/tmp/abs.sav",
                               "a\\b.sav", std::string("a\0b", 3), "line\nbreak", "system.sav.tmp",
                               std::string(201, 'n')};
  for (const std::string& name : names) {
    // Exists has no error to return, so a bad name simply counts as absent.
    EXPECT_FALSE(store.Exists(name)) << name;
    EXPECT_EQ(store.Save("system", Record(2), name).error(), SaveError::BadName) << name;
    EXPECT_EQ(store.Load("system", name).error(), SaveError::BadName) << name;
    EXPECT_EQ(store.HasKey("system", name).error(), SaveError::BadName) << name;
    EXPECT_EQ(store.MoveAside(name).error(), SaveError::BadName) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "escape.sav"));
  EXPECT_FALSE(fs::exists("/tmp/abs.sav"));
  // The rejected saves all carried Record(2), so finding Record(1) shows that none of them reached
  // the good file.
  EXPECT_EQ(store.Load("system", "system.sav").value(), Record(1));
}

TEST_F(SaveStoreTest, BackupHoldsTheLastGoodFileAndDamageIsKeptAside) {
  std::vector<std::string> warnings;
  // The sink is in place before the first save, so the later count of one warning also shows that
  // ordinary saves and failed reads log nothing.
  auto oldSink = engine::SetLogSink([&](engine::LogLevel, std::string_view s) { warnings.emplace_back(s); });
  SaveStore store = Store();
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).error(), SaveError::NotFound);
  ASSERT_TRUE(store.Save("system", Record(1), "system.sav"));
  EXPECT_FALSE(store.Exists("system.sav", SaveCopy::Backup));  // nothing to back up yet
  ASSERT_TRUE(store.Save("system", Record(2), "system.sav"));
  // After saving 1 and then 2, the current file holds 2 and the backup holds 1.
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).value(), Record(1));

  // Damage the current file: reading fails cleanly, the backup still serves.
  std::string damaged = ReadBytes(File());
  // XOR with a nonzero value is certain to change the byte, whatever it was.
  damaged[damaged.size() / 2] ^= 0x55;
  WriteBytes(File(), damaged);
  EXPECT_EQ(store.Load("system", "system.sav").error(), SaveError::Tampered);
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).value(), Record(1));

  // Saving over it moves the damaged file aside and leaves the good backup as it was.
  ASSERT_TRUE(store.Save("system", Record(3), "system.sav"));
  EXPECT_EQ(store.Load("system", "system.sav").value(), Record(3));
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).value(), Record(1));
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(folder_)) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (e.path().filename().string().rfind("system.sav.damaged-", 0) == 0) aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  // The damaged file must be kept byte for byte, not rewritten or repaired.
  EXPECT_EQ(ReadBytes(aside[0]), damaged);
  ASSERT_EQ(warnings.size(), 1u);
  // The warning has to name the file that was set aside, so that it can be found, and must not
  // give away the password.
  EXPECT_NE(warnings[0].find(aside[0].filename().string()), std::string::npos);
  EXPECT_EQ(warnings[0].find(kPassword), std::string::npos);
  // The lambda refers to the local warnings vector, so the old sink must be back before that
  // vector goes out of scope.
  engine::SetLogSink(oldSink);

  // The next save backs up the new good file.
  ASSERT_TRUE(store.Save("system", Record(4), "system.sav"));
  // The backup goes from 1 straight to 3: the damaged file that once held 2 never took its place.
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).value(), Record(3));
}

// Moves three files aside in quick succession. If two of them got the same name, the later one
// would replace the earlier and the loads at the end would find the wrong record.
TEST_F(SaveStoreTest, MoveAsideNeverOverwrites) {
  SaveStore store = Store();
  EXPECT_EQ(store.MoveAside("system.sav").error(), SaveError::NotFound);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(store.Save("system", Record(i), "system.sav"));
    auto moved = store.MoveAside("system.sav");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.value().rfind("system.sav.damaged-", 0), 0u) << moved.value();
    names.push_back(moved.value());
  }
  EXPECT_FALSE(store.Exists("system.sav"));
  // The returned names are accepted by Load, so a file set aside can still be read as long as its
  // content is good.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store.Load("system", names[i]).value(), Record(i)) << names[i];
}

TEST_F(SaveStoreTest, ConsecutiveSavesOfOneRecordDiffer) {
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("system", Record(5), "system.sav"));
  const std::string first = ReadBytes(File());
  ASSERT_TRUE(store.Save("system", Record(5), "system.sav"));
  const std::string second = ReadBytes(File());
  // Equal sizes show that the difference checked next lies in the bytes and not in the length.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_NE(first, second);
  namespace f = engine::saveformat;
  // With the same password, label, salt and iteration count the key stays the same, and AES-GCM
  // loses its protection when a key is used twice with one nonce. Each save therefore needs a new
  // nonce, even for an unchanged record.
  EXPECT_NE(first.substr(f::kOffsetNonce, 12), second.substr(f::kOffsetNonce, 12));
  EXPECT_EQ(first.substr(f::kOffsetSalt, 16), second.substr(f::kOffsetSalt, 16));  // a file keeps its salt
  EXPECT_EQ(store.Load("system", "system.sav").value(), Record(5));
}

TEST_F(SaveStoreTest, UnstorableValueLeavesTheFileUnchanged) {
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("system", Record(1), "system.sav"));
  const std::string before = ReadBytes(File());
  // nlohmann::json accepts these bytes when the value is built, and by default its dump() throws
  // on them. Save has to report InvalidValue instead, for a bad value and for a bad key alike,
  // before it replaces anything.
  EXPECT_EQ(store.Save("system", json("\xff\xfe not utf-8"), "system.sav").error(), SaveError::InvalidValue);
  EXPECT_EQ(store.Save("\xff", json(1), "system.sav").error(), SaveError::InvalidValue);
  EXPECT_EQ(ReadBytes(File()), before);
}

// A file written by the first build of this format, kept to prove later builds
// still read it (password "fixturepassword1").
TEST_F(SaveStoreTest, ReadsAFileFromAnEarlierBuild) {
  // No store has saved yet, so the folder doesn't exist and the copy would fail without this.
  fs::create_directories(folder_);
  fs::copy_file(fs::path(POTION_TEST_FIXTURE_DIR) / "save" / "v1.sav", File());
  auto got = Store("fixturepassword1").Load("system", "system.sav");
  ASSERT_TRUE(got) << engine::SaveErrorName(got.error());
  // The fixture holds the fields of Record as they were when it was written. Changing Record's
  // fields breaks this check even if the format still reads correctly.
  EXPECT_EQ(got.value(), Record(300));
}

namespace {

// The reader as it was before keys were derived ahead: one PBKDF2 run of its
// own over the header's salt and count, then AES-GCM over the rest.
std::optional<nlohmann::ordered_json> ReadWithFreshKeys(const std::string& bytes, const std::string& password) {
  namespace f = engine::saveformat;
  namespace sc = engine::savecrypto;
  // The salt and iteration count come from the file's own header, so nothing the store or the
  // worker holds can influence the result.
  auto params = engine::PeekKeyParameters(bytes);
  if (!params) return std::nullopt;
  auto keys = sc::DeriveKeys(password, kLabel, params->salt, params->iterations);
  // Comparing the key check first rejects a wrong key before any decryption.
  if (!keys || bytes.compare(f::kOffsetKeyCheck, sc::kKeyCheckSize,
                             reinterpret_cast<const char*>(keys->check.data()), sc::kKeyCheckSize) != 0)
    return std::nullopt;
  // The file is laid out as header, ciphertext, tag. The ciphertext length is worked out from the
  // total size here, not taken from the header's length field.
  const std::size_t length = bytes.size() - f::kHeaderSize - sc::kTagSize;
  sc::Nonce nonce{};
  sc::Tag tag{};
  std::memcpy(nonce.data(), bytes.data() + f::kOffsetNonce, nonce.size());
  std::memcpy(tag.data(), bytes.data() + f::kHeaderSize + length, tag.size());
  std::string plain;
  // The whole header goes in next to the ciphertext, so it takes part in authentication: a header
  // changed after encryption makes this fail even when the ciphertext is intact.
  if (!sc::Decrypt(*keys, nonce, std::string_view(bytes).substr(0, f::kHeaderSize),
                   std::string_view(bytes).substr(f::kHeaderSize, length), tag, plain))
    return std::nullopt;
  return nlohmann::ordered_json::parse(plain);
}

}  // namespace

// Covers both ways to a key derived ahead: no file yet, where the key is for new files, and an
// existing file, where it must match that file's header.
TEST_F(SaveStoreTest, KeysDerivedAheadOnAWorkerMakeTheSameFiles) {
  // A new folder: the worker derives the key new files get.
  {
    engine::SaveKeyPrefetch ahead(kPassword, kLabel, {File(), folder_ / "system.sav.bak"});
    SaveStore store = Store();
    ASSERT_TRUE(store.Save("system", Record(41), "system.sav"));  // waits for the worker if it is not done
  }
  // Loading through the store could succeed with a wrong key as long as both sides used the same
  // one. Deriving it afresh from the header shows that the file really belongs to the password.
  auto read = ReadWithFreshKeys(ReadBytes(File()), kPassword);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)["system"], Record(41));

  // A file written before: the worker reads its header and derives its key.
  fs::copy_file(fs::path(POTION_TEST_FIXTURE_DIR) / "save" / "v1.sav", File(), fs::copy_options::overwrite_existing);
  // Created only after the fixture has been copied in, because the worker takes the salt and count
  // from the file it finds.
  engine::SaveKeyPrefetch ahead("fixturepassword1", kLabel, {File()});
  ahead.Wait();
  SaveStore store = Store("fixturepassword1");
  auto got = store.Read("system.sav");
  ASSERT_TRUE(got) << engine::SaveErrorName(got.error());
  EXPECT_EQ(got.value().records["system"], Record(300));
  ASSERT_TRUE(store.Save("system", Record(301), "system.sav"));  // keeps the file's salt: no new key
  read = ReadWithFreshKeys(ReadBytes(File()), "fixturepassword1");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)["system"], Record(301));
}

TEST_F(SaveStoreTest, ASaveRewritesNothingButTheFileAndKeepsTheOldOneAsBackup) {
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("system", Record(1), "system.sav"));
  ASSERT_TRUE(store.Save("system", Record(2), "system.sav"));
  struct stat before {};
  // Taken while the current file holds Record(2), so this inode should turn up under the .bak name
  // after the third save.
  ASSERT_EQ(::stat(File().c_str(), &before), 0);
  ASSERT_TRUE(store.Save("system", Record(3), "system.sav"));
  struct stat bak {};
  ASSERT_EQ(::stat((folder_ / "system.sav.bak").c_str(), &bak), 0);
  EXPECT_EQ(bak.st_ino, before.st_ino);  // the previous file itself, not a copy of it
  EXPECT_EQ(store.Load("system", "system.sav", SaveCopy::Backup).value(), Record(2));
  for (const auto& e : fs::directory_iterator(folder_))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// The game may be killed at any instant (phones do it to background apps).
// A child saves in a loop, alternating two records, and is SIGKILLed at random
// moments; each time one of the records must still load, never a broken file.
TEST_F(SaveStoreTest, KillDuringSavesLeavesALoadableRecord) {
  // The records differ in size as well as in value, so a file put together from parts of both
  // could equal neither.
  const json a = Record(111, 6000), b = Record(222, 9000);
  SaveStore store = Store();
  // Gives the first round something to load even if the child is killed before it finishes a save.
  ASSERT_TRUE(store.Save("system", a, "system.sav"));
  // The seed changes from run to run to try other moments; the trace prints it with a failure so
  // the same delays can be used again.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Delays run from 0.5 to 40 milliseconds, so a kill can land during the child's start as well as
  // in the middle of its saves.
  std::uniform_int_distribution<int> delayUs(500, 40000);

  for (int round = 0; round < 12; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must never leave this loop: it would go on into the parent's assertions and then
    // TearDown, which deletes the folder under the parent.
    if (pid == 0) {
      SaveStore writer = Store();
      for (unsigned i = 0;; ++i) writer.Save("system", (i % 2) ? a : b, "system.sav");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Confirms that a signal ended the child; had it exited by itself, the round would say nothing
    // about interrupted saves.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    auto got = store.Load("system", "system.sav");
    // The promise tested is that one of the two copies loads, not that the current one always
    // does.
    if (!got) got = store.Load("system", "system.sav", SaveCopy::Backup);
    ASSERT_TRUE(got) << "round " << round << ": " << engine::SaveErrorName(got.error());
    EXPECT_TRUE(got.value() == a || got.value() == b) << "round " << round;
  }
  // A save that finds a broken current file sets it aside, so a .damaged- name here would reveal a
  // half-written file that the backup had hidden from the loads above.
  for (const auto& e : fs::directory_iterator(folder_)) {
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
  }
}

}  // namespace

TEST(SaveFormatTest, TheKeyMapIsParsedWithinItsBounds) {
  using engine::saveformat::kMaxDepth;
  using engine::saveformat::kMaxEntries;
  // nested(2) gives [[]], so the argument equals the number of open levels at the deepest point.
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // wide(2) gives {"k0":0,"k1":0}; the keys are distinct, so none of them merge and the count is
  // exact.
  auto wide = [](std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
  };
  // list(3) gives [0,0,0].
  auto list = [](std::size_t n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) text += i ? ",0" : "0";
    return text + "]";
  };
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  // Each bound is tested from both sides: the limit itself must be taken and one more refused. The
  // 300,000 levels sit inside an object, so depth must also be counted below the top value.
  const Case cases[] = {
      {"nested to the bound", nested(kMaxDepth), true},
      {"one level deeper", nested(kMaxDepth + 1), false},
      {"300,000 levels", "{\"a\":" + nested(300000) + "}", false},
      {"an object at the bound", wide(kMaxEntries), true},
      {"one key more", wide(kMaxEntries + 1), false},
      {"an array at the bound", list(kMaxEntries), true},
      {"one entry more", list(kMaxEntries + 1), false},
      {"text after the value", "{} {}", false},
      {"not JSON", "{\"a\":", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = engine::ParseBoundedJson(c.text);
    EXPECT_EQ(parsed.ok(), c.taken);
    if (parsed.ok()) {
      // Comparing text works because the builders write no spaces, as dump() does, and because the
      // parser keeps key order; a sorted map would put "k10" before "k2".
      EXPECT_EQ(parsed.value().dump(), c.text);
    } else {
      EXPECT_EQ(parsed.error(), SaveError::NotASaveFile);
      EXPECT_NE(parsed.failure().detail.find("not a valid record"), std::string::npos);
    }
  }
  // Keys keep the order written; a key given twice keeps its last value in its first place.
  auto dup = engine::ParseBoundedJson(R"({"b":1,"a":{"x":[1,{"y":2}]},"b":3})");
  ASSERT_TRUE(dup.ok());
  EXPECT_EQ(dup.value().dump(), R"({"b":3,"a":{"x":[1,{"y":2}]}})");
}

TEST_F(SaveStoreTest, ADeeplyNestedRecordIsRefusedAsNotASaveFile) {
  // Decrypts fine, then must be refused without using up the stack.
  auto salt = engine::savecrypto::ProcessSalt();
  ASSERT_TRUE(salt);
  // Put together as text because it must get past encoding and encryption and fail only when the
  // decrypted text is parsed.
  const std::string payload = "{\"system\":" + std::string(300000, '[') + std::string(300000, ']') + "}";
  // PBKDF2's cost grows with its iteration count, so the lowest one allowed keeps the test short.
  auto bytes = engine::EncodeSavePayload(payload, kPassword, kLabel, *salt, engine::saveformat::kMinIterations);
  ASSERT_TRUE(bytes.ok());
  fs::create_directories(folder_);
  WriteBytes(File("deep.sav"), bytes.value());
  SaveStore store = Store();
  auto read = store.Read("deep.sav");
  ASSERT_FALSE(read.ok());
  // The password and tag are right here, so neither WrongPassword nor Tampered would fit; what is
  // refused is the content.
  EXPECT_EQ(read.error(), SaveError::NotASaveFile);
  EXPECT_EQ(store.Load("system", "deep.sav").error(), SaveError::NotASaveFile);
  // A save over it keeps it aside rather than writing over it.
  ASSERT_TRUE(store.Save("system", json{{"money", 1}}, "deep.sav").ok());
  EXPECT_EQ(store.Load("system", "deep.sav").value()["money"], 1);
  int kept = 0;
  // Each comparison adds 0 or 1, so kept counts the file names that begin with this prefix.
  for (auto& e : fs::directory_iterator(folder_)) kept += e.path().filename().string().rfind("deep.sav.damaged", 0) == 0;
  EXPECT_EQ(kept, 1);
}
