#pragma once
#include <functional>
#include <string>

#include "engine/platform/input_state.h"
#include "engine/scene/component.h"
#include "engine/text/date_format.h"

// Takes a screenshot when its key goes down: "Screenshot-<dd-MMMM-yyyy
// HHmmss>.jpg" in `path`, the month named in the device's culture. A second
// shot within the same second gets a number rather than replacing the first.
// Only in development runs.
class ScreenshotSnaper : public engine::Component {
 public:
  std::string path;           // folder of the screenshots (see CaptureFolder)
  std::string key = "Space";  // the key's name

  // The local date and time the names are made from; tests fix it.
  static inline std::function<engine::LocalDateTime()> clock = engine::LocalNow;

  // The file name (without the folder) of a shot taken at `when`.
  static std::string FileStem(const engine::LocalDateTime& when, const std::string& locale);

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void SnapShot();
  engine::KeyCode keyCode_ = 0;
};
