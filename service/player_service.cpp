/*
 * Serves the HTTP interface of the player service: player sessions, small files per player and the
 * browser sign-in for accounts. Register ties each route to a method, and its pre-routing handler
 * checks host and local secret before any of them runs; the methods then check tokens and rate
 * limits, call Storage and write the answer. Tokens, codes and the csrf value reach Storage as
 * hashes. An account sign-in goes through AuthorizePage, AuthorizeSubmit, Token and AccountSession
 * in that order, each using what the step before gave out. IssueSession and WriteSession finish
 * it, as they do for anonymous players and refreshes.
 */
#include "service/player_service.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <regex>

#include "service/crypto.h"
#include "service/signin_page.h"

namespace potion::service {

using httplib::Request;
using httplib::Response;
using nlohmann::json;

namespace {

// True when each character is a letter, a digit or listed in extra. An empty string passes, so
// callers check the length themselves.
bool AllOf(const std::string& s, const char* extra) {
  // The zero byte is refused by name, because strchr would find it as the terminator of extra and
  // accept it.
  for (unsigned char ch : s)
    if (ch == 0 || (!std::isalnum(ch) && !std::strchr(extra, ch))) return false;
  return true;
}

// The error shape of the /v1 routes: "error" is a fixed word for programs, "message" is text for
// people.
void JsonError(Response& res, int status, const std::string& kind, const std::string& message) {
  res.status = status;
  res.set_content(json{{"error", kind}, {"message", message}}.dump(), "application/json");
}

// The token route answers in the field names OAuth clients expect, "error" and
// "error_description", so it cannot use JsonError.
void OAuthError(Response& res, const std::string& error, const std::string& description, int status = 400) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(json{{"error", error}, {"error_description", description}}.dump(), "application/json");
}

// The version goes out as a string, so a client that reads numbers as doubles does not lose digits
// above 2^53. It has the same digits as the ETag.
json EntryJson(const FileEntry& e) {
  return json{{"name", e.name},
              {"size", e.size},
              {"modified", FormatUtc(e.modified)},
              {"version", std::to_string(e.version)},
              {"sha256", e.sha256}};
}

// The -1 for other characters lets FormDecode tell a real escape from a stray percent sign.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns "a+b%21" into "a b!". A percent sign without two hex digits after it stays as it is, so
// malformed input gives odd text and not an error.
std::string FormDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') out += ' ';
    else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else out += s[i];
  }
  return out;
}

// application/x-www-form-urlencoded; a repeated field keeps its first value.
std::map<std::string, std::string> ParseForm(const std::string& body) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  // The condition allows pos to equal the size, which covers an empty body and a trailing "&";
  // substr accepts that position and yields an empty pair, which is skipped. The last round sets
  // pos to size + 1 and ends the loop.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string pair = body.substr(pos, amp - pos);
    size_t eq = pair.find('=');
    if (!pair.empty()) {
      // Split first, decode after: an escaped "&" or "=" inside a value must not act as a
      // separator. "flag" without "=" becomes a key with an empty value, and "a=b=c" splits at the
      // first "=".
      std::string key = FormDecode(pair.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : FormDecode(pair.substr(eq + 1));
      out.emplace(std::move(key), std::move(value));
    }
    pos = amp + 1;
  }
  return out;
}

// A missing field and an empty one look the same to callers, which treat both as not given.
std::string Field(const std::map<std::string, std::string>& form, const std::string& key) {
  auto it = form.find(key);
  return it == form.end() ? std::string() : it->second;
}

// Returns the first cookie of that name, or an empty string when there is none.
std::string CookieValue(const Request& req, const std::string& name) {
  std::string header = req.get_header_value("Cookie");
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(pos, end - pos);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    // The "=" belongs to the comparison, so a cookie whose name merely starts with this name does
    // not match.
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return {};
}

// Gives an empty string for a missing header, another scheme or a scheme with nothing after it, so
// callers need just one test.
std::string BearerToken(const Request& req) {
  std::string h = req.get_header_value("Authorization");
  if (h.size() > 7 && (h.compare(0, 7, "Bearer ") == 0 || h.compare(0, 7, "bearer ") == 0)) return h.substr(7);
  return {};
}

