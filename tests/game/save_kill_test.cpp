// Kills a game at random moments while it saves and while it recovers a
// damaged file from its backup; every next start must find the newest good
// record on disk, and never a new game once a record was saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/atomic_file.h"
#include "game/core/save/save_manager.h"
#include "game_test_support.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 60;  // the sanitizer build is slower; the plain build runs the long series
#else
constexpr int kRounds = 240;
#endif

// The child: one start of the game on `dir`, then saves with ever more coins
// until it is killed. Reports "L <coins>" after loading and "S <coins>" after
// each save that completed.
[[noreturn]] void RunGame(const fs::path& dir, int fd) {
  engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  engine::RemoveStaleTempFiles(dir);
  engine::World world(POTION_TEST_ASSET_DIR);
  gametest::PrepareWorld(world, dir);
  SaveManager* sm = world.CreateObject("Main")->AddComponent<SaveManager>();
  sm->Load();
  auto report = [fd](char what, int money) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "%c %d\n", what, money);
    if (::write(fd, line, static_cast<size_t>(n)) < 0) _exit(3);
  };
  report('L', sm->data.money);
  for (;;) {
    sm->data.money += 1;
    sm->Save();
    if (!sm->lastSaveSucceeded()) _exit(4);
    report('S', sm->data.money);
  }
}

// The coins of the newest good record on disk, read as a fresh start would:
// the file, else its backup.
std::optional<int> NewestGood(const fs::path& dir) {
  engine::SaveStore store(SaveManager::StoreSettings(dir));
  for (auto copy : {engine::SaveCopy::Current, engine::SaveCopy::Backup}) {
    auto v = store.Load("system", "system.sav", copy);
    if (v) return v.value().at("money").get<int>();
  }
  return std::nullopt;
}

// A damaged file written in place of the current one (as a failing disk or a
// tampering hand would leave it).
void DamageCurrent(const fs::path& dir) {
  std::ifstream in(dir / "system.sav", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  if (bytes.size() < 100) return;
  bytes[bytes.size() / 2] ^= 0x24;
  ASSERT_TRUE(engine::WriteFileAtomic(dir / "system.sav", bytes));
}

}  // namespace

TEST(SaveKillTest, EveryStartAfterAKillFindsTheNewestGoodRecord) {
  const fs::path dir = gametest::FreshDataDir("kill");
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(1000));
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(1000));  // and its backup
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 15000);

  int recoveries = 0, killedWhileLoading = 0, savesSeen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool damage = round % 3 == 2;
    if (damage) {
      DamageCurrent(dir);
      ++recoveries;
    }
    const std::optional<int> expect = NewestGood(dir);
    ASSERT_TRUE(expect.has_value());

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      RunGame(dir, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string lines;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) lines.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    std::optional<int> loaded, lastSaved;
    std::istringstream in(lines);
    char what;
    int money;
    while (in >> what >> money) (what == 'L' ? loaded : lastSaved) = money;
    if (!loaded) ++killedWhileLoading;
    if (lastSaved) ++savesSeen;
    if (loaded) {
      EXPECT_EQ(*loaded, *expect) << "the start did not take the newest good record";
    }

    const std::optional<int> after = NewestGood(dir);
    ASSERT_TRUE(after.has_value()) << "no good record left on disk";
    EXPECT_GE(*after, 1000) << "a new game replaced the record";
    if (lastSaved) {
      EXPECT_GE(*after, *lastSaved) << "a completed save was lost";
    }
  }
  std::fprintf(stderr, "[ figures  ] %d kills, %d during recovery, %d killed before the load ended, %d with saves\n", kRounds,
              recoveries, killedWhileLoading, savesSeen);
  fs::remove_all(dir);
}
