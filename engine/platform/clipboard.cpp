/*
 * Keeps the last copied text and, while SDL video is running, passes it to the desktop too.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

void Clipboard::SetText(const std::string& text) {
  text_ = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    LogWarning(std::string("the clipboard could not be set: ") + SDL_GetError());
}

}  // namespace engine
