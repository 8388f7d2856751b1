#pragma once
#include <string>

#include "engine/core/log.h"
#include "engine/scene/world.h"

// A copy of a template under `parent`; null, with the fault logged under
// `what`, when the template is missing or cannot be built.
inline engine::GameObject* InstantiateOrLog(engine::World& world, const std::string& templateName,
                                            engine::GameObject* parent, const char* what) {
  try {
    return world.Instantiate(templateName, parent, false);
  } catch (const engine::AssetError& e) {
    engine::LogError(std::string(what) + ": " + e.what());
    return nullptr;
  }
}
