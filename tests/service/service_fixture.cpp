/*
 * Runs a real PlayerService behind an HTTP server on a loopback port, with a new database for each
 * test, and plays the client and the browser against it. SetUp picks the database by the test
 * parameter and calls Start, which builds storage, service, server thread and client in that
 * order; Stop and TearDown take them down in reverse dependency order. The service reads its time
 * from now_, which the test thread changes while server threads read it, hence the atomic. The
 * sign-in helpers chain: OpenSignIn yields a Page, Submit posts it back, RedirectQuery finds the
 * code and ExchangeCode turns it into a token.
 */
#include "tests/service/service_fixture.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "service/crypto.h"

namespace potion::service::test {

namespace fs = std::filesystem;
using nlohmann::json;

std::string EngineName(const testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

namespace {
// Unset, empty, "0" and "false" all count as not on CI.
bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

// True only for a statement that returns no rows, such as CREATE or DROP; a SELECT would give
// false even when it succeeds. PQfinish is due even after a failed connection, since libpq still
// allocates the object.
bool Exec(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}
}  // namespace

// The environment variable wins over the first line of the file; a missing file leaves the string
// empty, which means no server. The trial connection also turns an unreachable server into
// nullopt.
std::optional<std::string> PostgresDatabase::ServerConninfo() {
  std::string conninfo;
  if (const char* env = std::getenv("POTION_TEST_PG")) conninfo = env;
  if (conninfo.empty()) {
    std::ifstream in(POTION_TEST_PG_FILE);
    std::getline(in, conninfo);
  }
  if (conninfo.empty()) return std::nullopt;
  PGconn* c = PQconnectdb(conninfo.c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  PQfinish(c);
  if (!ok) return std::nullopt;
  return conninfo;
}

PostgresDatabase::PostgresDatabase(const std::string& server) : server_(server) {
  // The process id and eight random hex digits keep parallel test runs apart, and the name stays a
  // plain lower-case identifier that needs no quoting in SQL.
  name_ = "potion_test_" + std::to_string(::getpid()) + "_" + crypto::Sha256Hex(crypto::RandomToken()).substr(0, 8);
  if (!Exec(server_, "CREATE DATABASE " + name_)) throw std::runtime_error("cannot create a test database");
  // The database name is appended as another keyword, so the server string has to be in key=value
  // form and not a URI.
  conninfo_ = server_ + " dbname=" + name_;
}

// Connects through server_, because PostgreSQL does not drop the database a session is connected
// to. FORCE ends sessions still open on it.
PostgresDatabase::~PostgresDatabase() { Exec(server_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }

// FAIL and GTEST_SKIP return from here before Start, and the test body does not run. TearDown
// still does, so it has to cope with members that were never set.
void ServiceTest::SetUp() {
  crypto::Init();
  if (GetParam() == Engine::Postgres) {
    auto server = PostgresDatabase::ServerConninfo();
    if (!server) {
      if (OnCi()) FAIL() << "CI is set but no PostgreSQL server answers (see scripts/test-postgres.sh)";
      GTEST_SKIP() << "no PostgreSQL server; scripts/test-postgres.sh starts one";
    }
    pg_ = std::make_unique<PostgresDatabase>(*server);
  } else {
    dir_ = (fs::temp_directory_path() / ("potion-service-" + std::to_string(::getpid()) + "-" +
                                         crypto::Sha256Hex(crypto::RandomToken()).substr(0, 8)))
               .string();
    fs::create_directories(dir_);
  }
  Start();
}

// A test may call this again for another config: pg_ and dir_ stay, so the data survives the
// restart. The service holds a reference to the storage, so Stop destroys it first, and the reset
// closes the old storage before a new one opens.
void ServiceTest::Start(ServiceConfig config) {
  Stop();
  storage_.reset();
  storage_ = OpenStorage();
  service_ = std::make_unique<PlayerService>(*storage_, config, [this] { return now_.load(); });
  server_ = std::make_unique<httplib::Server>();
  service_->Register(*server_);
  // The system picks a free port. Binding before the thread starts means port_ is known here and
  // two runs never compete for a fixed number.
  port_ = server_->bind_to_any_port("127.0.0.1");
  ASSERT_GT(port_, 0);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_read_timeout(30, 0);
}

// A null pg_ means SQLite. Each call opens separate storage on the same database, which is how a
// test gets a second service process.
std::unique_ptr<Storage> ServiceTest::OpenStorage() {
  auto factory = pg_ ? PostgresFactory(pg_->Conninfo()) : SqliteFactory(dir_ + "/service.db");
  return MakeSqlStorage(factory, 4);
}

// The thread runs inside server_, so it must be joined before server_ goes, and the server with
// its registered handlers goes before the service. A repeated call, or one before any Start, does
// nothing.
void ServiceTest::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  client_.reset();
  server_.reset();
  service_.reset();
}

void ServiceTest::TearDown() {
  Stop();
  // Storage closes its connections before the database is dropped or the directory removed. dir_
  // is empty for PostgreSQL, and then nothing is deleted.
  storage_.reset();
  pg_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
}

Session ServiceTest::Anonymous() {
  auto res = Http().Post("/v1/players/anonymous", "", "application/json");
  EXPECT_TRUE(res);
  EXPECT_EQ(res->status, 201);
  json j = json::parse(res->body);
  return Session{j["playerId"], j["accessToken"], j["refreshToken"], j["anonymous"]};
}

// status receives 0 when no response came, so a test can tell that from a refusal; both return
// nullopt.
std::optional<Session> ServiceTest::Refresh(const std::string& refreshToken, int* status) {
  auto res = Http().Post("/v1/session/refresh", json{{"refreshToken", refreshToken}}.dump(), "application/json");
  if (status) *status = res ? res->status : 0;
  if (!res || res->status != 200) return std::nullopt;
  json j = json::parse(res->body);
  return Session{j["playerId"], j["accessToken"], j["refreshToken"], j["anonymous"]};
}

httplib::Result ServiceTest::Put(const Session& s, const std::string& name, const std::string& bytes,
                                 httplib::Headers extra) {
  auto headers = Bearer(s.accessToken);
  // Headers is a multimap, so extra entries are added beside the bearer header and do not replace
  // it.
  headers.insert(extra.begin(), extra.end());
  return Http().Put(("/v1/files/" + name).c_str(), headers, bytes, "application/octet-stream");
}

std::string ServiceTest::ChallengeOf(const std::string& verifier) { return crypto::Base64UrlSha256(verifier); }

// Loads the page as a browser would and picks the two hidden fields out of the HTML. A field that
// is not found stays empty, and no response leaves status at 0.
ServiceTest::Page ServiceTest::OpenSignIn(const std::string& state, const std::string& challenge,
                                          const std::string& redirect, const std::string& clientId) {
  httplib::Params params{{"response_type", "code"},
                         {"client_id", clientId},
                         {"redirect_uri", redirect.empty() ? Redirect() : redirect},
                         {"state", state},
                         {"code_challenge", challenge},
                         {"code_challenge_method", "S256"}};
  auto res = Http().Get("/oauth/authorize", params, httplib::Headers{});
  Page page;
  if (!res) return page;
  page.status = res->status;
  page.body = res->body;
  std::smatch m;
  static const std::regex request(R"re(name="request" value="([^"]+)")re"), csrf(R"re(name="csrf" value="([^"]+)")re");
  if (std::regex_search(page.body, m, request)) page.request = m[1];
  if (std::regex_search(page.body, m, csrf)) page.csrf = m[1];
  std::string cookie = res->get_header_value("Set-Cookie");
  // Keeps only the name and value, as a browser sends them back: "a=1; Path=/" becomes "a=1".
  page.cookie = cookie.substr(0, cookie.find(';'));
  return page;
}

httplib::Result ServiceTest::Submit(const Page& page, const std::string& action, const std::string& name,
                                    const std::string& password, std::optional<std::string> cookie) {
  httplib::Params form{{"request", page.request}, {"csrf", page.csrf}, {"action", action},
                       {"name", name}, {"password", password}};
  // Leaving cookie out sends the page's own; passing one, even an empty string, replaces it, so a
  // test can post with the wrong cookie.
  httplib::Headers headers{{"Cookie", cookie.value_or(page.cookie)}};
  return Http().Post("/oauth/authorize", headers, form);
}

// Values stay percent-encoded, and a repeated key keeps its last value. The part before the
// question mark is stored under "_base".
std::map<std::string, std::string> ServiceTest::RedirectQuery(const httplib::Result& res) {
  std::map<std::string, std::string> out;
  if (!res) return out;
  std::string loc = res->get_header_value("Location");
  out["_base"] = loc.substr(0, loc.find('?'));
  if (loc.find('?') == std::string::npos) return out;
  std::string q = loc.substr(loc.find('?') + 1);
  size_t pos = 0;
  // For "code=abc&state=x" the first pass ends at 8 and continues at 9; the second finds no
  // ampersand, ends at 16, and position 17 stops the loop.
  while (pos <= q.size()) {
    size_t amp = q.find('&', pos);
    if (amp == std::string::npos) amp = q.size();
    std::string kv = q.substr(pos, amp - pos);
    size_t eq = kv.find('=');
    if (eq != std::string::npos) out[kv.substr(0, eq)] = kv.substr(eq + 1);
    pos = amp + 1;
  }
  return out;
}

// An empty redirect falls back to Redirect(), the same default as in OpenSignIn, so both steps
// name the same address.
httplib::Result ServiceTest::ExchangeCode(const std::string& code, const std::string& verifier,
                                          const std::string& redirect, const std::string& clientId) {
  httplib::Params form{{"grant_type", "authorization_code"},
                       {"code", code},
                       {"redirect_uri", redirect.empty() ? Redirect() : redirect},
                       {"client_id", clientId},
                       {"code_verifier", verifier}};
  return Http().Post("/oauth/token", form);
}

std::string ServiceTest::AccountToken(const std::string& name, const std::string& password, bool create) {
  // The page gets only the hash of Verifier(); the exchange below sends the verifier itself, which
  // the service can hash and compare.
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  auto res = Submit(page, create ? "create" : "signin", name, password);
  if (!res || res->status != 302) {
    // Records a failure without ending the test, and the caller gets an empty token.
    ADD_FAILURE() << "sign-in page did not redirect: " << (res ? res->status : 0);
    return {};
  }
  auto q = RedirectQuery(res);
  auto token = ExchangeCode(q["code"], Verifier());
  if (!token || token->status != 200) {
    ADD_FAILURE() << "code exchange failed";
    return {};
  }
  return json::parse(token->body)["access_token"];
}

std::optional<Session> ServiceTest::AccountSession(const std::string& accountToken, const std::string& playerToken) {
  json body = json::object();
  // The account token travels in the header and the player's token in the body, which stays an
  // empty object when there is none.
  if (!playerToken.empty()) body["playerAccessToken"] = playerToken;
  auto res = Http().Post("/v1/session/account", Bearer(accountToken), body.dump(), "application/json");
  if (!res || res->status != 200) return std::nullopt;
  json j = json::parse(res->body);
  return Session{j["playerId"], j["accessToken"], j["refreshToken"], j["anonymous"]};
}

}  // namespace potion::service::test
