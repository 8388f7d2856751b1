#pragma once
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/world.h"

namespace engine {

// Facts a run may report in place of the machine's own (a phone's, for tests
// and screenshots). Unset fields keep what the machine says.
struct DeviceReport {
  std::optional<float> dpi;
  std::optional<int> memoryMB;
  std::optional<int> processorMHz;
  // Safe area in screen pixels of the screen size at start, origin at the
  // bottom-left corner: x, y, width, height.
  std::optional<Rect> safeArea;
};

// Parses "dpi=420 memory=4096 cpu=1500 safe=0,0,1080,2240" (keys in any order,
// each at most once, separated by spaces). False with the reason in `error`.
bool ParseDeviceReport(const std::string& text, DeviceReport* out, std::string* error);

// What the platform says about the device, and the resolution the game renders at.
//
// - dpi: the screen's density; 0 when unknown (desktops report none: a
//   monitor's density says nothing about what the machine can draw).
// - display size: the screen's own pixels, captured once at start (on the
//   desktop the window's drawable size); a resolution the game sets never
//   changes it, so code that derives a resolution from it never compounds.
// - safe area: the part of the screen clear of cut-outs, in screen pixels
//   with the origin at the bottom-left; on the desktop the whole screen. It is
//   kept as insets, so it follows a resized screen.
// - resolution: what the game asked to render at. On the desktop the window
//   and the display mode never change: the world is drawn at the asked
//   fraction of the display size and scaled up to the screen.
class DeviceInfo : public WorldService {
 public:
  explicit DeviceInfo(World&) {}

  float dpi() const { return dpi_; }
  int systemMemoryMB() const { return memoryMB_; }
  int processorMHz() const { return processorMHz_; }
  int displayWidth() const { return displayW_; }
  int displayHeight() const { return displayH_; }

  // The machine's facts (SDL, /proc), then a report over them. Run once at start.
  void ReadMachine(bool desktop);
  void Apply(const DeviceReport& report);
  // Tests and the app: set one fact directly.
  void SetDpi(float d) { dpi_ = d; }
  void SetSystemMemoryMB(int mb) { memoryMB_ = mb; }
  void SetProcessorMHz(int mhz) { processorMHz_ = mhz; }

  // The screen's pixel size now; the first call also captures the display
  // size. A reported safe area is taken against the first size.
  void SetScreenSize(int w, int h);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  // Insets in screen pixels: the screen's edges to the safe area's.
  void SetSafeAreaInsets(float left, float bottom, float right, float top);
  // The safe area for the current screen size; never larger than the screen.
  Rect SafeArea() const;

  // Sets the resolution the game renders at (clamped to 1 .. the display
  // size). `fullScreen` is accepted for the callers' sake: the window is never
  // changed. Setting the resolution in force again changes nothing.
  void SetResolution(int w, int h, bool fullScreen);
  int resolutionWidth() const;
  int resolutionHeight() const;
  // The resolution as a fraction of the display size, per side (1 x 1 until set).
  Vec2 resolutionScale() const { return resolutionScale_; }
  // Grows whenever the screen size, the safe area or the resolution changes.
  unsigned changes() const { return changes_; }

 private:
  float dpi_ = 0;
  int memoryMB_ = 0;
  int processorMHz_ = 0;
  int displayW_ = 0, displayH_ = 0;
  int screenW_ = 0, screenH_ = 0;
  float insetL_ = 0, insetB_ = 0, insetR_ = 0, insetT_ = 0;
  std::optional<Rect> pendingSafeArea_;  // reported before the screen size was known
  int resW_ = 0, resH_ = 0;              // 0: never set
  Vec2 resolutionScale_{1, 1};
  unsigned changes_ = 0;
};

}  // namespace engine
