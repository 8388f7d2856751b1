#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

class World;
class GameObject;
class Component;

// Builds objects from scene and template JSON.
//
// Scene file (assets/scenes/NAME.json):
//   {"objects": [OBJECT, ...]}
// Template file (assets/templates/NAME.json): a single OBJECT.
// OBJECT:
//   {"name": "Caldron", "active": true, "persistent": false,
//    "position": [x, y] or [x, y, z], "rotation": degrees, "scale": [x, y],
//    "template": "NAME"   (start from a template; keys here override or add),
//    "components": [{"type": "SpriteRenderer", FIELD: VALUE, ...}],
//    "children": [OBJECT, ...]}
// A reference field holds a path: "Scene/Brewing/Caldron" from the roots, or
// "./Child/Grandchild" (and ".") relative to the template being copied.
// An event field holds [{"target": PATH, "component": TYPE, "method": NAME, "arg": VALUE}].
//
// Everything is built staged (no lifecycle calls) and linked; any fault throws
// AssetError naming file, object, component and field, and nothing of the
// failed build is left behind.
class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}

  std::vector<GameObject*> BuildSceneFile(const std::string& sceneName);
  std::vector<GameObject*> BuildScene(const Json& doc, const std::string& file);
  GameObject* BuildTemplate(const std::string& templateName, GameObject* parent, bool worldPositionStays);

  static Json ReadJsonFile(const std::filesystem::path& path, const std::string& what);

 private:
  struct PendingRef {
    RefSlot slot;
    std::string path;
    GameObject* context;  // root for "./" paths, may be null
    std::string where;    // for messages
  };
  struct PendingEvent {
    Event* event;
    size_t index;
    GameObject* context;
    std::string where;
  };
  friend class JsonReadVisitor;

  GameObject* BuildObject(const Json& spec, GameObject* parent, GameObject* context, const std::string& file,
                          int depth);
  void Link();
  GameObject* ResolvePath(const std::string& path, GameObject* context) const;
  void DiscardAll();
  [[noreturn]] void Fail(const std::string& message);

  World& world_;
  std::vector<GameObject*> stagedRoots_;
  std::vector<PendingRef> refs_;
  std::vector<PendingEvent> events_;
  bool buildingTemplate_ = false;
};

// Writes every serialized field of a component as JSON (refs as paths).
Json DumpComponentFields(Component& c);
// {"name", "active", "position", "components": [{"type", fields...}], "children": [...]}
Json DumpObject(GameObject& obj, bool recursive = true);
// Reads fields into a live component (tests and tools); throws AssetError.
void ApplyComponentFields(Component& c, const Json& fields, const std::string& where);

}  // namespace engine
