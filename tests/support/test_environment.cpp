// Linked into every test program: what the tests need from the process, set
// here rather than by whoever runs them, so a bare `ctest` behaves like the presets.
#include <cstdlib>

#include "engine/core/log.h"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    // No sound card or display on build machines; the tests inspect output through the dummy drivers.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Tests check the debug lines the game writes.
    engine::SetDebugLogging(true);
  }
};

const TestEnvironment kEnvironment;

}  // namespace
