// A player service on a loopback port over a fresh database of either engine, with a
// clock the test moves.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "service/player_service.h"

namespace potion::service::test {

enum class Engine { Sqlite, Postgres };
std::string EngineName(const testing::TestParamInfo<Engine>& info);

// A PostgreSQL database made for one test and dropped after it.
class PostgresDatabase {
 public:
  // nullopt: no server (the caller skips, or fails on CI).
  static std::optional<std::string> ServerConninfo();
  explicit PostgresDatabase(const std::string& server);
  ~PostgresDatabase();
  const std::string& Conninfo() const { return conninfo_; }

 private:
  std::string server_, name_, conninfo_;
};

struct Session {
  std::string playerId, accessToken, refreshToken;
  bool anonymous = true;
};

class ServiceTest : public testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds the service with `config` (SetUp uses the defaults).
  void Start(ServiceConfig config = {});
  void Stop();
  // Another storage on the same database, as a second service process would open it.
  std::unique_ptr<Storage> OpenStorage();

  httplib::Client& Http() { return *client_; }
  httplib::Headers Bearer(const std::string& token) const { return {{"Authorization", "Bearer " + token}}; }
  Session Anonymous();
  std::optional<Session> Refresh(const std::string& refreshToken, int* status = nullptr);
  httplib::Result Put(const Session& s, const std::string& name, const std::string& bytes,
                      httplib::Headers extra = {});

  // The browser's side of the sign-in page.
  struct Page {
    int status = 0;
    std::string body, request, csrf, cookie;
  };
  Page OpenSignIn(const std::string& state, const std::string& challenge,
                  const std::string& redirect = "", const std::string& clientId = "potionshop");
  httplib::Result Submit(const Page& page, const std::string& action, const std::string& name,
                         const std::string& password, std::optional<std::string> cookie = std::nullopt);
  // Query fields of a redirect's Location.
  static std::map<std::string, std::string> RedirectQuery(const httplib::Result& res);
  httplib::Result ExchangeCode(const std::string& code, const std::string& verifier,
                               const std::string& redirect = "", const std::string& clientId = "potionshop");
  // The whole flow: page, account (created or signed in), code, account token.
  std::string AccountToken(const std::string& name, const std::string& password, bool create);
  std::optional<Session> AccountSession(const std::string& accountToken, const std::string& playerToken = "");

  std::string Redirect() const { return "http://127.0.0.1:" + std::to_string(callbackPort_) + "/callback"; }
  static std::string Verifier() { return "verifier-0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEF"; }
  static std::string ChallengeOf(const std::string& verifier);

  std::atomic<int64_t> now_{1798624800};  // 2026-12-30T10:00:00Z
  std::unique_ptr<PostgresDatabase> pg_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<PlayerService> service_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<httplib::Client> client_;
  std::thread thread_;
  int port_ = 0;
  int callbackPort_ = 54321;
  std::string dir_;
};

}  // namespace potion::service::test
