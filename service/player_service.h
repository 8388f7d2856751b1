// The player service's request handlers: players and sessions, the browser sign-in
// (authorization code with PKCE), and the per-player file store. The handlers keep no
// state of their own; everything lives in the Storage.
#pragma once
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/storage.h"

namespace potion::service {

struct ServiceConfig {
  // Local mode: every request but the browser's pages and the health check carries
  // X-Local-Secret with this value. Empty: no such check (a deployment).
  std::string localSecret;
  // Host headers accepted; empty accepts any (tests).
  std::vector<std::string> allowedHosts;
  // The address a request comes from is the proxy's X-Forwarded-For when the proxy is on loopback.
  bool trustForwardedFor = false;
  // Cookies carry Secure (behind HTTPS).
  bool secureCookies = false;
  double rateScale = 1.0;
  std::string instanceId;
  int64_t playerTokenSeconds = 15 * 60;
  int64_t accountTokenSeconds = 10 * 60;
  int64_t refreshTokenSeconds = 90LL * 24 * 3600;
  int64_t codeSeconds = 2 * 60;
  int64_t requestSeconds = 10 * 60;
};

constexpr size_t kMaxFileBytes = 1024 * 1024;
constexpr const char* kClientId = "potionshop";

bool ValidFileName(const std::string& name);
bool ValidRedirectUri(const std::string& uri);
std::string FormatUtc(int64_t seconds);

class PlayerService {
 public:
  using Clock = std::function<int64_t()>;  // seconds since 1970, UTC
  PlayerService(Storage& storage, ServiceConfig config, Clock clock);

  // Installs the routes, the checks before routing and the error handlers.
  void Register(httplib::Server& server);
  void AllowHosts(std::vector<std::string> hosts) { config_.allowedHosts = std::move(hosts); }
  // Seconds of the clock at the last request (for an idle exit).
  int64_t LastRequest() const { return lastRequest_.load(); }

 private:
  struct Session {
    std::string playerId;
    std::string accessToken;
    std::string refreshToken;
  };
  std::string Address(const httplib::Request& req) const;
  // True (and the 429 answer written) when one of the keys is over its limit this minute.
  bool Limited(httplib::Response& res, const std::vector<std::pair<std::string, int>>& keys, bool page = false,
               bool oauth = false);
  std::optional<std::string> PlayerOf(const httplib::Request& req, httplib::Response& res);
  // The player, the checked file name and If-Match of a write; nullopt with the error answered.
  struct WriteTarget {
    std::string player, name;
    std::optional<int64_t> ifMatch;
  };
  std::optional<WriteTarget> TargetOf(const httplib::Request& req, httplib::Response& res);
  Session IssueSession(const std::string& playerId, const std::string& family);
  void WriteSession(httplib::Response& res, const Session& s, int status);

  void CreateAnonymous(const httplib::Request& req, httplib::Response& res);
  void Refresh(const httplib::Request& req, httplib::Response& res);
  void SignOut(const httplib::Request& req, httplib::Response& res);
  void AccountSession(const httplib::Request& req, httplib::Response& res);
  void Me(const httplib::Request& req, httplib::Response& res);
  void ListFiles(const httplib::Request& req, httplib::Response& res);
  void GetFile(const httplib::Request& req, httplib::Response& res);
  void PutFile(const httplib::Request& req, httplib::Response& res);
  void DeleteFile(const httplib::Request& req, httplib::Response& res);
  void AuthorizePage(const httplib::Request& req, httplib::Response& res);
  void AuthorizeSubmit(const httplib::Request& req, httplib::Response& res);
  void Token(const httplib::Request& req, httplib::Response& res);

  Storage& storage_;
  ServiceConfig config_;
  Clock clock_;
  std::string dummyHash_;  // verified against when a name is unknown, so both take the same time
  std::atomic<int64_t> lastRequest_{0};
};

}  // namespace potion::service
