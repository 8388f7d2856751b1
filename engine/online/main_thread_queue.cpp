/*
 * Collects functions under a mutex and runs them in batches on the thread that calls Drain.
 */
#include "engine/online/main_thread_queue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty()) return;
    // The batch runs after the lock is released, so a function may call Post itself without a
    // deadlock.
    running_.swap(pending_);
  }
  for (auto& fn : running_)
    if (fn) fn();
  running_.clear();
}

void MainThreadQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
