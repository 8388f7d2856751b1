// The per-player file store: names, sizes, counts, versions, times and rates.
#include <nlohmann/json.hpp>

#include "tests/service/service_fixture.h"

namespace potion::service::test {
namespace {

using nlohmann::json;

using FilesTest = ServiceTest;

// The clock stands still unless a test moves now_, so the exact time strings below can be compared
// as text.
TEST_P(FilesTest, SavedBytesComeBackExactlyWithTheServiceTimeAndVersion) {
  Session s = Anonymous();
  std::string bytes;
  // 7 shares no factor with 256, so each run of 256 steps gives every byte value once, and 4096
  // bytes hold each value 16 times.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 7 % 256);  // NULs and high bytes included
  auto put = Put(s, "system.sav", bytes);
  ASSERT_EQ(put->status, 201);
  json entry = json::parse(put->body);
  EXPECT_EQ(entry["size"], 4096);
  EXPECT_EQ(entry["modified"], "2026-12-30T10:00:00Z");
  EXPECT_EQ(entry["version"], "1");

  auto get = Http().Get("/v1/files/system.sav", Bearer(s.accessToken));
  ASSERT_EQ(get->status, 200);
  EXPECT_EQ(get->body, bytes);
  EXPECT_EQ(get->get_header_value("ETag"), "\"1\"");

  // 725 seconds are 12 minutes and 5 seconds, which turns 10:00:00 into the 10:12:05 expected in
  // the list.
  now_ += 725;
  auto again = Put(s, "system.sav", "newer");
  // Replacing a file answers 200, while creating one answers 201.
  ASSERT_EQ(again->status, 200);
  EXPECT_EQ(json::parse(again->body)["version"], "2");
  auto list = json::parse(Http().Get("/v1/files", Bearer(s.accessToken))->body)["files"];
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["modified"], "2026-12-30T10:12:05Z");
  EXPECT_EQ(list[0]["size"], 5);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(s.accessToken))->body, "newer");
}

TEST_P(FilesTest, NamesOutsideTheSafeSetAreRefused) {
  Session s = Anonymous();
  // The names are already percent-encoded because Put pastes them into the path unchanged: %2F
  // stands for a slash, %5C for a backslash and %00 for a NUL. The 65 letters are one more than
  // the longest name accepted below.
  const std::vector<std::string> bad = {"a%2Fb", "..%2Fsystem.sav", "%2E%2E", ".hidden", "sys%20tem.sav",
                                        std::string(65, 'a'), "caf%C3%A9", "a%00b", "a%5Cb"};
  for (const auto& name : bad) {
    SCOPED_TRACE(name);
    auto res = Put(s, name, "x");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(Http().Get(("/v1/files/" + name).c_str(), Bearer(s.accessToken))->status, 400);
  }
  EXPECT_EQ(Put(s, "a/b", "x")->status, 400);
  // This test sends twelve puts without moving the clock, two more than the ten uploads a player
  // gets, so refused names must not all count as uploads or the last put would answer 429.
  EXPECT_EQ(Put(s, std::string(64, 'a'), "x")->status, 201);
  EXPECT_EQ(Put(s, "A-z_0.9", "x")->status, 201);
  EXPECT_EQ(json::parse(Http().Get("/v1/files", Bearer(s.accessToken))->body)["files"].size(), 2u);
}

TEST_P(FilesTest, SizesAndCountsStayWithinTheLimits) {
  Session s = Anonymous();
  const std::string mib(1024 * 1024, 'm');
  EXPECT_EQ(Put(s, "empty", "")->status, 400);
  // One byte over: 1048577 bytes are refused, while f0 below is accepted with exactly 1048576.
  auto over = Put(s, "big", mib + "x");
  EXPECT_EQ(over->status, 413);
  EXPECT_EQ(json::parse(over->body)["error"], "tooLarge");
  // Far over the limit the request is cut off, still as too large.
  EXPECT_EQ(Put(s, "huge", std::string(3 * 1024 * 1024, 'h'))->status, 413);
  // Five new names use up the file count. With the puts before and after it the test sends ten, as
  // many as the rate test gets through before a 429, so another put here may need now_ moved
  // first.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Put(s, "f" + std::to_string(i), i == 0 ? mib : "small")->status, 201);
  // Too many files gives the same 413 as too many bytes, though this file is tiny.
  auto sixth = Put(s, "f5", "small");
  EXPECT_EQ(sixth->status, 413);
  // Replacing one of the five is fine, and the refused ones left nothing behind.
  EXPECT_EQ(Put(s, "f1", mib)->status, 200);
  auto list = json::parse(Http().Get("/v1/files", Bearer(s.accessToken))->body)["files"];
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]["name"], "f0");
  EXPECT_EQ(list[4]["name"], "f4");
  EXPECT_EQ(Http().Get("/v1/files/big", Bearer(s.accessToken))->status, 404);
}

