#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/main_thread_queue.h"
#include "engine/online/player_service.h"

namespace engine {

// What a fake service stores, shared by the fakes of several "devices".
struct FakeCloud {
  struct StoredFile {
    CloudFile entry;
    std::string bytes;
  };
  struct Player {
    std::map<std::string, StoredFile> files;  // ordered by name, as the service lists them
  };
  std::map<std::string, Player> players;           // by player id
  std::map<std::string, std::string> accounts;     // account name -> player id
  // The time the next write is stamped with; each write moves it on a minute.
  std::chrono::system_clock::time_point now =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 30} + std::chrono::hours{9};
  int nextPlayer = 1;
  int nextVersion = 1;
};

// A player service in memory for tests: answers come through the main-thread
// queue like the real one's, can be held back (a slow or silent service),
// made to fail per operation, and the browser sign-in is completed, failed or
// abandoned by the test.
class FakePlayerService : public PlayerService {
 public:
  explicit FakePlayerService(std::shared_ptr<MainThreadQueue> queue,
                             std::shared_ptr<FakeCloud> cloud = std::make_shared<FakeCloud>());

  void Initialize(Callback<Nothing> done) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsSignedIn() const override { return !player_.empty(); }
  bool SessionTokenExists() const override { return !session_.empty(); }
  void SignInAnonymously(Callback<Nothing> done) override;
  std::string PlayerId() const override { return player_; }
  void StartAccountSignIn(Callback<Nothing> done) override;
  void CancelAccountSignIn() override;
  void SignInWithAccessToken(std::string accessToken, Callback<Nothing> done) override;
  void List(Callback<std::vector<CloudFile>> done) override;
  void Save(std::string name, std::string bytes, std::optional<std::string> ifMatch,
            Callback<CloudFile> done) override;
  void Load(std::string name, Callback<std::string> done) override;

  // --- test controls
  // Answers wait until Release (or forever).
  void Hold(bool on) { hold_ = on; }
  void Release();
  std::size_t heldCount() const { return held_.size(); }
  // Every later call of the operation (by name: "Initialize", "List", ...) fails so.
  void FailOperation(const std::string& op, OnlineError error) { failures_[op] = std::move(error); }
  void ClearFailures() { failures_.clear(); }
  // The browser sign-in that StartAccountSignIn began ends now.
  void CompleteBrowserSignIn(const std::string& account);
  void FailBrowserSignIn(OnlineError error);
  bool browserSignInWaiting() const { return browserWaiting_; }
  // A device that signed in earlier: its cached sign-in names this player.
  void SetCachedSession(const std::string& playerId) { session_ = playerId; }
  // The listing leaves out modification times.
  void ListWithoutTimes(bool on) { listWithoutTimes_ = on; }
  // Replaces the stored bytes of a player's file (as a bad service might).
  void TamperFile(const std::string& playerId, const std::string& name, std::string bytes);

  const std::vector<std::string>& calls() const { return calls_; }
  int browserOpens() const { return browserOpens_; }
  FakeCloud& cloud() { return *cloud_; }
  static std::string AccountToken(const std::string& account) { return "account-token-" + account; }

 private:
  template <class T>
  void Answer(const std::string& op, Callback<T> done, std::function<OnlineResult<T>()> work);
  std::string NewPlayer();

  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<FakeCloud> cloud_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
  std::string player_;   // signed-in player
  std::string session_;  // player of the cached sign-in
  bool hold_ = false;
  bool browserWaiting_ = false;
  bool listWithoutTimes_ = false;
  int browserOpens_ = 0;
  std::vector<std::function<void()>> held_;
  std::map<std::string, OnlineError> failures_;
  std::vector<std::string> calls_;

 public:
  ~FakePlayerService() override { *alive_ = false; }
};

}  // namespace engine
