// The player service client: its pieces, and the HTTP client against a small
// service stub on loopback that checks what a real service checks.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/online/fake_player_service.h"
#include "engine/online/http_player_service.h"
#include "engine/online/loopback_redirect.h"
#include "engine/online/main_thread_queue.h"
#include "engine/online/pkce.h"
#include "engine/text/date_format.h"

namespace fs = std::filesystem;
using namespace engine;

// The first drain holds tasks 1 and 2; running task 1 puts task 3 behind them. A drain that ran
// until the queue was empty would give 1, 2, 3 at once, and a task that always posts itself again
// would never let it return.
TEST(MainThreadQueue, RunsInPostOrderAndLeavesWhatIsPostedMeanwhileForTheNextDrain) {
  MainThreadQueue q;
  std::vector<int> seen;
  q.Post([&] {
    seen.push_back(1);
    q.Post([&] { seen.push_back(3); });
  });
  // Posts from a second thread, and joins it before draining so that task 2 is certain to be
  // queued behind task 1.
  std::thread t([&] { q.Post([&] { seen.push_back(2); }); });
  t.join();
  q.Drain();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  q.Drain();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(PlayerServiceNotices, AHandlerRemovedWhileANoticeRunsIsNotCalled) {
  auto q = std::make_shared<MainThreadQueue>();
  FakePlayerService fake(q);
  int first = 0, second = 0;
  // Declared before the first handler because that handler captures it by reference. It gets its
  // real value below, before any notice is sent.
  PlayerService::HandlerId b = 0;
  fake.AddAccountSignInHandlers({[&](const std::string&) {
                                   ++first;
                                   fake.RemoveAccountSignInHandlers(b);
                                 },
                                 nullptr, nullptr});
  b = fake.AddAccountSignInHandlers({[&](const std::string&) { ++second; }, nullptr, nullptr});
  fake.StartAccountSignIn(nullptr);
  q->Drain();
  // The counts are checked with no drain in between, so both handlers' turns have to come within
  // this call. The first removes the second before its turn, which leaves one handler registered.
  fake.CompleteBrowserSignIn("a");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(fake.handlerCount(), 1u);
}

TEST(OnlineTypes, NamesTimesAndAddressesAreCheckedStrictly) {
  struct Name {
    const char* name;
    bool ok;
  } names[] = {{"system.sav", true}, {"a", true},        {".hidden", false}, {"../system.sav", false},
               {"a/b", false},       {"", false},        {"sp ace", false},  {"x\\y", false}};
  // Covers the ways a name could leave its folder or hide in it: a leading dot, either kind of
  // slash, a parent path, and the empty name.
  for (auto& n : names) EXPECT_EQ(IsValidCloudFileName(n.name), n.ok) << n.name;
  // The longest accepted name is 64 characters; 65 is one too many.
  EXPECT_TRUE(IsValidCloudFileName(std::string(64, 'a')));
  EXPECT_FALSE(IsValidCloudFileName(std::string(65, 'a')));
  EXPECT_TRUE(IsValidPlayerId("p_Abc-9"));
  EXPECT_FALSE(IsValidPlayerId("p.1"));

  using namespace std::chrono;
  // Builds the expected UTC instant, cast to the system clock's own tick so that it compares
  // directly with the parsed value.
  auto at = [](int y, unsigned m, unsigned d, int h, int mi, int s) {
    return time_point_cast<system_clock::duration>(sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} +
                                                   seconds{s});
  };
  EXPECT_EQ(ParseRfc3339("2026-12-30T10:26:32Z"), at(2026, 12, 30, 10, 26, 32));
  // An offset is subtracted to reach UTC: 12:26:32 at +02:00 is 10:26:32Z.
  EXPECT_EQ(ParseRfc3339("2026-12-30T12:26:32+02:00"), at(2026, 12, 30, 10, 26, 32));
  EXPECT_EQ(ParseRfc3339("2026-12-30T10:26:32.250Z"), at(2026, 12, 30, 10, 26, 32) + milliseconds(250));
  // Refused in turn: nothing at all, a date without a time, a time without a zone, a day February
  // doesn't have, hour 25, and text after the zone.
  for (const char* bad : {"", "2026-12-30", "2026-12-30T10:26:32", "2026-02-30T10:26:32Z", "2026-12-30T25:00:00Z",
                          "2026-12-30T10:26:32Zjunk"})
    EXPECT_FALSE(ParseRfc3339(bad)) << bad;

  struct Url {
    const char* url;
    bool ok;
  } urls[] = {{"https://cloud.example", true},        {"http://127.0.0.1:8080", true},
              {"http://localhost:1/", true},           {"http://[::1]:9", true},
              {"http://cloud.example", false},         {"http://127.0.0.1.evil.example", false},
              {"http://127.0.0.1@evil.example", false}, {"ftp://127.0.0.1", false},
              {"file:///etc/passwd", false},           {"https://", false}};
  for (auto& u : urls) EXPECT_EQ(IsAllowedServiceUrl(u.url), u.ok) << u.url;
}

