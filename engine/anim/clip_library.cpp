/*
 * Loads clips by name and caches both the results and the failures, so a bad file is read once and
 * its message is reused. Find wraps Load for callers that prefer null to an exception.
 */
#include "engine/anim/clip_library.h"

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"

namespace engine {

std::shared_ptr<const AnimationClip> ClipLibrary::Load(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (auto it = failed_.find(name); it != failed_.end()) throw AssetError(it->second);
  auto path = world_.assetDir() / "anims" / (name + ".json");
  try {
    Json j = SceneLoader::ReadJsonFile(path, "animation clip \"" + name + "\"");
    auto clip = std::make_shared<const AnimationClip>(AnimationClip::FromJson(j, name));
    clips_[name] = clip;
    return clip;
  } catch (const AssetError& e) {
    // This message is stored unchanged, while other exceptions get the path put in front.
    failed_[name] = e.what();
    throw;
  } catch (const std::exception& e) {
    std::string msg = path.string() + ": " + e.what();
    failed_[name] = msg;
    throw AssetError(msg);
  }
}

std::shared_ptr<const AnimationClip> ClipLibrary::Find(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  try {
    return Load(name);
  } catch (const AssetError& e) {
    if (logged_.insert(name).second) LogError(e.what());
    return nullptr;
  }
}

void ClipLibrary::Add(AnimationClip clip) {
  std::string name = clip.name;
  // Forgets an earlier failure of this name. Animators that already hold the replaced clip keep it
  // alive through their shared pointer.
  failed_.erase(name);
  logged_.erase(name);
  clips_[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

}  // namespace engine
