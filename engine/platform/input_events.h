#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A pointer going down, moving or coming up (mouse button or finger), at a
// screen point: renderer pixels with y up from the bottom edge, the space the
// camera and the canvas use. Drags (sliders, the camera) follow these; taps
// are separate.
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  int64_t id = 0;  // 0 for the mouse, the finger id for touches
  Vec2 position;
};

// What the frame loop has to act on after one SDL event.
struct PlatformAction {
  enum class Kind { None, Pointer, Tap, Pause, Resume, Quit, Resized, Hover, Key };
  Kind kind = Kind::None;
  PointerEvent pointer;  // Kind::Pointer
  Vec2 position;         // Kind::Tap and Kind::Hover (the mouse moving with no button held), a screen point as for PointerEvent
  int32_t key = 0;       // Kind::Key: the SDL key code that went down (repeats are not reported)
};

// Turns SDL window, mouse and touch events into the game's terms.
//
// A tap is a press released within `tapSlop` pixels of where it went down
// (further is a drag). Touches produce taps from finger events; the mouse
// events SDL synthesises for touches are dropped so a finger taps once.
// Window coordinates are scaled to renderer pixels (high-DPI screens) and
// turned y-up: this is the one place where positions change space.
// Minimise and focus loss pause, restore and focus gain resume, closing quits;
// repeated pauses are left for a PauseDebouncer to fold.
class EventTranslator {
 public:
  // Window size in window coordinates and the renderer's output in pixels.
  // The game's picture covers all of the output until SetView says otherwise.
  void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
  // The part of the output the game draws in (pixels from the top-left
  // corner): screen points count from its bottom-left corner, and presses
  // outside it are ignored.
  void SetView(int x, int y, int w, int h);
  void SetTapSlop(float pixels) { tapSlop_ = pixels; }

  // Up to two actions per event (a release gives Pointer Up, then maybe Tap).
  int Translate(const SDL_Event& e, PlatformAction out[2]);
  // Releases, where they were last, of the pointers still held. After a
  // pause (minimise, focus loss) their real releases will not reach us.
  std::vector<PointerEvent> ReleaseHeld();

 private:
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromPixel(float x, float y) const;
  int Press(int64_t id, Vec2 p, PlatformAction out[2]);
  int Release(int64_t id, Vec2 p, PlatformAction out[2]);
  int Motion(int64_t id, Vec2 p, PlatformAction out[2]);

  int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
  int viewX_ = 0, viewY_ = 0, viewW_ = 1, viewH_ = 1;
  float tapSlop_ = 24;
  struct Held {
    Vec2 start, last;  // where it went down, where it is
  };
  std::map<int64_t, Held> down_;  // pointers held
};

}  // namespace engine
