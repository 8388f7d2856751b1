#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/online/http_request.h"
#include "engine/online/main_thread_queue.h"
#include "engine/online/player_service.h"

namespace engine {

// Where the service is: its address, and the secret a local service on this
// machine asks for (empty for a deployment).
struct ServiceEndpoint {
  std::string baseUrl;
  std::string localSecret;
};

struct HttpPlayerServiceConfig {
  // The service's address; checked by IsAllowedServiceUrl. Empty with `locate` set.
  std::string baseUrl;
  // Finds (or starts) the service when no address is given; runs off the main thread.
  std::function<OnlineResult<ServiceEndpoint>()> locate;
  // The refresh token of this device's sign-in (created with mode 0600).
  std::filesystem::path tokenFile;
  // The command that opens a URL in the browser (the URL is its last
  // argument; words split at spaces, no shell). Empty: "xdg-open".
  std::string opener;
  // False: no browser is opened unless `opener` names a command (headless runs).
  bool systemBrowser = true;
  std::chrono::seconds signInLimit{300};
  std::string clientId = "potionshop";
};

// The player service over HTTP. Requests run one after another on a worker
// thread, the browser sign-in on a thread of its own; every answer is handed
// to the main thread through `queue`. Access tokens are kept in memory only,
// the refresh token in the token file; neither is ever logged.
class HttpPlayerService : public PlayerService {
 public:
  HttpPlayerService(HttpPlayerServiceConfig config, std::shared_ptr<MainThreadQueue> queue);
  ~HttpPlayerService() override;

  void Initialize(Callback<Nothing> done) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsSignedIn() const override { return !playerId_.empty(); }
  bool SessionTokenExists() const override { return sessionExists_; }
  void SignInAnonymously(Callback<Nothing> done) override;
  std::string PlayerId() const override { return playerId_; }
  void StartAccountSignIn(Callback<Nothing> done) override;
  void CancelAccountSignIn() override;
  void SignInWithAccessToken(std::string accessToken, Callback<Nothing> done) override;
  void List(Callback<std::vector<CloudFile>> done) override;
  void Save(std::string name, std::string bytes, std::optional<std::string> ifMatch,
            Callback<CloudFile> done) override;
  void Load(std::string name, Callback<std::string> done) override;

  // Starts the URL opener with `url` as its last argument; false when it could not be started.
  static bool OpenUrl(const std::string& opener, const std::string& url, std::string* error);

 private:
  struct Session {
    std::string playerId;
    bool hadRefresh = false;
  };
  void Enqueue(std::function<void()> job);
  void BeginBrowserSignIn(Callback<Nothing> done);
  void WorkerLoop();
  template <class T>
  void Deliver(Callback<T> done, OnlineResult<T> result);
  void DeliverSignedIn(Callback<Nothing> done, OnlineResult<Session> s);

  // Worker side.
  OnlineResult<Nothing> EnsureEndpoint();
  HttpResponse Send(HttpRequest req, bool withAuth);
  HttpResponse SendAuthorized(HttpRequest req);
  OnlineResult<Session> TakeSession(const HttpResponse& r);
  OnlineResult<Session> Refresh();
  OnlineError ErrorOf(const HttpResponse& r) const;
  void ForgetSession();
  std::string Url(const std::string& path) const;

  HttpPlayerServiceConfig config_;
  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Main thread.
  bool initialized_ = false;
  bool initStarted_ = false;
  std::vector<Callback<Nothing>> initWaiters_;
  std::optional<OnlineStatus> initResult_;
  bool sessionExists_ = false;
  std::string playerId_;

  // Worker thread (and the sign-in thread for the endpoint, under endpointMutex_).
  mutable std::mutex endpointMutex_;
  ServiceEndpoint endpoint_;
  bool endpointReady_ = false;
  std::string access_;
  std::string refresh_;
  std::chrono::steady_clock::time_point blockedUntil_{};

  std::mutex jobsMutex_;
  std::condition_variable jobsCv_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;

  std::thread signIn_;
  std::atomic<bool> signInCancel_{false};
  std::atomic<bool> signInRunning_{false};
};

// The refresh token file: read, written with mode 0600 (atomically), removed.
std::string ReadTokenFile(const std::filesystem::path& file);
bool WriteTokenFile(const std::filesystem::path& file, const std::string& token, std::string* error = nullptr);
void RemoveTokenFile(const std::filesystem::path& file);

}  // namespace engine
