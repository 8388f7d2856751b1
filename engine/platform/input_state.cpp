/*
 * Collects the keys pressed in a frame and the last pointer position for components to poll;
 * PostLate empties the key list.
 */
#include "engine/platform/input_state.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

KeyCode KeyFromName(std::string_view name) {
  if (name.empty()) return 0;
  // SDL wants a null-terminated string, which a string_view need not be.
  SDL_Keycode k = SDL_GetKeyFromName(std::string(name).c_str());
  return k == SDLK_UNKNOWN ? 0 : static_cast<KeyCode>(k);
}

void InputState::KeyDown(KeyCode key) {
  if (key != 0 && !GetKeyDown(key)) keysDown_.push_back(key);
}

bool InputState::GetKeyDown(KeyCode key) const {
  return key != 0 && std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void InputState::PointerAt(Vec2 screenPx) {
  pointer_ = screenPx;
  pointerKnown_ = true;
}

}  // namespace engine
