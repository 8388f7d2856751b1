/*
 * Picks a reduced render resolution from device facts and applies it at start. Choose holds the
 * whole decision and touches no device, so it can be called with plain numbers; Start supplies the
 * facts and applies the result.
 */
#include "game/presentation/screen/initial_resolution_setter.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/scene/world.h"

using namespace engine;

InitialResolutionSetter::Choice InitialResolutionSetter::Choose(float dpi, int memoryMB, int processorMHz, int w,
                                                                int h) {
  Choice c;
  // The negated test also catches a NaN density. An unknown processor speed does not stop the
  // choice: a speed of 0 falls into the 50% case below.
  if (!(dpi > 0) || memoryMB <= 0 || w <= 0 || h <= 0) return c;
  c.change = true;
  // Memory and density are tested before the processor, so a fast processor cannot lift a device
  // out of the 25% case. With enough of both, a 1440 x 2960 display gets 720 x 1480 at 1400 MHz
  // and 1080 x 2220 at 2000 MHz.
  if (memoryMB < 2000 || dpi < 200) {
    c.label = "25%", c.width = w / 4, c.height = h / 4;
  } else if (processorMHz <= 1499) {
    c.label = "50%", c.width = w / 2, c.height = h / 2;
  } else {
    c.label = "75%", c.width = (w * 3) / 4, c.height = (h * 3) / 4;
  }
  return c;
}

void InitialResolutionSetter::Start() {
  DeviceInfo& device = world().Service<DeviceInfo>();
  float d = device.dpi();
  // From the display's own size, captured once, never from a resolution set earlier.
  Choice c = Choose(d, device.systemMemoryMB(), device.processorMHz(), device.displayWidth(), device.displayHeight());
  if (!c.change) {
    LogDebug("screen density or memory unknown: the resolution stays " + std::to_string(device.resolutionWidth()) +
             "x" + std::to_string(device.resolutionHeight()));
    return;
  }
  Log(c.label);
  device.SetResolution(c.width, c.height, true);
  char dpi[32];
  std::snprintf(dpi, sizeof dpi, "%g", static_cast<double>(d));
  Log("Screen Resolution Set to: " + std::to_string(device.resolutionWidth()) + "x" +
      std::to_string(device.resolutionHeight()) + " dpi : " + dpi);
}
