// Player sessions: anonymous players, access-token expiry, refresh rotation and the
// local mode's secret and Host checks.
#include <nlohmann/json.hpp>

#include "tests/service/service_fixture.h"

namespace potion::service::test {
namespace {

using nlohmann::json;

using SessionTest = ServiceTest;

TEST_P(SessionTest, AnonymousPlayersGetDistinctSafeIdsAndTokens) {
  Session a = Anonymous(), b = Anonymous();
  EXPECT_NE(a.playerId, b.playerId);
  EXPECT_TRUE(a.anonymous);
  for (const auto& id : {a.playerId, b.playerId}) {
    EXPECT_LE(id.size(), 64u);
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
              std::string::npos);
  }
  EXPECT_NE(a.accessToken, a.refreshToken);
  auto me = Http().Get("/v1/me", Bearer(a.accessToken));
  EXPECT_EQ(json::parse(me->body)["playerId"], a.playerId);
}

TEST_P(SessionTest, ExpiredOrForeignAccessTokensAreRefused) {
  Session s = Anonymous();
  std::string accountToken = AccountToken("vera", "password-1", true);
  // An account token is not a player token.
  EXPECT_EQ(Http().Get("/v1/files", Bearer(accountToken))->status, 401);
  EXPECT_EQ(Http().Get("/v1/files", Bearer("not-a-token"))->status, 401);
  EXPECT_EQ(Http().Get("/v1/files")->status, 401);
  EXPECT_EQ(Http().Get("/v1/files", Bearer(s.accessToken))->status, 200);
  now_ += 15 * 60;
  auto res = Http().Get("/v1/files", Bearer(s.accessToken));
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(json::parse(res->body)["error"], "auth");
  EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Bearer");
  // The refresh token still gives a fresh session of the same player.
  auto fresh = Refresh(s.refreshToken);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->playerId, s.playerId);
  EXPECT_EQ(Http().Get("/v1/files", Bearer(fresh->accessToken))->status, 200);
}

TEST_P(SessionTest, RefreshRotatesAndAReturningOldTokenEndsTheSignIn) {
  Session s = Anonymous();
  auto second = Refresh(s.refreshToken);
  ASSERT_TRUE(second);
  EXPECT_NE(second->refreshToken, s.refreshToken);
  EXPECT_NE(second->accessToken, s.accessToken);

  int status = 0;
  EXPECT_FALSE(Refresh(s.refreshToken, &status));
  EXPECT_EQ(status, 401);
  // The reuse revoked everything of that sign-in, the latest tokens too.
  EXPECT_FALSE(Refresh(second->refreshToken));
  EXPECT_EQ(Http().Get("/v1/files", Bearer(second->accessToken))->status, 401);
  // Another sign-in of the same service is untouched.
  Session other = Anonymous();
  EXPECT_TRUE(Refresh(other.refreshToken));
}

TEST_P(SessionTest, RefreshTokensExpireAndSignOutRevokes) {
  Session s = Anonymous();
  now_ += 90LL * 24 * 3600;
  EXPECT_FALSE(Refresh(s.refreshToken));

  Session t = Anonymous();
  auto res = Http().Post("/v1/session/signout", json{{"refreshToken", t.refreshToken}}.dump(), "application/json");
  EXPECT_EQ(res->status, 204);
  EXPECT_FALSE(Refresh(t.refreshToken));
  EXPECT_EQ(Http().Get("/v1/files", Bearer(t.accessToken))->status, 401);
}

TEST_P(SessionTest, SignInsAreLimitedPerAddressWithRetryAfter) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Http().Post("/v1/players/anonymous", "", "application/json")->status, 201);
  auto res = Http().Post("/v1/players/anonymous", "", "application/json");
  EXPECT_EQ(res->status, 429);
  EXPECT_EQ(json::parse(res->body)["error"], "rateLimited");
  int retry = std::stoi(res->get_header_value("Retry-After"));
  EXPECT_GE(retry, 1);
  EXPECT_LE(retry, 60);
  now_ += retry;
  EXPECT_EQ(Http().Post("/v1/players/anonymous", "", "application/json")->status, 201);
}

TEST_P(SessionTest, AddressLimitsFollowTheProxysForwardedAddressOnlyWhenTrusted) {
  auto signIns = [&](const std::string& from) {
    int ok = 0;
    for (int i = 0; i < 31; ++i)
      ok += Http().Post("/v1/players/anonymous", httplib::Headers{{"X-Forwarded-For", from}}, "", "application/json")
                ->status == 201;
    return ok;
  };
  // Without a trusted proxy a made-up X-Forwarded-For changes nothing: one address, one limit.
  EXPECT_EQ(signIns("198.51.100.1") + signIns("198.51.100.2"), 30);

  ServiceConfig behindProxy;
  behindProxy.trustForwardedFor = true;
  Start(behindProxy);
  now_ += 60;
  // Behind the proxy each player's address has its own limit; the proxy's own entry is the last one.
  EXPECT_EQ(signIns("203.0.113.7"), 30);
  EXPECT_EQ(signIns("forged, 203.0.113.8"), 30);
}

TEST_P(SessionTest, LocalModeWantsItsSecretAndALoopbackHost) {
  ServiceConfig config;
  config.localSecret = "local-secret-0123456789";
  Start(config);
  service_->AllowHosts({"127.0.0.1:" + std::to_string(port_)});
  EXPECT_EQ(Http().Post("/v1/players/anonymous", "", "application/json")->status, 403);
  httplib::Headers secret{{"X-Local-Secret", config.localSecret}};
  EXPECT_EQ(Http().Post("/v1/players/anonymous", secret, "", "application/json")->status, 201);
  httplib::Headers wrong{{"X-Local-Secret", "local-secret-0123456788"}};
  EXPECT_EQ(Http().Post("/v1/players/anonymous", wrong, "", "application/json")->status, 403);
  // The browser's page needs no secret, but a rebound host name is refused.
  EXPECT_EQ(OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier())).status, 200);
  httplib::Headers rebound{{"Host", "attacker.example:" + std::to_string(port_)}};
  EXPECT_EQ(Http().Get("/v1/health", rebound)->status, 403);
  EXPECT_EQ(Http().Get("/v1/health")->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace potion::service::test
