/*
 * Start turns the configured key name into a code, and Update requests a JPG capture each time
 * that key goes down.
 */
#include "game/devtools/screenshot_snaper.h"

#include "engine/core/log.h"
#include "engine/platform/environment.h"
#include "engine/render/captures.h"
#include "engine/scene/world.h"
#include "game/devtools/capture_folder.h"

using namespace engine;

std::string ScreenshotSnaper::FileStem(const LocalDateTime& when, const std::string& locale) {
  // The time stops at seconds, so two snaps within the same second get the same stem.
  return "Screenshot-" + FormatDate(when, "dd-MMMM-yyyy HHmmss", locale);
}

void ScreenshotSnaper::Visit(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("key", key);
}

void ScreenshotSnaper::Start() {
  // A player's game never takes screenshots by key.
  if (!DevelopmentRun(world())) {
    SetEnabled(false);
    return;
  }
  keyCode_ = KeyFromName(key);
  // Code 0 means the name matched no key; disabling the component keeps Update from polling it.
  if (keyCode_ == 0) {
    LogWarning("ScreenshotSnaper: no key is named \"" + key + "\"; screenshots are off");
    SetEnabled(false);
  }
}

void ScreenshotSnaper::Update() {
  if (world().Service<InputState>().GetKeyDown(keyCode_)) SnapShot();
}

void ScreenshotSnaper::SnapShot() {
  // A `clock` that has been set replaces the local time, which makes the file name predictable.
  const LocalDateTime now = clock ? clock() : LocalNow();
  const std::string stem = FileStem(now, world().Service<Environment>().deviceLocale());
  world().Service<Captures>().RequestScreenshot(CaptureFolder(world(), path), stem, ImageFormat::Jpg);
  Log("-- Snap the screenshot!!! --");
}
