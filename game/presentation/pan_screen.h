#pragma once
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

// Lets the player drag the scene up and down with one finger or the mouse:
// the camera follows the finger vertically, glides on for a while after the
// release, and stays inside the vertical strip from the sky down to the
// garden. Presses on the side panel, on the footer, on any canvas element or
// on the input blocker do not pan; a second finger stops panning until every
// finger is lifted. Sits on the main camera's object; the stops are bound to
// buttons and scene events. Switched off (disabled), it takes no drag and its
// stops do nothing.
class PanScreen : public engine::Component {
 public:
  // Where the strip ends: the bottom edge of the view at the lowest camera y.
  static constexpr float kStripBottom = -46.08f;
  static constexpr float kDepth = -10;
  static constexpr float kPotY = -18;

  float smooth = 1;  // share of the glide removed each frame (0..1); 1: no glide
  float power = 1;   // factor on the finger's last step when it is lifted
  engine::Ref<engine::RectTransform> footer;  // presses at or below its top edge do not pan
  engine::Ref<engine::RectTransform> side;    // presses at or right of its left edge do not pan
  bool _panable = true;
  bool _drag = false;
  bool _isMultiTouch = false;
  engine::Vec2 _limitPos;  // x: highest camera y (0); y: lowest camera y
  float StartPosition = 0;       // world y under the pointer when the drag began
  float PositionDifference = 0;  // the camera's vertical step this frame
  engine::Vec3 originPosition{0, 0, kDepth};
  engine::Vec3 min, max;  // world corners of the main camera's view

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  bool panable() const { return _panable; }
  // Takes effect at the end of the frame; false also ends a drag and the glide.
  void set_panable(bool on) { pendingPanable_ = on; }

  // Panning off, drag and glide ended, back to `originPosition`.
  void SetToOriginPosition();
  void SetToShop();   // the top of the strip
  void SetToPot();    // the cauldron
  void SetToPlant();  // the garden, at the bottom of the strip

 private:
  // The strip for the camera's size now: the size changes with the screen.
  void RefreshLimits(const engine::Camera& cam);
  float ClampY(float y) const;
  float WorldYUnder(const engine::Camera& cam, engine::Vec2 screenPx) const;
  bool PressMayPan(engine::Vec2 screenPx, bool onCanvas) const;
  void MoveCamera(engine::Camera& cam, float step);
  void StopAt(float y);

  std::optional<bool> pendingPanable_;
};
