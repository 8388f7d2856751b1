/*
 * Gathers facts about the device and works out how large the game may draw. ReadMachine fills the
 * fields from SDL and the system's files, and Apply lays a parsed report over them, so Apply has
 * to run second or its values are overwritten. Sizes arrive through SetScreenSize, whose first
 * call fixes the display size that SetResolution clamps to. The safe area is stored as four edge
 * insets and worked out anew on each query.
 */
#include "engine/platform/device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

bool ParseNumber(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole string has to be used up, so "12px" fails; strtod also reads "inf" and "nan", which
  // isfinite turns away.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
  *out = v;
  return true;
}

// The fastest core's top frequency, else the frequency /proc/cpuinfo shows; 0 when unknown.
int MachineProcessorMHz() {
  std::ifstream f("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  long khz = 0;
  // The file holds kHz: 2400000 becomes 2400.
  if (f >> khz && khz > 0) return static_cast<int>(khz / 1000);
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    double mhz = std::atof(line.c_str() + colon + 1);
    if (mhz > 0) return static_cast<int>(mhz);
  }
  return 0;
}

}  // namespace

bool ParseDeviceReport(const std::string& text, DeviceReport* out, std::string* error) {
  // Filled on the side and copied out only at the end, so a failed parse leaves *out as it was.
  DeviceReport r;
  std::istringstream words(text);
  std::string word;
  bool any = false;
  while (words >> word) {
    auto eq = word.find('=');
    std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    auto twice = [&](bool set) {
      if (set) *error = "\"" + key + "\" is given twice";
      return set;
    };
    double v = 0;
    if (key == "dpi") {
      if (twice(r.dpi.has_value())) return false;
      if (!ParseNumber(value, &v)) return *error = "dpi wants a number, not \"" + value + "\"", false;
      r.dpi = static_cast<float>(v);
    } else if (key == "memory" || key == "cpu") {
      auto& slot = key == "memory" ? r.memoryMB : r.processorMHz;
      if (twice(slot.has_value())) return false;
      // The 1e9 ceiling keeps the cast to int in range.
      if (!ParseNumber(value, &v) || v != std::floor(v) || v > 1e9)
        return *error = key + " wants a whole number, not \"" + value + "\"", false;
      slot = static_cast<int>(v);
    } else if (key == "safe") {
      if (twice(r.safeArea.has_value())) return false;
      double n[4];
      std::istringstream parts(value);
      std::string p;
      int count = 0;
      while (std::getline(parts, p, ',')) {
        // The count is tested first, so a fifth part is refused before it could be written past
        // n[3].
        if (count == 4 || !ParseNumber(p, &n[count])) return *error = "safe wants X,Y,W,H in pixels, not \"" + value + "\"", false;
        ++count;
      }
      if (count != 4) return *error = "safe wants X,Y,W,H in pixels, not \"" + value + "\"", false;
      r.safeArea = Rect{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                        static_cast<float>(n[3])};
    } else {
      *error = "unknown device fact \"" + key + "\" (dpi, memory, cpu, safe)";
      return false;
    }
    any = true;
  }
  if (!any) return *error = "no device facts given", false;
  *out = r;
  return true;
}

void DeviceInfo::ReadMachine(bool desktop) {
  memoryMB_ = std::max(0, SDL_GetSystemRAM());
  processorMHz_ = MachineProcessorMHz();
  dpi_ = 0;
  float d = 0;
  if (!desktop && SDL_GetDisplayDPI(0, &d, nullptr, nullptr) == 0 && d > 0) dpi_ = d;
}

void DeviceInfo::Apply(const DeviceReport& report) {
  if (report.dpi) dpi_ = *report.dpi;
  if (report.memoryMB) memoryMB_ = *report.memoryMB;
  if (report.processorMHz) processorMHz_ = *report.processorMHz;
  if (report.safeArea) {
    // Turns the rectangle into insets: on a 1080 x 2400 screen, 0,0,1080,2240 leaves 0 on the
    // right and 2400 - 2240 = 160 on top. Without a screen size there is nothing to subtract from,
    // so the rectangle waits for SetScreenSize.
    if (screenW_ > 0)
      SetSafeAreaInsets(report.safeArea->x, report.safeArea->y, screenW_ - (report.safeArea->x + report.safeArea->w),
                        screenH_ - (report.safeArea->y + report.safeArea->h));
    else
      pendingSafeArea_ = report.safeArea;
  }
}

void DeviceInfo::SetScreenSize(int w, int h) {
  w = std::max(1, w), h = std::max(1, h);
  if (w == screenW_ && h == screenH_) return;
  if (displayW_ == 0) displayW_ = w, displayH_ = h;
  screenW_ = w, screenH_ = h;
  ++changes_;
  if (pendingSafeArea_) {
    Rect s = *pendingSafeArea_;
    pendingSafeArea_.reset();
    SetSafeAreaInsets(s.x, s.y, w - (s.x + s.w), h - (s.y + s.h));
  }
}

void DeviceInfo::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  // A reported area wider than the screen gives a negative inset, which counts as 0 here, as do
  // NaN and infinity.
  auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  insetL_ = clean(left), insetB_ = clean(bottom), insetR_ = clean(right), insetT_ = clean(top);
  ++changes_;
}

Rect DeviceInfo::SafeArea() const {
  float w = static_cast<float>(screenW_), h = static_cast<float>(screenH_);
  // Capping x and y at the screen size lets oversized insets shrink the area to nothing instead of
  // starting past the edge.
  float x = std::min(insetL_, w), y = std::min(insetB_, h);
  return {x, y, std::max(0.0f, w - x - insetR_), std::max(0.0f, h - y - insetT_)};
}

void DeviceInfo::SetResolution(int w, int h, bool /*fullScreen*/) {
  // Before SetScreenSize the display counts as 1 x 1, so call that first or every request is
  // clamped to a single pixel.
  int dw = std::max(1, displayW_), dh = std::max(1, displayH_);
  w = std::clamp(w, 1, dw), h = std::clamp(h, 1, dh);
  // On a 1920 x 1080 display with no resolution set, a request for 2560 x 1440 is clamped to the
  // size in force and stops here.
  if (w == resolutionWidth() && h == resolutionHeight()) return;
  resW_ = w, resH_ = h;
  resolutionScale_ = {static_cast<float>(w) / static_cast<float>(dw), static_cast<float>(h) / static_cast<float>(dh)};
  ++changes_;
}

int DeviceInfo::resolutionWidth() const { return resW_ > 0 ? resW_ : displayW_; }
int DeviceInfo::resolutionHeight() const { return resH_ > 0 ? resH_ : displayH_; }

}  // namespace engine
