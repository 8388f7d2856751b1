#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/animation_clip.h"
#include "engine/scene/world.h"

namespace engine {

// The world's animation clips, read once from assets/anims/NAME.json and shared
// by every animator that plays them.
class ClipLibrary : public WorldService {
 public:
  explicit ClipLibrary(World& world) : world_(world) {}

  // The clip, read on first use; throws AssetError naming the file on a missing or bad file.
  std::shared_ptr<const AnimationClip> Load(const std::string& name);
  // As Load, but a fault is logged once per name and gives null.
  std::shared_ptr<const AnimationClip> Find(const std::string& name);
  // Adds or replaces a clip made in code.
  void Add(AnimationClip clip);

 private:
  World& world_;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips_;
  std::unordered_map<std::string, std::string> failed_;  // name -> message
  std::unordered_set<std::string> logged_;               // faults Find has reported
};

}  // namespace engine
