/*
 * Keeps the sign-in handlers in a map keyed by id and delivers notices to them. The three Raise
 * functions differ only in the callback they pick and skip it when unset; the shared Raise
 * template does the walking.
 */
#include "engine/online/player_service.h"

#include <utility>

namespace engine {

PlayerService::HandlerId PlayerService::AddAccountSignInHandlers(AccountSignInHandlers handlers) {
  HandlerId id = nextId_++;
  handlers_.emplace(id, std::move(handlers));
  return id;
}

void PlayerService::RemoveAccountSignInHandlers(HandlerId id) { handlers_.erase(id); }

template <class F>
void PlayerService::Raise(F call) {
  // The ids are copied first because a handler may change the map during the walk; handlers added
  // meanwhile wait for the next notice.
  std::vector<HandlerId> ids;
  ids.reserve(handlers_.size());
  for (auto& [id, h] : handlers_) ids.push_back(id);
  for (HandlerId id : ids) {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) continue;
    AccountSignInHandlers copy = it->second;  // the handler may remove itself
    call(copy);
  }
}

void PlayerService::RaiseSignedIn(const std::string& token) {
  Raise([&](AccountSignInHandlers& h) {
    if (h.signedIn) h.signedIn(token);
  });
}

void PlayerService::RaiseFailed(const OnlineError& error) {
  Raise([&](AccountSignInHandlers& h) {
    if (h.failed) h.failed(error);
  });
}

void PlayerService::RaiseCancelled() {
  Raise([&](AccountSignInHandlers& h) {
    if (h.cancelled) h.cancelled();
  });
}

}  // namespace engine