TEST(DateFormat, EachCultureWritesItsShortDateAndLongTime) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 11 is December.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 3;
  t.tm_hour = 17;
  t.tm_min = 5;
  t.tm_sec = 9;
  // The Thai case expects the Buddhist year, 2026 + 543 = 2569, and no leading zero on the day,
  // unlike the British, Spanish and French ones.
  struct Case {
    const char* locale;
    const char* text;
  } cases[] = {{"en", "12/3/2026 5:05:09 PM"},     {"en_US.UTF-8", "12/3/2026 5:05:09 PM"},
               {"en_GB", "03/12/2026 17:05:09"},   {"th_TH.UTF-8", "3/12/2569 17:05:09"},
               {"es", "03/12/2026 17:05:09"},      {"fr-FR", "03/12/2026 17:05:09"}};
  for (auto& c : cases) EXPECT_EQ(FormatDateTime(t, c.locale), c.text) << c.locale;
  // Midnight on a 12-hour clock is written as 12 AM, not 0.
  t.tm_hour = 0;
  EXPECT_EQ(FormatDateTime(t, "en"), "12/3/2026 12:05:09 AM");
}

TEST(Pkce, TheChallengeIsTheBase64UrlOfTheVerifiersSha256AndVerifiersAreFresh) {
  EXPECT_EQ(CodeChallengeS256("dBjftJeZ4CVP-mJ92K9qnSD_ORCkF3WHhF9wvdbnRkaGMpZPvJZVxHkQxfc9B4QBVYMWE0nbZ-0sA"),
            "c9RFnucgWDtBU-AgDZpOOY5qdriP_wlkoE-71DXCMHc");
  // The 16 bits split into 111111, 111111 and 1110 padded to 111000, which are 63, 63 and 56, or
  // "_", "_" and "4". Ordinary base64 would write 63 as "/" and add a "=" at the end.
  EXPECT_EQ(Base64Url("\xff\xfe"), "__4");
  auto a = RandomUrlSafe(32), b = RandomUrlSafe(32);
  // Asserted rather than expected, because both values are dereferenced below.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 43u) << "a verifier of 43 characters";
  EXPECT_NE(*a, *b);
}

namespace {

// A small HTTP service on 127.0.0.1 for the client to talk to: one request per
// connection, the handler decides the answer.
class StubService {
 public:
  struct Request {
    std::string method, path, query, body;
    std::map<std::string, std::string> headers;  // lower-case names
  };
  struct Response {
    // The defaults and the implicit conversion let a handler answer with just a braced status and
    // body, such as {404, ""}.
    Response(int st = 200, std::string b = {}, std::vector<std::string> h = {})
        : status(st), body(std::move(b)), headers(std::move(h)) {}
    int status;
    std::string body;
    std::vector<std::string> headers;
  };
  using Handler = std::function<Response(const Request&)>;

  // Binds to port 0, so the system picks a free port, which getsockname then reads back. The
  // socket is already listening when the thread starts, so url() can be used as soon as the
  // constructor returns.
  explicit StubService(Handler h) : handler_(std::move(h)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  // The order matters: the thread sees the flag after at most one 50 ms poll when idle, and the
  // socket is closed only once the thread has ended. Closing it earlier would leave the loop
  // polling a descriptor that may already belong to something else.
  ~StubService() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }

