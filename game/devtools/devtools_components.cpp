/*
 * Binds each component type to a fixed string; these strings are the registered names, so changing
 * one breaks lookups by the old name.
 */
#include "game/devtools/devtools_components.h"

#include "engine/scene/component_registry.h"
#include "game/devtools/cursor_shower.h"
#include "game/devtools/screenshot_snaper.h"
#include "game/devtools/texture_capture.h"

void RegisterDevtoolsComponents(engine::ComponentRegistry& registry) {
  registry.Register<ScreenshotSnaper>("ScreenshotSnaper");
  registry.Register<TextureCapture>("TextureCapture");
  registry.Register<CursorShower>("CursorShower");
}
