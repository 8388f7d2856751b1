#include "game/ui/ui_components.h"

#include "engine/scene/component_registry.h"
#include "game/ui/language_selector.h"

void RegisterUiGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<LanguageSelector>("LanguageSelector");
  registry.Register<LanguageSelectorW>("LanguageSelectorW");
}
