// Feeds arbitrary bytes to the scene loader as a scene file. Whatever the
// bytes, the loader must build a whole scene or fail with an AssetError;
// a built scene must then run a frame and tear down cleanly.
#include <cstdint>
#include <string>

#include "engine/engine_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
  engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  engine::World world{"/nonexistent-assets"};
  try {
    engine::SceneLoader loader(world);
    for (engine::GameObject* root : loader.BuildScene(doc, "fuzz.json")) world.CommitStaged(root);
    world.Step(1.0f / 60.0f);
  } catch (const engine::AssetError&) {
  }
  return 0;
}
