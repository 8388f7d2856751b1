#pragma once
#include <string>

#include "engine/scene/component.h"

// Once, when it starts, sets the resolution the game renders at to a fraction
// of the display's own size, chosen by the device's memory, screen density
// and processor speed. A device that reports no density (or no memory) keeps
// its resolution.
class InitialResolutionSetter : public engine::Component {
 public:
  struct Choice {
    bool change = false;  // false: the facts are unknown, nothing is set
    std::string label;    // "25%", "50%" or "75%": the fraction of each side
    int width = 0, height = 0;
  };
  // The resolution for a display of `w` x `h` pixels. Whole-number division
  // drops remainders; the 3/4 case multiplies first.
  static Choice Choose(float dpi, int memoryMB, int processorMHz, int w, int h);

  void Start() override;
};
