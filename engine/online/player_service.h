#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/online_types.h"

namespace engine {

// Notices of a browser sign-in to a player account, raised on the main
// thread: `signedIn` with the account's access token once the player has
// signed in, `failed` when the sign-in came back refused or broken, and
// `cancelled` when it was given up (time limit, or CancelAccountSignIn).
struct AccountSignInHandlers {
  std::function<void(const std::string& accessToken)> signedIn;
  std::function<void(const OnlineError&)> failed;
  std::function<void()> cancelled;
};

// The online player service as the game uses it. Every operation returns at
// once; its callback runs later on the main thread (never inside the call).
// Tokens stay inside the implementation except the account's access token,
// which the signed-in notice hands over for SignInWithAccessToken.
class PlayerService {
 public:
  template <class T>
  using Callback = std::function<void(OnlineResult<T>)>;
  using HandlerId = std::uint64_t;

  virtual ~PlayerService() = default;

  // Idempotent; later calls complete with the first one's outcome.
  virtual void Initialize(Callback<Nothing> done) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsSignedIn() const = 0;
  // A refresh token of an earlier sign-in is kept on this device.
  virtual bool SessionTokenExists() const = 0;
  // Reuses the cached sign-in, else creates an anonymous player. An `auth`
  // error means signed out (the cached sign-in was dropped).
  virtual void SignInAnonymously(Callback<Nothing> done) = 0;
  // Opaque, stable, at most 64 characters of [A-Za-z0-9_-]; empty when signed out.
  virtual std::string PlayerId() const = 0;
  // Opens the system browser on the service's sign-in page; completes when the
  // browser was started. The outcome comes later through the notices.
  virtual void StartAccountSignIn(Callback<Nothing> done) = 0;
  // Stops waiting for a browser sign-in; raises `cancelled` when one was waiting.
  virtual void CancelAccountSignIn() = 0;
  // Links the account to a player and signs that player in.
  virtual void SignInWithAccessToken(std::string accessToken, Callback<Nothing> done) = 0;

  // Files of the signed-in player.
  virtual void List(Callback<std::vector<CloudFile>> done) = 0;
  virtual void Save(std::string name, std::string bytes, std::optional<std::string> ifMatch,
                    Callback<CloudFile> done) = 0;
  virtual void Load(std::string name, Callback<std::string> done) = 0;

  HandlerId AddAccountSignInHandlers(AccountSignInHandlers handlers);
  void RemoveAccountSignInHandlers(HandlerId id);
  std::size_t handlerCount() const { return handlers_.size(); }

 protected:
  // Main thread only. A handler may add or remove handlers while it runs;
  // one removed meanwhile is not called.
  void RaiseSignedIn(const std::string& accessToken);
  void RaiseFailed(const OnlineError& error);
  void RaiseCancelled();

 private:
  template <class F>
  void Raise(F call);
  std::map<HandlerId, AccountSignInHandlers> handlers_;
  HandlerId nextId_ = 1;
};

}  // namespace engine
