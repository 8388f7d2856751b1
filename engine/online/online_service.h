#pragma once
#include <memory>

#include "engine/online/main_thread_queue.h"
#include "engine/online/player_service.h"
#include "engine/scene/world.h"

namespace engine {

// The world's connection to the player service: the implementation the app
// (or a test) installed, and the queue through which its answers come back
// to the main thread, run once a frame before components update.
class OnlineService : public WorldService {
 public:
  explicit OnlineService(World&) : queue_(std::make_shared<MainThreadQueue>()) {}
  ~OnlineService() override;

  const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }
  // Null until one is installed: the game then offers no cloud copy.
  PlayerService* player() const { return player_.get(); }
  void SetPlayerService(std::unique_ptr<PlayerService> service);

  void PreUpdate(World&) override { queue_->Drain(); }

 private:
  std::shared_ptr<MainThreadQueue> queue_;
  std::unique_ptr<PlayerService> player_;
};

}  // namespace engine