TEST_P(FilesTest, IfMatchGuardsAgainstOverwritingANewerCopy) {
  Session s = Anonymous();
  // With no file stored, an If-Match condition cannot hold, so the answer is 412 and nothing is
  // created.
  EXPECT_EQ(Put(s, "system.sav", "one", {{"If-Match", "\"1\""}})->status, 412);
  ASSERT_EQ(Put(s, "system.sav", "one")->status, 201);
  // The tag matches version 1 and the put makes version 2, so the same tag is stale in the next
  // request.
  ASSERT_EQ(Put(s, "system.sav", "two", {{"If-Match", "\"1\""}})->status, 200);
  auto stale = Put(s, "system.sav", "three", {{"If-Match", "\"1\""}});
  EXPECT_EQ(stale->status, 412);
  EXPECT_EQ(json::parse(stale->body)["error"], "conflict");
  // A tag that cannot be read is a bad request, 400, and not a failed condition, 412.
  EXPECT_EQ(Put(s, "system.sav", "three", {{"If-Match", "bogus"}})->status, 400);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(s.accessToken))->body, "two");
  EXPECT_EQ(Http().Delete("/v1/files/system.sav", Bearer(s.accessToken))->status, 204);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(s.accessToken))->status, 404);
}

TEST_P(FilesTest, PlayersSeeOnlyTheirOwnFiles) {
  Session a = Anonymous(), b = Anonymous();
  ASSERT_EQ(Put(a, "system.sav", "from a")->status, 201);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(b.accessToken))->status, 404);
  EXPECT_TRUE(json::parse(Http().Get("/v1/files", Bearer(b.accessToken))->body)["files"].empty());
  // The 201 shows that b creates a new file even though a already has one of that name.
  ASSERT_EQ(Put(b, "system.sav", "from b")->status, 201);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(a.accessToken))->body, "from a");
}

TEST_P(FilesTest, UploadsAreLimitedPerPlayerWithRetryAfter) {
  Session s = Anonymous(), other = Anonymous();
  // The first put creates the file and the other nine replace it; together they use up the
  // player's allowance.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Put(s, "system.sav", "v" + std::to_string(i))->status, i ? 200 : 201);
  auto res = Put(s, "system.sav", "late");
  EXPECT_EQ(res->status, 429);
  json body = json::parse(res->body);
  EXPECT_EQ(body["error"], "rateLimited");
  EXPECT_EQ(std::to_string(body["retryAfter"].get<int>()), res->get_header_value("Retry-After"));
  EXPECT_EQ(Put(other, "system.sav", "fine")->status, 201);
  EXPECT_EQ(Http().Get("/v1/files/system.sav", Bearer(s.accessToken))->body, "v9");
  now_ += 60;
  EXPECT_EQ(Put(s, "system.sav", "next minute")->status, 200);
}

// Both services share the clock and the database but have their own Storage, so a lock inside one
// PlayerService could not hold the limit of five files across them.
TEST_P(FilesTest, TwoProcessesRacingOnePlayerNeverPassTheFileLimit) {
  ServiceConfig config;
  // Twelve uploads at one clock reading would pass the usual ten per player, and the 429 answers
  // would land in other; the raised scale leaves only the file limit to decide.
  config.rateScale = 100;
  Start(config);
  auto storage = OpenStorage();
  PlayerService second(*storage, config, [this] { return now_.load(); });
  httplib::Server server;
  second.Register(server);
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  Session s = Anonymous();
  std::atomic<int> created{0}, refused{0}, other{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < 12; ++i) {
    writers.emplace_back([&, i] {
      // Each thread has its own client; even numbers go to the fixture's server and odd ones to
      // the second, six uploads each.
      httplib::Client c("127.0.0.1", i % 2 ? port : port_);
      auto res = c.Put(("/v1/files/f" + std::to_string(i)).c_str(), Bearer(s.accessToken), "bytes",
                       "application/octet-stream");
      // A request without a response counts as status 0 and so as other, which makes a dropped
      // connection fail the test.
      int status = res ? res->status : 0;
      (status == 201 ? created : status == 413 ? refused : other)++;
    });
  }
  for (auto& w : writers) w.join();
  // listen_after_bind returns only after stop, so stop must come before the join. The checks wait
  // until after it, because leaving the test with a joinable thread would terminate the process.
  server.stop();
  serving.join();
  EXPECT_EQ(created.load(), 5);
  EXPECT_EQ(refused.load(), 7);
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(json::parse(Http().Get("/v1/files", Bearer(s.accessToken))->body)["files"].size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Engines, FilesTest, testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace potion::service::test
