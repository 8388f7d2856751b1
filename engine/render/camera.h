#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// An orthographic 2D camera looking down -z at its transform's x, y.
// Rotation and scale of the camera's object are ignored.
//
// Coordinate spaces:
//  - world: units, y up;
//  - viewport: (0, 0) bottom-left to (1, 1) top-right of the view; z is the
//    distance from the camera along its view axis (world z = camera z + z);
//  - screen: pixels of the output, origin at the bottom-left corner, y up
//    (as safe areas and pointer positions are given to game code). SDL's
//    window coordinates are y-down: convert with SdlToScreen / ScreenToSdl.
class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the visible height, in world units
  Color backgroundColor{0, 0, 0, 1};
  bool isMain = false;         // preferred by Camera::main

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The camera the game sees as "the" camera: an active, enabled one marked
  // isMain, else the first active, enabled camera in hierarchy order; null when none.
  static Camera* main(World& world);

  // Pixel size of what the camera draws into. Until a renderer sets it, the
  // screen size of the world's RenderSettings.
  int pixelWidth() const;
  int pixelHeight() const;
  void SetPixelSize(int w, int h);
  void ResetPixelSize() { pixelW_ = pixelH_ = 0; }
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

  // Half extents of the view in world units.
  float halfHeight() const { return orthographicSize > 1e-4f ? orthographicSize : 1e-4f; }
  float halfWidth() const { return halfHeight() * aspect(); }
  // The world rectangle in view.
  Rect ViewRect() const;
  // Screen pixels per world unit.
  float PixelsPerUnit() const { return pixelHeight() / (2.0f * halfHeight()); }

  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

 private:
  friend class Renderer;
  int pixelW_ = 0, pixelH_ = 0;  // 0: follow the screen size
};

// SDL pixel positions (y down from the top edge) to screen points (y up from
// the bottom edge) of an output `screenHeight` pixels tall, and back.
inline Vec2 SdlToScreen(Vec2 sdl, int screenHeight) { return {sdl.x, static_cast<float>(screenHeight) - sdl.y}; }
inline Vec2 ScreenToSdl(Vec2 screen, int screenHeight) { return {screen.x, static_cast<float>(screenHeight) - screen.y}; }

}  // namespace engine
