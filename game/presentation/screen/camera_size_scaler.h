#pragma once
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Canvas;
class CanvasScaler;
}  // namespace engine

// Fits the game to the screen's shape once, when the scene starts: recognises
// the main camera's aspect among the named aspect groups and applies that
// group's canvas reference scale and camera size. Also holds the main canvas
// under which overlays (tutorial, wand notice) are placed.
class CameraSizeScaler : public engine::Component {
 public:
  enum class ORIENT { PORTRAIT = 0, LANDSCAPE = 1 };
  static constexpr int kGroupCount = 21;

  struct AspectGroup {
    const char* key;  // "3_2": fields are "ratio" + key + "_scale" / "_camSize"
    std::vector<float> values;
    const char* logText;
  };
  // The groups in the order they are tested.
  static const std::array<AspectGroup, kGroupCount>& Groups();
  // Index of the first group holding a value approximately equal to `aspect`, or -1.
  static int MatchGroup(float aspect);
  static int GroupIndex(const std::string& key);

  bool showDebug = true;
  engine::Ref<engine::Canvas> mainCanvas;
  engine::Ref<engine::CanvasScaler> canvasScaler;
  engine::Ref<engine::CanvasScaler> canvasScaler2;
  ORIENT orientation = ORIENT::PORTRAIT;
  std::array<float, kGroupCount> scale;    // ratioX_Y_scale, default 1
  std::array<float, kGroupCount> camSize;  // ratioX_Y_camSize, default 6
  float currentCamSize = 0;
  engine::Vec2 scaler{1920, 1080};
  float curScale = -1;

  CameraSizeScaler();
  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void Start() override;
  // A window can change size while the game runs: the fitting follows it.
  void Update() override;

  // Canvas units per screen pixel on the main canvas.
  float MultiplyScale() const;
  // Screen pixels per canvas unit.
  float CanvasScale() const;

 private:
  void checkRatio();
  void SetRatio();
  void Log(const std::string& txt);
  void ApplyReference(float s);
  int fittedWidth_ = 0, fittedHeight_ = 0;  // the screen size of the last fitting
};
