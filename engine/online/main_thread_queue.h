#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed from other threads to the main thread: posted from anywhere,
// run on the main thread once a frame, in the order it was posted.
class MainThreadQueue {
 public:
  void Post(std::function<void()> fn);
  // Runs what was posted before the call; work posted meanwhile waits for the next.
  void Drain();
  // Drops what waits without running it (shutting down).
  void Clear();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
