// The browser sign-in: the page, its CSRF check and attempt limits, the code exchange
// with PKCE, and the account's link to a player.
#include <nlohmann/json.hpp>

#include "tests/service/service_fixture.h"

namespace potion::service::test {
namespace {

using nlohmann::json;

using SignInTest = ServiceTest;

// The file is uploaded before the sign-in, so finding it through the linked session shows that the
// account took over the anonymous player itself, not a new player with the same rights.
TEST_P(SignInTest, CreatedAccountRedirectsWithCodeAndTheSameStateAndKeepsTheAnonymousFiles) {
  Session anon = Anonymous();
  ASSERT_EQ(Put(anon, "system.sav", "shop bytes")->status, 201);

  // Beside letters and digits the state holds the punctuation that a URL query may carry
  // unescaped, and it must come back character for character.
  const std::string state = "state-Zz09._~-round-trip";
  Page page = OpenSignIn(state, ChallengeOf(Verifier()));
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("id=\"create\""), std::string::npos);
  ASSERT_FALSE(page.request.empty());
  ASSERT_FALSE(page.csrf.empty());
  EXPECT_EQ(page.cookie, "psi_csrf=" + page.csrf);

  auto res = Submit(page, "create", "mira", "correct horse");
  ASSERT_EQ(res->status, 302);
  auto q = RedirectQuery(res);
  EXPECT_EQ(q["_base"], Redirect());
  EXPECT_EQ(q["state"], state);
  ASSERT_EQ(q["code"].size(), 43u);

  auto token = ExchangeCode(q["code"], Verifier());
  ASSERT_EQ(token->status, 200);
  json tj = json::parse(token->body);
  EXPECT_EQ(tj["token_type"], "Bearer");
  EXPECT_EQ(token->get_header_value("Cache-Control"), "no-store");

  // Passing the anonymous access token along with the account token is what links the two: the
  // player id stays the same and the session stops being anonymous.
  auto linked = AccountSession(tj["access_token"], anon.accessToken);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->playerId, anon.playerId);
  EXPECT_FALSE(linked->anonymous);
  auto list = Http().Get("/v1/files", Bearer(linked->accessToken));
  EXPECT_EQ(json::parse(list->body)["files"].size(), 1u);

  // A second device signs in to the same account and reaches the same player, while its
  // own anonymous player stays apart.
  Session other = Anonymous();
  // The account already has a player, so the second device's anonymous token must not move the
  // account to that device's player.
  auto again = AccountSession(AccountToken("mira", "correct horse", false), other.accessToken);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->playerId, anon.playerId);
}

// No anonymous token is passed here, so the service has no player to adopt and has to create one
// for the account.
TEST_P(SignInTest, FirstSignInWithoutAnAnonymousPlayerMakesANewOne) {
  auto session = AccountSession(AccountToken("nell", "password-1", true));
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->anonymous);
  EXPECT_LE(session->playerId.size(), 64u);
  auto me = Http().Get("/v1/me", Bearer(session->accessToken));
  EXPECT_EQ(json::parse(me->body)["account"], "nell");
}

