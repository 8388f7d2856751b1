#pragma once
#include <string>

#include "engine/scene/world.h"

namespace engine {

// The system clipboard. In a window the text goes to the desktop's clipboard;
// without a video system (headless) it is kept here, so the driver and tests
// can read what was copied.
class Clipboard : public WorldService {
 public:
  explicit Clipboard(World&) {}
  void SetText(const std::string& text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace engine
