#pragma once
#include <functional>

namespace engine {

// Passes on only changes of the paused state: minimising a window also takes
// its focus, and a phone reports both "will" and "did" enter the background,
// but the game must see one pause(true), then one pause(false), and so on.
class PauseDebouncer {
 public:
  explicit PauseDebouncer(std::function<void(bool)> send = {}) : send_(std::move(send)) {}
  void SetSink(std::function<void(bool)> send) { send_ = std::move(send); }

  // Returns true when the change was passed on.
  bool Set(bool paused) {
    if (paused == paused_) return false;
    paused_ = paused;
    if (send_) send_(paused);
    return true;
  }
  bool paused() const { return paused_; }

 private:
  std::function<void(bool)> send_;
  bool paused_ = false;
};

}  // namespace engine