// The cases each change one part of a correct exchange. They use a fresh page and a new account
// apiece, because a code is good for one attempt.
TEST_P(SignInTest, CodeExchangeRefusesEverythingButTheOneRightUse) {
  struct Case {
    const char* what;
    std::string verifier, redirect, clientId;
    const char* error;
  };
  // The wrong verifier is 53 characters long, within the 43 to 128 that PKCE allows, so it is
  // refused by the comparison with the challenge. The five characters of "short" are refused as
  // malformed, hence the different error.
  const std::vector<Case> cases = {
      {"wrong verifier", "verifier-0123456789-abcdefghijklmnopqrstuvwxyz-WRONGG", "", "potionshop", "invalid_grant"},
      {"other redirect", Verifier(), "http://127.0.0.1:1234/callback", "potionshop", "invalid_grant"},
      {"other client", Verifier(), "", "someone-else", "invalid_client"},
      {"short verifier", "short", "", "potionshop", "invalid_request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
    // The loop variable is a reference into the vector, so the pointer difference is the case's
    // index and the names run user-0, user-1 and so on without clashing.
    auto q = RedirectQuery(Submit(page, "create", "user-" + std::to_string(&c - &cases[0]), "password-1"));
    ASSERT_FALSE(q["code"].empty());
    auto res = ExchangeCode(q["code"], c.verifier, c.redirect, c.clientId);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(json::parse(res->body)["error"], std::string(c.error));
    // The retry uses the right verifier, so a refusal can come only from the code being spent. For
    // the other two errors the test makes no claim about the code.
    if (std::string(c.error) == "invalid_grant") {
      // A failed use spends the code.
      EXPECT_EQ(ExchangeCode(q["code"], Verifier())->status, 400);
    }
  }
}

// The clock stands still and the token is not used before the replay, so its refusal at the end
// comes from the second exchange and not from expiry.
TEST_P(SignInTest, ReusedCodeIsRefusedAndWithdrawsTheTokenItGave) {
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  auto q = RedirectQuery(Submit(page, "create", "otto", "password-1"));
  auto first = ExchangeCode(q["code"], Verifier());
  ASSERT_EQ(first->status, 200);
  std::string token = json::parse(first->body)["access_token"];
  auto second = ExchangeCode(q["code"], Verifier());
  EXPECT_EQ(second->status, 400);
  EXPECT_EQ(json::parse(second->body)["error"], "invalid_grant");
  EXPECT_FALSE(AccountSession(token));
}

// Time is the fixture's now_ counter in seconds, which the test moves forward by hand instead of
// waiting.
TEST_P(SignInTest, CodeAndAccountTokenExpire) {
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  auto q = RedirectQuery(Submit(page, "create", "pia", "password-1"));
  now_ += 121;
  EXPECT_EQ(ExchangeCode(q["code"], Verifier())->status, 400);

  // The account was created when the form was submitted, although its code lapsed unused, so this
  // is a sign-in to an existing name and not a second creation.
  std::string token = AccountToken("pia", "password-1", false);
  now_ += 601;
  auto res = Http().Post("/v1/session/account", Bearer(token), "{}", "application/json");
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(json::parse(res->body)["error"], "auth");
}

// Until the client and redirect address have been accepted, sending the browser on would hand
// control to an unchecked address. The error therefore has to be a plain 400 page with no pending
// request in it.
TEST_P(SignInTest, BadAuthorizeRequestsShowAnErrorPageAndNeverRedirect) {
  struct Case {
    const char* what;
    std::string redirect, clientId, state, challenge;
  };
  const std::string good = ChallengeOf(Verifier());
  // The first six rows vary the redirect address alone, the last four the client, state or
  // challenge, so a row that fails points at one check.
  const std::vector<Case> cases = {
      {"foreign host", "http://evil.example/callback", "potionshop", "state-0123456789abcdef", good},
      {"other path", "http://127.0.0.1:5000/steal", "potionshop", "state-0123456789abcdef", good},
      {"https", "https://127.0.0.1:5000/callback", "potionshop", "state-0123456789abcdef", good},
      {"query on redirect", "http://127.0.0.1:5000/callback?x=1", "potionshop", "state-0123456789abcdef", good},
      {"port zero", "http://127.0.0.1:0/callback", "potionshop", "state-0123456789abcdef", good},
      {"localhost name", "http://localhost:5000/callback", "potionshop", "state-0123456789abcdef", good},
      {"unknown client", "", "other", "state-0123456789abcdef", good},
      {"short state", "", "potionshop", "short", good},
      {"state with markup", "", "potionshop", "state-<script>-0123456789", good},
      {"no challenge", "", "potionshop", "state-0123456789abcdef", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page = OpenSignIn(c.state, c.challenge, c.redirect, c.clientId);
    EXPECT_EQ(page.status, 400);
    EXPECT_TRUE(page.request.empty());
    // The state with markup in it must not reach the error page unescaped.
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  }
  // The accepted counterpart: an IPv6 loopback address with the highest port number, which shows
  // that the port and host checks do not refuse too much.
  EXPECT_EQ(OpenSignIn("state-0123456789abcdef", good, "http://[::1]:65535/callback").status, 200);
}

TEST_P(SignInTest, FormWithoutTheMatchingCsrfCookieChangesNothing) {
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  // Both pages have the same state and challenge, so what sets them apart is the request and its
  // CSRF value.
  Page other = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  const std::vector<std::pair<const char*, std::string>> cookies = {
      {"no cookie", ""}, {"another page's cookie", other.cookie}, {"forged", "psi_csrf=" + std::string(43, 'A')}};
  for (const auto& [what, cookie] : cookies) {
    SCOPED_TRACE(what);
    auto res = Submit(page, "create", "quinn", "password-1", cookie);
    EXPECT_EQ(res->status, 400);
    EXPECT_FALSE(res->has_header("Location"));
  }
  // A field forged to match a forged cookie fails too: the stored hash decides.
  Page forged = page;
  // The request id stays that of the real page; just the field and cookie are replaced, and they
  // agree with each other.
  forged.csrf = std::string(43, 'B');
  EXPECT_EQ(Submit(forged, "create", "quinn", "password-1", "psi_csrf=" + forged.csrf)->status, 400);
  // Nothing was created: the name is still free.
  EXPECT_EQ(Submit(page, "create", "quinn", "password-1")->status, 302);
}

TEST_P(SignInTest, WrongPasswordsAreLimitedPerAccountWithRetryAfter) {
  AccountToken("rosa", "password-1", true);
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  // Creating the account was the name's first attempt of this minute.
  for (int i = 0; i < 4; ++i) {
    auto res = Submit(page, "signin", "rosa", "wrong-password");
    ASSERT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("Wrong name or password."), std::string::npos);
  }
  // This is the sixth attempt after the creation and four wrong passwords. The password is right,
  // yet the answer is 429, so a correct guess gives no sign of itself once the limit is reached.
  auto limited = Submit(page, "signin", "rosa", "password-1");
  EXPECT_EQ(limited->status, 429);
  EXPECT_FALSE(limited->get_header_value("Retry-After").empty());
  EXPECT_FALSE(limited->has_header("Location"));
  // An unknown name answers exactly like a wrong password.
  auto unknown = Submit(page, "signin", "nobody", "password-1");
  EXPECT_NE(unknown->body.find("Wrong name or password."), std::string::npos);

  // After a minute the name may be tried again, and the page that took the failed attempts can
  // still complete the sign-in.
  now_ += 60;
  EXPECT_EQ(Submit(page, "signin", "rosa", "password-1")->status, 302);
}

TEST_P(SignInTest, TakenNamesAndBadFormsAreToldOnThePage) {
  AccountToken("sage", "password-1", true);
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  // The name with markup is ten characters long, so it passes on length and has to be refused for
  // its characters, with the same message.
  const std::vector<std::tuple<std::string, std::string, const char*>> cases = {
      {"sage", "password-2", "taken"}, {"x", "password-1", "3 to 32"}, {"ok-name", "short", "8 to 128"},
      {"<b>bad</b>", "password-1", "3 to 32"}};
  for (const auto& [name, password, message] : cases) {
    SCOPED_TRACE(name);
    // A rejected form answers 200 with the page shown again and leaves the request open, which
    // lets one page serve all the cases.
    auto res = Submit(page, "create", name, password);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find(message), std::string::npos);
    EXPECT_EQ(res->body.find("<b>bad"), std::string::npos);
  }
}

TEST_P(SignInTest, CancelRedirectsWithAccessDeniedAndEndsTheRequest) {
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  auto res = Submit(page, "cancel", "", "");
  ASSERT_EQ(res->status, 302);
  auto q = RedirectQuery(res);
  EXPECT_EQ(q["error"], "access_denied");
  EXPECT_EQ(q["state"], "state-0123456789abcdef");
  // Cancelling ends the pending request, so the same form with its valid cookie is now refused.
  EXPECT_EQ(Submit(page, "create", "tess", "password-1")->status, 400);
}

TEST_P(SignInTest, PendingSignInExpires) {
  Page page = OpenSignIn("state-0123456789abcdef", ChallengeOf(Verifier()));
  // The form and cookie still match; the age of the request alone makes the submission fail.
  now_ += 601;
  EXPECT_EQ(Submit(page, "create", "uma", "password-1")->status, 400);
}

// Runs each test above once against SQLite and once against Postgres, so both storage engines must
// give the same answers.
INSTANTIATE_TEST_SUITE_P(Engines, SignInTest, testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace potion::service::test
