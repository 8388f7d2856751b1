#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

// Shaders the sprite renderer knows.
inline constexpr const char* kSpriteShader = "Sprite";  // the plain picture
inline constexpr const char* kTwistShader = "Twist";    // texture coordinates twisted about the centre
// Float property of the twist shader: 0 no twist, 1 the full twist.
inline constexpr const char* kTwistUvAmount = "_TwistUvAmount";

// How a renderer draws its picture: a shader name and named float properties.
// One material may be shared by many renderers; changing a property changes
// them all. Materials are Objects, so tweens can hold safe handles to them.
class Material : public Object {
 public:
  explicit Material(std::string name = {}, std::string shader = kSpriteShader)
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string s) { shader_ = std::move(s); }

  float GetFloat(const std::string& property, float fallback = 0) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
  }
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::string name_, shader_;
  std::map<std::string, float> floats_;
};

// The world's materials. Named ones are shared: <assetDir>/materials/<name>.json
// ({"shader": "Twist", "floats": {"_TwistUvAmount": 0}}), else the built-in
// "Sprite" and "Twist" materials. Unnamed ones are made for a single renderer.
class MaterialLibrary : public WorldService {
 public:
  explicit MaterialLibrary(World& world) : world_(world) {}

  // The shared material of that name; null (and one warning) when there is none.
  Material* Get(const std::string& name);
  // A new material of its own, copying `from` when given.
  Material* Create(const std::string& shader = kSpriteShader, const Material* from = nullptr);

 private:
  World& world_;
  std::unordered_map<std::string, std::unique_ptr<Material>> named_;  // null: missing
  std::vector<std::unique_ptr<Material>> own_;
};

}  // namespace engine
