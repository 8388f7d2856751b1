/*
 * Runs an in-memory player service whose state lives in a FakeCloud that several instances can
 * share. The asynchronous operations go through Answer, which logs the call and wraps the work in
 * a closure that is either held or posted to the queue, so the work itself runs later, when the
 * queue does. The browser sign-in is the exception: the test ends it directly, and its token must
 * still be passed to SignInWithAccessToken before the player changes.
 */
#include "engine/online/fake_player_service.h"

#include <utility>

namespace engine {

FakePlayerService::FakePlayerService(std::shared_ptr<MainThreadQueue> queue, std::shared_ptr<FakeCloud> cloud)
    : queue_(std::move(queue)), cloud_(std::move(cloud)) {}

template <class T>
void FakePlayerService::Answer(const std::string& op, Callback<T> done, std::function<OnlineResult<T>()> work) {
  // The call is logged when it is made, so held and failing calls show up in calls_ too.
  calls_.push_back(op);
  std::weak_ptr<bool> alive = alive_;
  auto run = [this, alive, op, done = std::move(done), work = std::move(work)]() {
    // alive_ is the only owner of the flag, so the weak pointer expires with the service and
    // neither this nor done is touched afterwards.
    if (alive.expired()) return;
    // Failures are looked up when the answer runs, not when the call was made, so one set while
    // the call is held still applies. In that case work() is skipped and the cloud stays
    // unchanged.
    auto f = failures_.find(op);
    OnlineResult<T> r = f != failures_.end() ? OnlineResult<T>(f->second) : work();
    if (done) done(std::move(r));
  };
  if (hold_)
    held_.push_back(std::move(run));
  else
    queue_->Post(std::move(run));
}

void FakePlayerService::Release() {
  // Only moves the answers to the queue, in call order; they run when the queue does. hold_ is
  // left as it is, so calls made later are still held if it is on.
  auto held = std::move(held_);
  held_.clear();
  for (auto& h : held) queue_->Post(std::move(h));
}

std::string FakePlayerService::NewPlayer() {
  std::string id = "player-" + std::to_string(cloud_->nextPlayer++);
  // Indexing creates the empty player record, which SignInAnonymously later looks for. The counter
  // sits in the shared cloud, so two devices get "player-1" and "player-2", not the same id.
  cloud_->players[id];
  return id;
}

void FakePlayerService::Initialize(Callback<Nothing> done) {
  Answer<Nothing>("Initialize", std::move(done), [this]() -> OnlineResult<Nothing> {
    initialized_ = true;
    return Nothing{};
  });
}

void FakePlayerService::SignInAnonymously(Callback<Nothing> done) {
  Answer<Nothing>("SignInAnonymously", std::move(done), [this]() -> OnlineResult<Nothing> {
    // A cached session counts only if the cloud knows its player; otherwise a new player is made
    // and cached.
    if (!session_.empty() && cloud_->players.count(session_)) {
      player_ = session_;
    } else {
      player_ = NewPlayer();
      session_ = player_;
    }
    return Nothing{};
  });
}

void FakePlayerService::StartAccountSignIn(Callback<Nothing> done) {
  Answer<Nothing>("StartAccountSignIn", std::move(done), [this]() -> OnlineResult<Nothing> {
    ++browserOpens_;
    browserWaiting_ = true;
    return Nothing{};
  });
}

void FakePlayerService::CancelAccountSignIn() {
  if (!browserWaiting_) return;
  // Cleared before raising, so a handler that cancels again returns early. Hold and FailOperation
  // have no effect here, as Answer is not involved.
  browserWaiting_ = false;
  RaiseCancelled();
}

void FakePlayerService::CompleteBrowserSignIn(const std::string& account) {
  if (!browserWaiting_) return;
  browserWaiting_ = false;
  RaiseSignedIn(AccountToken(account));
}

void FakePlayerService::FailBrowserSignIn(OnlineError error) {
  if (!browserWaiting_) return;
  browserWaiting_ = false;
  RaiseFailed(error);
}

void FakePlayerService::SignInWithAccessToken(std::string token, Callback<Nothing> done) {
  Answer<Nothing>("SignInWithAccessToken", std::move(done), [this, token]() -> OnlineResult<Nothing> {
    const std::string prefix = AccountToken("");
    // rfind with position 0 is a starts-with test. "account-token-a1" passes and leaves the
    // account "a1".
    if (token.rfind(prefix, 0) != 0) return OnlineError{OnlineErrorKind::Auth, 401, -1, "unknown token"};
    std::string account = token.substr(prefix.size());
    auto it = cloud_->accounts.find(account);
    if (it == cloud_->accounts.end()) {
      // An anonymous player signing in for the first time keeps its files.
      std::string id = player_.empty() ? NewPlayer() : player_;
      it = cloud_->accounts.emplace(account, id).first;
    }
    // A known account switches to its own player; files of the player signed in before stay under
    // the old id.
    player_ = it->second;
    session_ = player_;
    return Nothing{};
  });
}

void FakePlayerService::List(Callback<std::vector<CloudFile>> done) {
  Answer<std::vector<CloudFile>>("List", std::move(done), [this]() -> OnlineResult<std::vector<CloudFile>> {
    if (player_.empty()) return OnlineError{OnlineErrorKind::Auth, 401, -1, "signed out"};
    std::vector<CloudFile> out;
    for (auto& [name, f] : cloud_->players[player_].files) {
      out.push_back(f.entry);
      // Clears the time in the copy only, so the stored entry keeps it.
      if (listWithoutTimes_) out.back().modified.reset();
    }
    return out;
  });
}

void FakePlayerService::Save(std::string name, std::string bytes, std::optional<std::string> ifMatch,
                             Callback<CloudFile> done) {
  Answer<CloudFile>("Save", std::move(done),
                    [this, name, bytes = std::move(bytes), ifMatch]() -> OnlineResult<CloudFile> {
                      if (player_.empty()) return OnlineError{OnlineErrorKind::Auth, 401, -1, "signed out"};
                      if (!IsValidCloudFileName(name))
                        return OnlineError{OnlineErrorKind::Server, 400, -1, "bad name"};
                      if (bytes.empty() || bytes.size() > cloudlimits::kMaxFileBytes)
                        return OnlineError{OnlineErrorKind::TooLarge, 413, -1, "size"};
                      auto& files = cloud_->players[player_].files;
                      auto it = files.find(name);
                      // With ifMatch, a missing file is a conflict as well; without it, the save
                      // overwrites whatever is there.
                      if (ifMatch && (it == files.end() || it->second.entry.version != *ifMatch))
                        return OnlineError{OnlineErrorKind::Conflict, 412, -1, "version"};
                      // Only a new name can hit the limit; a full player can still overwrite its
                      // files.
                      if (it == files.end() && files.size() >= cloudlimits::kMaxFiles)
                        return OnlineError{OnlineErrorKind::TooLarge, 413, -1, "too many files"};
                      // Indexing creates the file, so it comes after every check and a refused
                      // save leaves nothing behind.
                      FakeCloud::StoredFile& f = files[name];
                      f.bytes = bytes;
                      f.entry.name = name;
                      f.entry.size = static_cast<std::int64_t>(bytes.size());
                      f.entry.modified = cloud_->now;
                      f.entry.version = "v" + std::to_string(cloud_->nextVersion++);
                      cloud_->now += std::chrono::minutes(1);
                      return f.entry;
                    });
}

void FakePlayerService::Load(std::string name, Callback<std::string> done) {
  Answer<std::string>("Load", std::move(done), [this, name]() -> OnlineResult<std::string> {
    if (player_.empty()) return OnlineError{OnlineErrorKind::Auth, 401, -1, "signed out"};
    auto& files = cloud_->players[player_].files;
    auto it = files.find(name);
    if (it == files.end()) return OnlineError{OnlineErrorKind::NotFound, 404, -1, name};
    return it->second.bytes;
  });
}

// Works at once, without Answer or limits, and creates the player and file if needed. The version
// is not changed, so a Save with the earlier ifMatch still matches.
void FakePlayerService::TamperFile(const std::string& playerId, const std::string& name, std::string bytes) {
  auto& f = cloud_->players[playerId].files[name];
  f.bytes = std::move(bytes);
  f.entry.name = name;
  f.entry.size = static_cast<std::int64_t>(f.bytes.size());
  if (!f.entry.modified) f.entry.modified = cloud_->now;
}

}  // namespace engine
