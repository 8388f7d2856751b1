/*
 * Translates SDL events into at most two actions each, with positions measured from the
 * bottom-left of the game's view. Positions first pass through FromWindow or FromPixel, then
 * Press, Motion or Release works with the map of held pointers. A pointer enters that map only by
 * a press inside the view, and without an entry its release yields nothing. SetSizes has to come
 * before the events, or positions are scaled by the wrong sizes. After a pause, ReleaseHeld
 * empties the map.
 */
#include "engine/platform/input_events.h"

namespace engine {

void EventTranslator::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
  windowW_ = windowW > 0 ? windowW : 1;
  windowH_ = windowH > 0 ? windowH : 1;
  pixelW_ = pixelW > 0 ? pixelW : windowW_;
  pixelH_ = pixelH > 0 ? pixelH : windowH_;
  // This resets the view to the whole output, so a narrower view must be set again after every
  // SetSizes.
  SetView(0, 0, pixelW_, pixelH_);
}

void EventTranslator::SetView(int x, int y, int w, int h) {
  viewX_ = x, viewY_ = y;
  viewW_ = w > 0 ? w : 1;
  viewH_ = h > 0 ? h : 1;
}

Vec2 EventTranslator::FromWindow(float x, float y) const {
  // On an 800-wide window with 1600 pixels, x = 100 becomes 200.
  return FromPixel(x * static_cast<float>(pixelW_) / static_cast<float>(windowW_),
                   y * static_cast<float>(pixelH_) / static_cast<float>(windowH_));
}

Vec2 EventTranslator::FromPixel(float x, float y) const {
  // With viewY_ = 100 and viewH_ = 600, pixel row 100 gives y = 600 and row 700 gives y = 0.
  return {x - static_cast<float>(viewX_), static_cast<float>(viewH_) - (y - static_cast<float>(viewY_))};
}

int EventTranslator::Press(int64_t id, Vec2 p, PlatformAction out[2]) {
  // Beside the game's picture (the margins of a wide window) nothing takes a press.
  if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(viewW_) || p.y > static_cast<float>(viewH_)) return 0;
  // The start stays fixed for the tap test, while Motion moves last along for ReleaseHeld.
  down_[id] = {p, p};
  out[0].kind = PlatformAction::Kind::Pointer;
  out[0].pointer = {PointerEvent::Phase::Down, id, p};
  return 1;
}

int EventTranslator::Motion(int64_t id, Vec2 p, PlatformAction out[2]) {
  auto it = down_.find(id);
  if (it == down_.end()) {
    // Only the mouse hovers; a finger that is not down is nowhere.
    if (id != 0) return 0;
    out[0].kind = PlatformAction::Kind::Hover;
    out[0].position = p;
    return 1;
  }
  it->second.last = p;
  out[0].kind = PlatformAction::Kind::Pointer;
  out[0].pointer = {PointerEvent::Phase::Move, id, p};
  return 1;
}

int EventTranslator::Release(int64_t id, Vec2 p, PlatformAction out[2]) {
  auto it = down_.find(id);
  if (it == down_.end()) return 0;  // pressed before the window had focus, or outside it
  Vec2 start = it->second.start;
  down_.erase(it);
  out[0].kind = PlatformAction::Kind::Pointer;
  out[0].pointer = {PointerEvent::Phase::Up, id, p};
  // Only the two end points count: with the slop at 24, going from (100,100) to (110,110) is about
  // 14 and taps, while (130,100) is 30 away and gives Up alone.
  if ((p - start).Length() > tapSlop_) return 1;
  out[1].kind = PlatformAction::Kind::Tap;
  out[1].position = p;
  return 2;
}

std::vector<PointerEvent> EventTranslator::ReleaseHeld() {
  std::vector<PointerEvent> out;
  for (const auto& [id, held] : down_) out.push_back({PointerEvent::Phase::Up, id, held.last});
  // With the map empty, a real release that still arrives is ignored, so nothing gets a second Up.
  down_.clear();
  return out;
}

int EventTranslator::Translate(const SDL_Event& e, PlatformAction out[2]) {
  // Both are reset so that a caller reusing the array sees no leftovers from the last event.
  out[0] = out[1] = PlatformAction{};
  constexpr int64_t kMouse = 0;
  switch (e.type) {
    case SDL_QUIT:
      out[0].kind = PlatformAction::Kind::Quit;
      return 1;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out[0].kind = PlatformAction::Kind::Pause;
          return 1;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out[0].kind = PlatformAction::Kind::Resume;
          return 1;
        case SDL_WINDOWEVENT_CLOSE:
          out[0].kind = PlatformAction::Kind::Quit;
          return 1;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out[0].kind = PlatformAction::Kind::Resized;
          return 1;
        default:
          return 0;
      }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return 0;
      return Press(kMouse, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), out);
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return 0;
      return Release(kMouse, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), out);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return 0;
      return Motion(kMouse, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), out);
    case SDL_KEYDOWN:
      if (e.key.repeat) return 0;
      out[0].kind = PlatformAction::Kind::Key;
      out[0].key = static_cast<int32_t>(e.key.keysym.sym);
      return 1;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger ids start at 0 on some systems; keep them apart from the mouse.
      int64_t id = static_cast<int64_t>(e.tfinger.fingerId) + 1;
      // SDL gives finger positions as fractions of the window, so 0.5 across 1080 pixels is 540.
      Vec2 p = FromPixel(e.tfinger.x * static_cast<float>(pixelW_), e.tfinger.y * static_cast<float>(pixelH_));
      if (e.type == SDL_FINGERDOWN) return Press(id, p, out);
      if (e.type == SDL_FINGERUP) return Release(id, p, out);
      return Motion(id, p, out);
    }
    default:
      return 0;
  }
}

}  // namespace engine
