/*
 * Finds or builds materials and owns them for the library's lifetime. Get caches one shared
 * material per name, trying a JSON file before the built-in ones, while Create adds an unshared
 * one on each call.
 */
#include "engine/render/material.h"

#include <fstream>

#include "engine/core/log.h"

namespace engine {

Material* MaterialLibrary::Get(const std::string& name) {
  auto it = named_.find(name);
  if (it != named_.end()) return it->second.get();
  // The null entry goes in before loading, so a name that fails is remembered: later calls return
  // null without reading the disk or logging again.
  auto& slot = named_[name];
  // Only a bare name may become a path, which keeps the lookup inside the materials folder.
  bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
               name.find("..") == std::string::npos;
  if (plain && !world_.assetDir().empty()) {
    std::filesystem::path p = world_.assetDir() / "materials" / (name + ".json");
    if (std::ifstream in(p); in) {
      try {
        Json doc = Json::parse(in);
        auto m = std::make_unique<Material>(name, doc.value("shader", std::string(kSpriteShader)));
        if (doc.contains("floats"))
          for (auto& [k, v] : doc.at("floats").items()) m->SetFloat(k, v.get<float>());
        slot = std::move(m);
        return slot.get();
      } catch (const std::exception& e) {
        LogError(p.string() + ": " + e.what());
        return nullptr;
      }
    }
  }
  if (name == kSpriteShader) {
    slot = std::make_unique<Material>(name, kSpriteShader);
  } else if (name == kTwistShader) {
    slot = std::make_unique<Material>(name, kTwistShader);
    slot->SetFloat(kTwistUvAmount, 0);
  } else {
    LogWarning("missing material \"" + name + "\"; the plain sprite material is used");
  }
  return slot.get();
}

Material* MaterialLibrary::Create(const std::string& shader, const Material* from) {
  // With `from` given, its shader wins and the `shader` argument is ignored.
  auto m = std::make_unique<Material>(std::string(), from ? from->shader() : shader);
  if (from)
    for (auto& [k, v] : from->floats()) m->SetFloat(k, v);
  // The vector may move its pointers as it grows, but the materials stay where they are, so
  // returned pointers remain valid.
  own_.push_back(std::move(m));
  return own_.back().get();
}

}  // namespace engine