// "3", "\"3\"" or W/"3" are version 3; nullopt when absent; -1 when malformed.
std::optional<int64_t> IfMatch(const Request& req) {
  if (!req.has_header("If-Match")) return std::nullopt;
  std::string v = req.get_header_value("If-Match");
  if (v.rfind("W/", 0) == 0) v = v.substr(2);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  // Eighteen digits always fit in an int64_t, so stoll below cannot overflow. "*" is not supported
  // and counts as malformed.
  if (v.empty() || v.size() > 18) return -1;
  for (char c : v)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stoll(v);
}

bool ValidAccountName(const std::string& n) { return n.size() >= 3 && n.size() <= 32 && AllOf(n, "._-"); }
bool ValidPassword(const std::string& p) { return p.size() >= 8 && p.size() <= 128; }
// These characters need no escaping in a URL, which lets AuthorizeSubmit append the state to the
// redirect as it is.
bool ValidState(const std::string& s) { return s.size() >= 16 && s.size() <= 256 && AllOf(s, "._~-"); }
// The length and characters that PKCE sets for a code verifier.
bool ValidVerifier(const std::string& v) { return v.size() >= 43 && v.size() <= 128 && AllOf(v, "._~-"); }
// A SHA-256 hash is 32 bytes, which is 43 characters in base64url without padding; no other length
// can match in Token.
bool ValidChallenge(const std::string& c) { return c.size() == 43 && AllOf(c, "_-"); }

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 can be in a plain char.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void NoStore(Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("Pragma", "no-cache");
}

}  // namespace

// With no slash and no leading dot, names such as "..", ".x" or "a/b" are refused.
bool ValidFileName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && name.front() != '.' && AllOf(name, "._-");
}

// Accepts a callback on this machine's loopback address alone, with an explicit port and the fixed
// path /callback. "localhost" does not match.
bool ValidRedirectUri(const std::string& uri) {
  static const std::regex re(R"(^http://(127\.0\.0\.1|\[::1\]):([0-9]{1,5})/callback$)");
  std::smatch m;
  if (!std::regex_match(uri, m, re)) return false;
  // Refuses port 0 and leaves one spelling for each port, so "08080" fails. The pattern allows
  // five digits at most, which keeps stoi within range.
  if (m[2].str().front() == '0') return false;
  int port = std::stoi(m[2].str());
  return port >= 1 && port <= 65535;
}