 private:
  // Serves one connection at a time, start to finish, so the handler runs on this thread alone and
  // two calls of it never overlap.
  void Loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // Waits with a timeout because a bare accept would block for good and never see the stop
      // flag.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string data;
      char buf[4096];
      // The total length of the request; npos means that the end of the head has not arrived yet.
      size_t need = std::string::npos;
      while (true) {
        size_t headEnd = data.find("\r\n\r\n");
        // Runs once, when the blank line first appears. With a head of 100 bytes and a content
        // length of 11, the request is complete at 100 + 4 + 11 = 115 bytes; without the header
        // the body counts as empty.
        if (headEnd != std::string::npos && need == std::string::npos) {
          size_t cl = 0;
          std::string head = data.substr(0, headEnd);
          for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          size_t at = head.find("content-length:");
          // 15 is the length of "content-length:"; stoul skips the space after it and stops at the
          // line end.
          if (at != std::string::npos) cl = std::stoul(head.substr(at + 15));
          need = headEnd + 4 + cl;
        }
        if (need != std::string::npos && data.size() >= need) break;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
      }
      Request r;
      size_t headEnd = data.find("\r\n\r\n");
      std::string head = data.substr(0, headEnd);
      r.body = headEnd == std::string::npos ? "" : data.substr(headEnd + 4);
      // In "GET /v1/files HTTP/1.1" the spaces are at 3 and 13, so the target is the 13 - 3 - 1 =
      // 9 characters from position 4.
      size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
      r.method = head.substr(0, sp1);
      std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
      r.path = target.substr(0, target.find('?'));
      if (target.find('?') != std::string::npos) r.query = target.substr(target.find('?') + 1);
      size_t pos = head.find("\r\n");
      // pos stands on the line break before the next header. The head was cut before its blank
      // line, so the last header finds no further break and ends the loop.
      while (pos != std::string::npos && pos + 2 < head.size()) {
        size_t end = head.find("\r\n", pos + 2);
        std::string line = head.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          r.headers[name] = line.substr(colon + 2);
        }
        pos = end;
      }
      // Counted before the answer is sent, so a client that has its reply is already in the count.
      ++requests_;
      Response out = handler_(r);
      std::string s = "HTTP/1.1 " + std::to_string(out.status) + " X\r\nConnection: close\r\nContent-Length: " +
                      std::to_string(out.body.size()) + "\r\n";
      for (auto& h : out.headers) s += h + "\r\n";
      s += "\r\n" + out.body;
      ::send(c, s.data(), s.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  Handler handler_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

using Json = nlohmann::json;

// What the stub remembers of the sign-in it is asked for.
struct StubState {
  // Held by the handler for the whole of each request.
  std::mutex m;
  std::string challenge, method, redirect, state, code = "code-1";
  bool codeUsed = false;
  std::string forgeState;  // redirect with this state instead
  bool deny = false;
  int tokenCalls = 0;
  std::string verifierSeen;
  std::map<std::string, std::string> files;
  std::string access = "acc-1", refresh = "ref-1";
  // This flag and limitNext work once: the handler clears them when it acts on them.
  bool expireAccessOnce = false;
  bool limitNext = false;
  std::string lastSecret;
};

// Expects the caller to hold the mutex, as the handler does; locking it again here would deadlock.
StubService::Response Session(StubState& s) {
  return {200, Json{{"playerId", "p_stub1"}, {"accessToken", s.access}, {"expiresIn", 900},
                    {"refreshToken", s.refresh}, {"anonymous", false}}.dump(),
          {"Content-Type: application/json"}};
}

// The handler keeps a reference to the state, so the state must outlive the stub that runs it.
StubService::Handler StubHandler(StubState& s) {
  return [&s](const StubService::Request& r) -> StubService::Response {
    std::lock_guard<std::mutex> lock(s.m);
    if (r.headers.count("x-local-secret")) s.lastSecret = r.headers.at("x-local-secret");
    if (r.path == "/oauth/authorize") {
      s.challenge = QueryValue(r.query, "code_challenge").value_or("");
      s.method = QueryValue(r.query, "code_challenge_method").value_or("");
      s.redirect = QueryValue(r.query, "redirect_uri").value_or("");
      s.state = QueryValue(r.query, "state").value_or("");
      std::string st = s.forgeState.empty() ? s.state : s.forgeState;
      // Normally gives "<redirect>?code=code-1&state=<state>". A denied sign-in carries the error
      // in place of the code but still has the state.
      std::string to = s.redirect + (s.deny ? "?error=access_denied" : "?code=" + s.code) + "&state=" + st;
      return {302, "", {"Location: " + to}};
    }
    if (r.path == "/oauth/token") {
      // Refused exchanges count too, so a count of zero proves that the client never tried one.
      ++s.tokenCalls;
      std::string verifier = QueryValue(r.body, "code_verifier").value_or("");
      s.verifierSeen = verifier;
      // The code works once, with the redirect address it was issued for and a verifier that
      // hashes to the challenge seen at the authorize step. A missing field gives an empty
      // optional, which equals no string and so fails the check.
      bool ok = QueryValue(r.body, "grant_type") == std::string("authorization_code") &&
                QueryValue(r.body, "code") == s.code && !s.codeUsed &&
                QueryValue(r.body, "redirect_uri") == s.redirect && CodeChallengeS256(verifier) == s.challenge;
      if (!ok) return {400, Json{{"error", "invalid_grant"}}.dump()};
      s.codeUsed = true;
      return {200, Json{{"access_token", "account-token"}, {"token_type", "Bearer"}, {"expires_in", 600}}.dump()};
    }
    if (r.path == "/v1/session/account") {
      if (r.headers.count("authorization") == 0 || r.headers.at("authorization") != "Bearer account-token")
        return {401, Json{{"error", "auth"}}.dump()};
      return Session(s);
    }
    if (r.path == "/v1/session/refresh") {
      // Parsing without exceptions turns a malformed body into a discarded value, which is not an
      // object and gets the 401.
      Json b = Json::parse(r.body, nullptr, false);
      if (!b.is_object() || b.value("refreshToken", "") != s.refresh) return {401, Json{{"error", "auth"}}.dump()};
      // Both tokens change: after one token call the access token becomes "acc-11" and "ref-1"
      // becomes "ref-1x". The old refresh token is then refused, so the client has to store the
      // new one.
      s.access = "acc-" + std::to_string(s.tokenCalls + 10);
      s.refresh = s.refresh + "x";  // rotated
      return Session(s);
    }
    if (r.path == "/v1/players/anonymous") return Session(s);
    if (r.path.rfind("/v1/files", 0) == 0) {
      // Limits a single request. A client that simply asked again would get its list, and the
      // caller would never hear of the limit.
      if (s.limitNext) {
        s.limitNext = false;
        return {429, Json{{"error", "rateLimited"}}.dump(), {"Retry-After: 30"}};
      }
      // Changes the token the stub expects, so the one the client holds fails the check below with
      // a 401. A refresh then issues a fresh one.
      if (s.expireAccessOnce) {
        s.expireAccessOnce = false;
        s.access = "expired";
      }
      if (r.headers.count("authorization") == 0 || r.headers.at("authorization") != "Bearer " + s.access)
        return {401, Json{{"error", "auth"}}.dump()};
      if (r.path == "/v1/files") {
        Json files = Json::array();
        for (auto& [n, b] : s.files)
          files.push_back({{"name", n}, {"size", b.size()}, {"modified", "2026-12-30T10:26:32Z"}, {"version", "1"}});
        return {200, Json{{"files", files}}.dump()};
      }
      // 10 is the length of "/v1/files/".
      std::string name = r.path.substr(10);
      if (r.method == "PUT") {
        s.files[name] = r.body;
        return {200, Json{{"name", name}, {"size", r.body.size()}, {"modified", "2026-12-30T10:26:32Z"},
                          {"version", "1"}}.dump()};
      }
      auto it = s.files.find(name);
      if (it == s.files.end()) return {404, Json{{"error", "notFound"}}.dump()};
      return {200, it->second};
    }
    return {404, ""};
  };
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("potion_online_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    stub = std::make_unique<StubService>(StubHandler(s));
  }
  void TearDown() override {
    // The client goes first because its endpoint lookup uses the stub. Resetting the stub then
    // joins its thread before the state it refers to is destroyed.
    client.reset();
    stub.reset();
    fs::remove_all(dir);
  }
  // A client of the stub; the "browser" follows the sign-in page's redirect.
  void Make(std::string opener = "curl -s -L -o /dev/null", std::chrono::seconds limit = std::chrono::seconds(10)) {
    HttpPlayerServiceConfig c;
    // Asks the stub for its address on each call, since the port is known only at run time.
    c.locate = [this]() -> OnlineResult<ServiceEndpoint> { return ServiceEndpoint{stub->url(), "local-secret"}; };
    c.tokenFile = dir / "cloud-session";
    c.opener = std::move(opener);
    c.signInLimit = limit;
    client = std::make_unique<HttpPlayerService>(c, q);
    client->AddAccountSignInHandlers({[this](const std::string& t) { token = t; ++signedIn; },
                                      [this](const OnlineError& e) { failed = e.Describe(); },
                                      [this] { ++cancelled; }});
  }
  // Drains the queue between checks, since the client's callbacks are run from there and sleeping
  // alone would never let them through. The default of 10000 ms makes 2000 turns of at least 5 ms
  // each, and a last drain catches what arrived during the final sleep.
  template <class F>
  bool Until(F done, int ms = 10000) {
    for (int i = 0; i < ms / 5 && !done(); ++i) {
      q->Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    q->Drain();
    return done();
  }
  // False means either that the status was an error or that no answer came in time.
  bool Init() {
    bool done = false, ok = false;
    client->Initialize([&](OnlineStatus st) {
      done = true;
      ok = st.ok();
    });
    return Until([&] { return done; }) && ok;
  }
  // Waits for any of the three outcomes, so counts left from an earlier sign-in would end the wait
  // at once; a test that signs in twice has to reset them. A failed assertion here leaves only
  // this helper, not the test.
  void BrowserSignIn() {
    bool started = false;
    client->StartAccountSignIn([&](OnlineStatus st) { started = st.ok(); });
    ASSERT_TRUE(Until([&] { return signedIn || !failed.empty() || cancelled; }));
    EXPECT_TRUE(started);
  }

  fs::path dir;
  StubState s;
  std::unique_ptr<StubService> stub;
  std::shared_ptr<MainThreadQueue> q = std::make_shared<MainThreadQueue>();
  std::unique_ptr<HttpPlayerService> client;
  std::string token, failed;
  int signedIn = 0, cancelled = 0;
};

}  // namespace

TEST_F(HttpClientTest, BrowserSignInSendsS256PkceAndALoopbackRedirectThenSignsInAndKeepsFiles) {
  Make();
  ASSERT_TRUE(Init());
  // The folder was emptied in SetUp, so there is no stored token to find.
  EXPECT_FALSE(client->SessionTokenExists());
  BrowserSignIn();
  ASSERT_EQ(signedIn, 1) << failed;
  EXPECT_EQ(token, "account-token");
  EXPECT_EQ(s.method, "S256");
  // An unpadded base64url SHA-256 hash has 43 characters: 256 bits at 6 bits each, rounded up.
  EXPECT_EQ(s.challenge.size(), 43u);
  EXPECT_GE(s.verifierSeen.size(), 43u);
  EXPECT_EQ(s.redirect.rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_GE(s.state.size(), 16u);

  bool linked = false;
  // Trades the account token from the browser for the service's own session.
  client->SignInWithAccessToken(token, [&](OnlineStatus st) { linked = st.ok(); });
  ASSERT_TRUE(Until([&] { return linked; }));
  EXPECT_TRUE(client->IsSignedIn());
  EXPECT_EQ(client->PlayerId(), "p_stub1");
  EXPECT_EQ(s.lastSecret, "local-secret");

  // The refresh token is on disk for the owner only; the access token is not.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "cloud-session").c_str(), &st), 0);
  // The mask drops the file type bits that stat returns along with the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string onDisk;
  ReadWholeFile(dir / "cloud-session", onDisk, 4096);
  EXPECT_EQ(onDisk, s.refresh);

  // Files round-trip byte for byte, also across an expired access token.
  std::string bytes("save\0bytes\xff", 11);
  bool saved = false;
  client->Save("system.sav", bytes, std::nullopt, [&](OnlineResult<CloudFile> r) { saved = r.ok(); });
  ASSERT_TRUE(Until([&] { return saved; }));
  // The list below first gets a 401, so it can succeed only if the client refreshes its session
  // and sends the request again.
  s.expireAccessOnce = true;
  std::optional<OnlineResult<std::vector<CloudFile>>> listed;
  client->List([&](OnlineResult<std::vector<CloudFile>> r) { listed = std::move(r); });
  ASSERT_TRUE(Until([&] { return listed.has_value(); }));
  ASSERT_TRUE(listed->ok()) << listed->error().Describe();
  ASSERT_EQ(listed->value().size(), 1u);
  EXPECT_TRUE(listed->value()[0].modified.has_value());
  std::optional<OnlineResult<std::string>> loaded;
  client->Load("system.sav", [&](OnlineResult<std::string> r) { loaded = std::move(r); });
  ASSERT_TRUE(Until([&] { return loaded.has_value(); }));
  ASSERT_TRUE(loaded->ok());
  // The content holds a zero byte and 0xff, so handling it as a C string or as text anywhere on
  // the way would show here.
  EXPECT_EQ(loaded->value(), bytes);
  std::string rotated;
  ReadWholeFile(dir / "cloud-session", rotated, 4096);
  EXPECT_EQ(rotated, s.refresh) << "the rotated refresh token replaced the used one";

  // A later start of the game finds the cached sign-in.
  client.reset();
  // Uses the same folder, so the new client finds the token file that the old one left.
  Make();
  ASSERT_TRUE(Init());
  EXPECT_TRUE(client->SessionTokenExists());
  bool again = false;
  client->SignInAnonymously([&](OnlineStatus st) { again = st.ok(); });
  ASSERT_TRUE(Until([&] { return again; }));
  EXPECT_EQ(client->PlayerId(), "p_stub1");
}

TEST_F(HttpClientTest, ARedirectWithAnotherStateIsRefusedAndNoCodeIsExchanged) {
  Make();
  ASSERT_TRUE(Init());
  // The redirect still has a valid code, so the state is the only reason to refuse it.
  s.forgeState = "someone-elses-state-value";
  BrowserSignIn();
  EXPECT_EQ(signedIn, 0);
  EXPECT_NE(failed.find("state"), std::string::npos) << failed;
  EXPECT_EQ(s.tokenCalls, 0);
}

TEST_F(HttpClientTest, ADeniedOrAbandonedSignInIsACancelledNotice) {
  Make();
  ASSERT_TRUE(Init());
  s.deny = true;
  BrowserSignIn();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(signedIn, 0);

  // A browser that never comes back: the time limit ends the wait.
  client.reset();
  cancelled = 0;
  // The command "true" exits without opening the page, so no redirect ever comes and the
  // one-second limit has to end the wait, well inside the ten seconds that Until allows.
  Make("true", std::chrono::seconds(1));
  ASSERT_TRUE(Init());
  BrowserSignIn();
  EXPECT_EQ(cancelled, 1);
  // And the game can give one up itself.
  cancelled = 0;
  client.reset();
  Make("true");
  ASSERT_TRUE(Init());
  client->StartAccountSignIn(nullptr);
  // Gives the sign-in a moment to get under way before it is given up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client->CancelAccountSignIn();
  ASSERT_TRUE(Until([&] { return cancelled == 1; }));
}

TEST_F(HttpClientTest, ARateLimitIsHonouredWithoutAskingAgainAndPlainHttpElsewhereIsRefused) {
  Make();
  ASSERT_TRUE(Init());
  bool anon = false;
  client->SignInAnonymously([&](OnlineStatus st) { anon = st.ok(); });
  ASSERT_TRUE(Until([&] { return anon; }));
  s.limitNext = true;
  int before = 0;
  for (int i = 0; i < 2; ++i) {
    // Taken after the first list was answered, so the count already includes the 429. The stub's
    // limit is used up by then, so the second error has to come from the client itself, which is
    // still within the 30 seconds it was told to wait.
    if (i == 1) before = stub->requests();
    std::optional<OnlineError> err;
    client->List([&](OnlineResult<std::vector<CloudFile>> r) {
      if (!r) err = r.error();
    });
    ASSERT_TRUE(Until([&] { return err.has_value(); }));
    EXPECT_EQ(err->kind, OnlineErrorKind::RateLimited);
    EXPECT_GT(err->retryAfterSeconds, 0);
  }
  EXPECT_EQ(stub->requests(), before) << "the second list never reached the service";

  HttpPlayerServiceConfig c;
  // No endpoint lookup is set here, so the client has only this address to go by: plain http to a
  // host that is not loopback.
  c.baseUrl = "http://cloud.example";
  c.tokenFile = dir / "other";
  client = std::make_unique<HttpPlayerService>(c, q);
  std::optional<OnlineStatus> st;
  client->Initialize([&](OnlineStatus r) { st = r; });
  ASSERT_TRUE(Until([&] { return st.has_value(); }));
  EXPECT_FALSE(st->ok());
  // The message has to mention https, so that whoever set the address can see what is wrong with
  // it.
  EXPECT_NE(st->error().message.find("https"), std::string::npos);
}
