#include "game/presentation/presentation_components.h"

#include "engine/scene/component_registry.h"
#include "game/presentation/sound_manager.h"

void RegisterPresentationComponents(engine::ComponentRegistry& registry) {
  registry.Register<SoundManager>("SoundManager");
}
