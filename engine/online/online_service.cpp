#include "engine/online/online_service.h"

namespace engine {

OnlineService::~OnlineService() {
  // The implementation stops its workers first; what they posted is dropped.
  player_.reset();
  queue_->Clear();
}

void OnlineService::SetPlayerService(std::unique_ptr<PlayerService> service) {
  player_ = std::move(service);
}

}  // namespace engine