// Gives UTC such as 1970-01-01T00:00:00Z for 0. It uses gmtime_r because requests run on several
// threads and gmtime shares one buffer.
std::string FormatUtc(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

PlayerService::PlayerService(Storage& storage, ServiceConfig config, Clock clock)
    : storage_(storage), config_(std::move(config)), clock_(std::move(clock)) {
  crypto::Init();
  // The hash of a random value that is not kept. AuthorizeSubmit checks passwords against it when
  // the name is unknown, so that case costs a password check too.
  dummyHash_ = crypto::HashPassword(crypto::RandomToken());
}

// The address used in the rate limit keys. X-Forwarded-For is read only in proxy mode and only
// when the peer is on loopback, where the proxy runs; otherwise the peer's own address counts.
std::string PlayerService::Address(const Request& req) const {
  std::string addr = req.remote_addr;
  if (config_.trustForwardedFor && (addr == "127.0.0.1" || addr == "::1") && req.has_header("X-Forwarded-For")) {
    std::string fwd = req.get_header_value("X-Forwarded-For");
    // A proxy appends the address it saw, so the last entry is the proxy's own and those before it
    // came with the request. "a, b" gives "b".
    size_t comma = fwd.rfind(',');
    std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.erase(last.begin());
    while (!last.empty() && last.back() == ' ') last.pop_back();
    // An empty or overlong entry is ignored, which leaves the peer address and keeps the limit
    // keys short.
    if (!last.empty() && last.size() <= 64) addr = last;
  }
  return addr;
}

// Counts this request under each key in turn and, at the first key over its limit, writes the 429
// answer and returns true; the caller must then return at once. Keys before that one have been
// counted, those after it have not. The flags choose the form of the answer: page for HTML, oauth
// for the token route, neither for plain JSON.
bool PlayerService::Limited(Response& res, const std::vector<std::pair<std::string, int>>& keys, bool page,
                            bool oauth) {
  int64_t now = clock_();
  // Windows are whole clock minutes, not the last 60 seconds: at time 125 the window is 2 and the
  // wait is 60 - 5 = 55 seconds.
  int64_t window = now / 60;
  for (const auto& [key, limit] : keys) {
    // At least one request per window stays allowed, however small the scale: 5 at scale 0.05
    // rounds to 0 and becomes 1.
    int64_t allowed = std::max<int64_t>(1, std::llround(limit * config_.rateScale));
    if (storage_.Hit(key, window) <= allowed) continue;
    int64_t retry = 60 - now % 60;
    res.set_header("Retry-After", std::to_string(retry));
    if (page) {
      res.status = 429;
      res.set_content(SignInErrorPage("Too many attempts. Wait a minute, then try again."), "text/html; charset=utf-8");
    } else if (oauth) {
      OAuthError(res, "rate_limited", "too many requests", 429);
    } else {
      res.status = 429;
      res.set_content(json{{"error", "rateLimited"}, {"message", "too many requests"}, {"retryAfter", retry}}.dump(),
                      "application/json");
    }
    return true;
  }
  return false;
}

// Finds the player behind the bearer token. On failure the 401 is already written, so callers just
// return.
std::optional<std::string> PlayerService::PlayerOf(const Request& req, Response& res) {
  std::string token = BearerToken(req);
  if (!token.empty() && token.size() <= 256) {
    auto t = storage_.FindAccessToken(crypto::Sha256Hex(token));
    // The kind must match: an account token from the sign-in is no good for files and must be
    // traded in AccountSession first.
    if (t && t->kind == TokenKind::Player && t->expires > clock_()) return t->subject;
  }
  res.set_header("WWW-Authenticate", "Bearer");
  JsonError(res, 401, "auth", "sign in again");
  return std::nullopt;
}

// Makes a new token pair in the given family. A new sign-in passes a fresh random family, while
// Refresh passes the old one on, so that RevokeFamily can end the whole chain of one sign-in.
PlayerService::Session PlayerService::IssueSession(const std::string& playerId, const std::string& family) {
  int64_t now = clock_();
  Session s{playerId, crypto::RandomToken(), crypto::RandomToken()};
  // Only the hash is stored, so the returned Session is the one place that still has the plain
  // tokens.
  storage_.PutAccessToken(crypto::Sha256Hex(s.accessToken),
                          AccessToken{TokenKind::Player, playerId, now + config_.playerTokenSeconds}, family);
  storage_.PutRefreshToken(crypto::Sha256Hex(s.refreshToken), playerId, family, now + config_.refreshTokenSeconds);
  return s;
}

void PlayerService::WriteSession(Response& res, const Session& s, int status) {
  // Looked up now and not passed in, so the answer after LinkPlayer already shows the player as
  // linked to an account.
  bool anonymous = !storage_.AccountOfPlayer(s.playerId).has_value();
  NoStore(res);
  res.status = status;
  res.set_content(json{{"playerId", s.playerId},
                       {"accessToken", s.accessToken},
                       {"expiresIn", config_.playerTokenSeconds},
                       {"refreshToken", s.refreshToken},
                       {"anonymous", anonymous}}
                      .dump(),
                  "application/json");
}

void PlayerService::Register(httplib::Server& server) {
  // The margin above the file limit lets a slightly too large file reach PutFile, which answers
  // with its own 413; far larger bodies are cut off by the server.
  server.set_payload_max_length(kMaxFileBytes + 64 * 1024);
  server.set_tcp_nodelay(true);  // small answers go out at once, not after a delayed ACK
  // A client keeps its connection for many requests: reconnecting every few requests
  // overflows the small listen backlog under load, and a dropped connect waits a second.
  server.set_keep_alive_max_count(1000);
  server.set_pre_routing_handler([this](const Request& req, Response& res) {
    // Stored before the checks, so refused requests also put off the idle exit in main.
    lastRequest_.store(clock_());
    res.set_header("X-Content-Type-Options", "nosniff");
    // An empty list turns the check off. Otherwise the header must equal an entry exactly, port
    // included, which stops a web page that reaches this port under another host name.
    if (!config_.allowedHosts.empty()) {
      std::string host = req.get_header_value("Host");
      bool ok = false;
      for (const auto& h : config_.allowedHosts) ok = ok || host == h;
      if (!ok) {
        JsonError(res, 403, "auth", "this host is not served here");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // A browser opens these paths by itself and cannot add the X-Local-Secret header. Any other
    // route, /oauth/token included, needs it in local mode.
    bool browser = req.path == "/oauth/authorize" || req.path == "/v1/health";
    if (!config_.localSecret.empty() && !browser &&
        !crypto::Equal(req.get_header_value("X-Local-Secret"), config_.localSecret)) {
      JsonError(res, 403, "auth", "missing or wrong local secret");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Catches what handlers throw, such as storage failures. The details go to stderr, and the
  // client gets a general message.
  server.set_exception_handler([](const Request& req, Response& res, std::exception_ptr ep) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "potionshop-service: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(),
                 what.c_str());
    JsonError(res, 500, "server", "the service failed; try again later");
  });
  server.set_error_handler([](const Request&, Response& res) {
    // A body means a handler has already explained the error; this fills in just the bare errors
    // the server makes itself.
    if (!res.body.empty()) return;
    if (res.status == 404) JsonError(res, 404, "notFound", "no such route");
    else if (res.status == 413) JsonError(res, 413, "tooLarge", "a file holds at most 1 MiB");
    else if (res.status >= 500) JsonError(res, res.status, "server", "the service failed");
    else if (res.status >= 400) JsonError(res, res.status, "badRequest", "bad request");
  });

  server.Get("/v1/health", [this](const Request&, Response& res) {
    res.set_content(json{{"service", "potionshop-service"}, {"instance", config_.instanceId}}.dump(),
                    "application/json");
  });
  server.Post("/v1/players/anonymous", [this](const Request& q, Response& r) { CreateAnonymous(q, r); });
  server.Post("/v1/session/refresh", [this](const Request& q, Response& r) { Refresh(q, r); });
  server.Post("/v1/session/account", [this](const Request& q, Response& r) { AccountSession(q, r); });
  server.Post("/v1/session/signout", [this](const Request& q, Response& r) { SignOut(q, r); });
  server.Get("/v1/me", [this](const Request& q, Response& r) { Me(q, r); });
  server.Get("/v1/files", [this](const Request& q, Response& r) { ListFiles(q, r); });
  // The pattern takes any rest of the path, slashes and nothing at all included, so a bad name
  // gets a 400 from ValidFileName and not a 404 for the route.
  server.Get(R"(/v1/files/(.*))", [this](const Request& q, Response& r) { GetFile(q, r); });
  server.Put(R"(/v1/files/(.*))", [this](const Request& q, Response& r) { PutFile(q, r); });
  server.Delete(R"(/v1/files/(.*))", [this](const Request& q, Response& r) { DeleteFile(q, r); });
  server.Get("/oauth/authorize", [this](const Request& q, Response& r) { AuthorizePage(q, r); });
  server.Post("/oauth/authorize", [this](const Request& q, Response& r) { AuthorizeSubmit(q, r); });
  server.Post("/oauth/token", [this](const Request& q, Response& r) { Token(q, r); });
}

void PlayerService::CreateAnonymous(const Request& req, Response& res) {
  if (Limited(res, {{"signin:addr:" + Address(req), 30}})) return;
  std::string id = "p_" + crypto::RandomToken();
  storage_.CreatePlayer(id, clock_());
  // An anonymous player has no password: the tokens in this answer are the way back to it.
  WriteSession(res, IssueSession(id, crypto::RandomToken()), 201);
}

namespace {
// Reads one string field of a JSON body. A missing body, bad JSON, a body that is no object and a
// field of another type all give an empty string.
std::string JsonField(const Request& req, const char* key) {
  if (req.body.empty()) return {};
  // The false turns exceptions off; bad JSON then gives a discarded value, which fails is_object
  // below.
  json body = json::parse(req.body, nullptr, false);
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
  return body[key].get<std::string>();
}
}  // namespace

// Trades a refresh token for a new pair in the same family.
void PlayerService::Refresh(const Request& req, Response& res) {
  if (Limited(res, {{"signin:addr:" + Address(req), 30}})) return;
  std::string token = JsonField(req, "refreshToken");
  if (token.empty() || token.size() > 256) return JsonError(res, 400, "badRequest", "refreshToken missing");
  RefreshUse use = storage_.UseRefreshToken(crypto::Sha256Hex(token), clock_());
  if (use.status == RefreshUse::Status::Reused) {
    // A refresh token that comes back after its rotation was copied: end that whole sign-in.
    storage_.RevokeFamily(use.family);
    std::fprintf(stderr, "potionshop-service: a used refresh token came back; player %s signed out\n",
                 use.playerId.c_str());
  }
  if (use.status != RefreshUse::Status::Ok) {
    res.set_header("WWW-Authenticate", "Bearer");
    // Unknown, expired and reused tokens get the same answer, so the client has one case to
    // handle: sign in again.
    return JsonError(res, 401, "auth", "sign in again");
  }
  if (Limited(res, {{"refresh:" + use.family, 5}})) return;
  WriteSession(res, IssueSession(use.playerId, use.family), 200);
}

// Ends the sign-in that the refresh token belongs to. The answer is 204 even for a missing or
// unknown token, so a client can repeat the call.
void PlayerService::SignOut(const Request& req, Response& res) {
  std::string token = JsonField(req, "refreshToken");
  if (!token.empty() && token.size() <= 256) {
    RefreshUse use = storage_.UseRefreshToken(crypto::Sha256Hex(token), clock_());
    // The use status does not matter here: a token that is already used still names its family.
    if (!use.family.empty()) storage_.RevokeFamily(use.family);
  }
  res.status = 204;
}

// Trades an account token for a player session. The caller may add the access token of its
// anonymous player so that LinkPlayer can take it into account.
void PlayerService::AccountSession(const Request& req, Response& res) {
  if (Limited(res, {{"signin:addr:" + Address(req), 30}})) return;
  std::string token = BearerToken(req);
  std::optional<AccessToken> account;
  if (!token.empty() && token.size() <= 256) account = storage_.FindAccessToken(crypto::Sha256Hex(token));
  if (!account || account->kind != TokenKind::Account || account->expires <= clock_()) {
    res.set_header("WWW-Authenticate", "Bearer");
    return JsonError(res, 401, "auth", "the account sign-in expired; sign in again");
  }
  // A second limit per account, possible only now that the token has told whose it is; the first
  // one counts by address.
  if (Limited(res, {{"signin:account:" + account->subject, 5}})) return;
  // Stays empty when the player token is missing, expired or of the wrong kind. That does not fail
  // the sign-in; there is just no anonymous player to offer.
  std::string anonymous;
  std::string playerToken = JsonField(req, "playerAccessToken");
  if (!playerToken.empty() && playerToken.size() <= 256) {
    auto t = storage_.FindAccessToken(crypto::Sha256Hex(playerToken));
    if (t && t->kind == TokenKind::Player && t->expires > clock_()) anonymous = t->subject;
  }
  // The fresh id is made in advance for LinkPlayer to use if it needs a new player. The session
  // goes to the id it returns, which need not be either of those passed in.
  std::string player = storage_.LinkPlayer(account->subject, anonymous, "p_" + crypto::RandomToken(), clock_());
  WriteSession(res, IssueSession(player, crypto::RandomToken()), 200);
}

void PlayerService::Me(const Request& req, Response& res) {
  auto player = PlayerOf(req, res);
  if (!player) return;
  auto account = storage_.AccountOfPlayer(*player);
  res.set_content(json{{"playerId", *player},
                       {"anonymous", !account.has_value()},
                       {"account", account ? json(account->name) : json(nullptr)}}
                      .dump(),
                  "application/json");
}

void PlayerService::ListFiles(const Request& req, Response& res) {
  auto player = PlayerOf(req, res);
  if (!player) return;
  // The player limit covers one player, and the higher address limit covers many players behind
  // one address. Listing and loading share both counters.
  if (Limited(res, {{"read:player:" + *player, 60}, {"read:addr:" + Address(req), 600}})) return;
  json files = json::array();
  for (const auto& e : storage_.ListFiles(*player)) files.push_back(EntryJson(e));
  NoStore(res);
  res.set_content(json{{"files", files}}.dump(), "application/json");
}

void PlayerService::GetFile(const Request& req, Response& res) {
  auto player = PlayerOf(req, res);
  if (!player) return;
  std::string name = req.matches[1];
  if (!ValidFileName(name)) return JsonError(res, 400, "badRequest", "bad file name");
  if (Limited(res, {{"read:player:" + *player, 60}, {"read:addr:" + Address(req), 600}})) return;
  auto file = storage_.LoadFile(*player, name);
  if (!file) return JsonError(res, 404, "notFound", "no such file");
  NoStore(res);
  // The quotes are part of the ETag format. A client can send the value back unchanged as
  // If-Match, since IfMatch strips them.
  res.set_header("ETag", "\"" + std::to_string(file->first.version) + "\"");
  res.set_header("X-Modified", FormatUtc(file->first.modified));
  res.set_content(std::move(file->second), "application/octet-stream");
}

// The checks PutFile and DeleteFile share: player, file name and expected version. As with
// PlayerOf, nullopt means the error is already written.
std::optional<PlayerService::WriteTarget> PlayerService::TargetOf(const Request& req, Response& res) {
  auto player = PlayerOf(req, res);
  if (!player) return std::nullopt;
  WriteTarget target{*player, req.matches[1], IfMatch(req)};
  if (!ValidFileName(target.name)) {
    JsonError(res, 400, "badRequest", "bad file name");
    return std::nullopt;
  }
  // A negative value marks a malformed header. It must not pass as "no condition", or the write
  // would overwrite without the check the client asked for.
  if (target.ifMatch && *target.ifMatch < 0) {
    JsonError(res, 400, "badRequest", "bad If-Match");
    return std::nullopt;
  }
  return target;
}

void PlayerService::PutFile(const Request& req, Response& res) {
  auto target = TargetOf(req, res);
  if (!target) return;
  const std::string& player = target->player;
  // Size errors are answered before Limited, so they do not use up the player's ten writes a
  // minute.
  if (req.body.empty()) return JsonError(res, 400, "badRequest", "a file holds at least 1 byte");
  if (req.body.size() > kMaxFileBytes) return JsonError(res, 413, "tooLarge", "a file holds at most 1 MiB");
  if (Limited(res, {{"write:player:" + player, 10}, {"write:addr:" + Address(req), 60}})) return;
  // The version check and the limits on number and total size are left to Storage, which gets them
  // with the data in a single call; nothing here reads first and writes later.
  PutResult put = storage_.PutFile(player, target->name, req.body, crypto::Sha256Hex(req.body), clock_(),
                                   target->ifMatch, FileLimits{});
  switch (put.status) {
    case PutResult::Status::Conflict:
      return JsonError(res, 412, "conflict", "the file changed since that version");
    case PutResult::Status::TooLarge:
      return JsonError(res, 413, "tooLarge", "a player holds at most 5 files and 5 MiB");
    case PutResult::Status::Created:
    case PutResult::Status::Replaced:
      // The new version goes back in the ETag and in the body, so the client can make its next
      // conditional write without another read.
      res.status = put.status == PutResult::Status::Created ? 201 : 200;
      res.set_header("ETag", "\"" + std::to_string(put.entry.version) + "\"");
      res.set_content(EntryJson(put.entry).dump(), "application/json");
  }
}

// Shares its write counters with PutFile, so deletes and writes together make up the ten a minute.
void PlayerService::DeleteFile(const Request& req, Response& res) {
  auto target = TargetOf(req, res);
  if (!target) return;
  if (Limited(res, {{"write:player:" + target->player, 10}, {"write:addr:" + Address(req), 60}})) return;
  switch (storage_.DeleteFile(target->player, target->name, target->ifMatch)) {
    case Storage::DeleteStatus::NotFound: return JsonError(res, 404, "notFound", "no such file");
    case Storage::DeleteStatus::Conflict: return JsonError(res, 412, "conflict", "the file changed since that version");
    case Storage::DeleteStatus::Deleted: res.status = 204;
  }
}

namespace {
void PageHeaders(Response& res) {
  NoStore(res);
  // The page may load nothing except inline styles and may not be framed, so a script added to it
  // would not run. default-src does not cover form submission, so the sign-in form can still post.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("Referrer-Policy", "no-referrer");
}
void ErrorPage(Response& res, int status, const std::string& text) {
  PageHeaders(res);
  res.status = status;
  res.set_content(SignInErrorPage(text), "text/html; charset=utf-8");
}
}  // namespace

// First step of the browser sign-in: checks the client's parameters, stores them as a request and
// shows the form. The form carries the request id, so redirect, state and challenge are later read
// from Storage and not from the browser.
void PlayerService::AuthorizePage(const Request& req, Response& res) {
  auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
  std::string redirect = param("redirect_uri");
  // While client and redirect are unproven, an error must not be sent to that redirect, so it is
  // shown as a page.
  if (param("client_id") != kClientId || !ValidRedirectUri(redirect))
    return ErrorPage(res, 400, "This sign-in link is not valid. Start the sign-in again from the game.");
  if (param("response_type") != "code" || param("code_challenge_method") != "S256" ||
      !ValidChallenge(param("code_challenge")) || !ValidState(param("state")))
    return ErrorPage(res, 400, "This sign-in link is not valid. Start the sign-in again from the game.");
  SignInRequest request{crypto::RandomToken(), redirect, param("state"), param("code_challenge"), {},
                        clock_() + config_.requestSeconds};
  // The value goes out twice, in the form and in the cookie, and its hash is stored with the
  // request. AuthorizeSubmit wants all three to agree, and another site can neither read nor set
  // the pair.
  std::string csrf = crypto::RandomToken();
  request.csrfHash = crypto::Sha256Hex(csrf);
  storage_.PutSignInRequest(request);
  PageHeaders(res);
  // Path=/oauth covers the form's POST and keeps the cookie off the /v1 routes.
  res.set_header("Set-Cookie", "psi_csrf=" + csrf + "; HttpOnly; SameSite=Strict; Path=/oauth" +
                                   (config_.secureCookies ? "; Secure" : ""));
  res.set_content(SignInPage(request.id, csrf, "", ""), "text/html; charset=utf-8");
}

// Second step: takes the form, signs in or creates the account, and redirects to the game with a
// one-time code. The request stays stored after a wrong entry, so the same form can be sent again
// until it expires.
void PlayerService::AuthorizeSubmit(const Request& req, Response& res) {
  auto form = ParseForm(req.body);
  std::string id = Field(form, "request"), csrf = Field(form, "csrf"), action = Field(form, "action");
  std::optional<SignInRequest> request;
  if (!id.empty() && id.size() <= 64) request = storage_.FindSignInRequest(id);
  if (!request || request->expires <= clock_())
    return ErrorPage(res, 400, "This sign-in has expired. Start it again from the game.");
  std::string cookie = CookieValue(req, "psi_csrf");
  // The empty test comes first because a missing cookie and a missing field would otherwise be
  // equal.
  if (csrf.empty() || !crypto::Equal(cookie, csrf) || !crypto::Equal(crypto::Sha256Hex(csrf), request->csrfHash))
    return ErrorPage(res, 400, "This form was not sent by the sign-in page. Start the sign-in again from the game.");
  if (action == "cancel") {
    storage_.DeleteSignInRequest(request->id);
    NoStore(res);
    // The game is told that the player declined. The state goes back unchanged so that it can
    // match the answer to its own request.
    res.set_redirect(request->redirectUri + "?error=access_denied&state=" + request->state);
    return;
  }
  std::string name = Field(form, "name"), password = Field(form, "password");
  PageHeaders(res);
  // The lowered name makes "Bob" and "BOB" share one counter, and the cut to 64 bytes bounds the
  // key. Page headers are set before this, so the 429 page has them too.
  if (Limited(res, {{"page:addr:" + Address(req), 20}, {"page:name:" + Lower(name.substr(0, 64)), 5}}, true)) return;
  // Shows the form again with a message and the typed name, but not the password. Request id and
  // csrf stay the same, so the cookie the browser has still fits.
  auto again = [&](const std::string& message) {
    res.status = 200;
    res.set_content(SignInPage(request->id, csrf, name, message), "text/html; charset=utf-8");
  };
  std::string accountId;
  if (action == "create") {
    if (!ValidAccountName(name)) return again("A name is 3 to 32 letters, digits, dots, dashes or underscores.");
    if (!ValidPassword(password)) return again("A password is 8 to 128 characters.");
    Account account{"a_" + crypto::RandomToken(), name, crypto::HashPassword(password), {}};
    // CreateAccount itself reports a taken name; there is no lookup before it that another sign-up
    // could slip behind.
    if (!storage_.CreateAccount(account, clock_())) return again("That name is taken. Pick another one.");
    accountId = account.id;
  } else if (action == "signin") {
    auto account = ValidAccountName(name) ? storage_.FindAccountByName(name) : std::nullopt;
    // Runs even for an unknown name, against dummyHash_, so the response time does not tell
    // whether the name exists. The result is combined with the other tests afterwards, and each
    // failure gives the same message.
    bool ok = crypto::VerifyPassword(account ? account->passwordHash : dummyHash_, password);
    if (!account || !ok || !ValidPassword(password)) return again("Wrong name or password.");
    accountId = account->id;
  } else {
    return ErrorPage(res, 400, "Unknown action.");
  }
  std::string code = crypto::RandomToken();
  // The code is tied to the redirect and challenge of this request; Token compares both before it
  // gives anything for the code.
  storage_.PutAuthCode(crypto::Sha256Hex(code),
                       AuthCode{accountId, request->redirectUri, request->challenge, clock_() + config_.codeSeconds});
  // The sign-in is complete, so sending the same form again finds no request and gets the expired
  // page.
  storage_.DeleteSignInRequest(request->id);
  res.set_redirect(request->redirectUri + "?code=" + code + "&state=" + request->state);
}

// Third step, called by the game and not the browser: trades the code and its verifier for an
// account token. That token is not a player session; AccountSession makes one from it.
void PlayerService::Token(const Request& req, Response& res) {
  if (Limited(res, {{"signin:addr:" + Address(req), 30}}, false, true)) return;
  auto form = ParseForm(req.body);
  if (Field(form, "grant_type") != "authorization_code")
    return OAuthError(res, "unsupported_grant_type", "only authorization_code is served here");
  if (Field(form, "client_id") != kClientId) return OAuthError(res, "invalid_client", "unknown client");
  std::string code = Field(form, "code"), verifier = Field(form, "code_verifier");
  if (code.empty() || code.size() > 256 || !ValidVerifier(verifier))
    return OAuthError(res, "invalid_request", "code and code_verifier are required");
  std::string codeHash = crypto::Sha256Hex(code);
  // The code is used up here, before the checks below, so each code gets one attempt to pass them.
  auto stored = storage_.UseAuthCode(codeHash);
  if (!stored) return OAuthError(res, "invalid_grant", "unknown code");
  if (stored->alreadyUsed) {
    // A code used twice was seen by someone else: what its first use gave is withdrawn.
    storage_.RevokeAccessTokens(codeHash);
    return OAuthError(res, "invalid_grant", "the code was used already");
  }
  if (stored->expires <= clock_()) return OAuthError(res, "invalid_grant", "the code expired");
  if (Field(form, "redirect_uri") != stored->redirectUri)
    return OAuthError(res, "invalid_grant", "redirect_uri differs from the sign-in's");
  // PKCE: the verifier must hash to the challenge sent at the start, so a code is of no use to a
  // program that did not begin this sign-in.
  if (!crypto::Equal(crypto::Base64UrlSha256(verifier), stored->challenge))
    return OAuthError(res, "invalid_grant", "code_verifier does not match");
  std::string token = crypto::RandomToken();
  // The code's hash takes the place of the family, which is how RevokeAccessTokens above finds
  // this token when the code comes back.
  storage_.PutAccessToken(crypto::Sha256Hex(token),
                          AccessToken{TokenKind::Account, stored->accountId, clock_() + config_.accountTokenSeconds},
                          codeHash);
  NoStore(res);
  res.set_content(
      json{{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", config_.accountTokenSeconds}}.dump(),
      "application/json");
}

}  // namespace potion::service
