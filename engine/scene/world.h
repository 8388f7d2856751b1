#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/random.h"
#include "engine/time/time.h"

namespace engine {

class World;

// A facility that lives with the world and takes part in the frame (tweens,
// physics, audio...). Hooks run in the order services were created.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void PreUpdate(World&) {}    // after Start calls, before component Update
  virtual void PostUpdate(World&) {}   // after Update, before LateUpdate (tweens, triggers)
  virtual void PostLate(World&) {}     // after LateUpdate, before destroyed objects are freed
  virtual void OnObjectDestroyed(GameObject*) {}  // just before the object is freed
  virtual void OnSceneUnloaded(World&) {}
};

// Raised for scene and template files that cannot be built; the message names
// the file, the object, the component and the field.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One running game: the objects of the loaded scene and the persistent ones,
// the frame loop with its lifecycle calls, time, randomness and services.
class World {
 public:
  explicit World(std::filesystem::path assetDir = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::filesystem::path& assetDir() const { return assetDir_; }
  void SetAssetDir(std::filesystem::path p) { assetDir_ = std::move(p); }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }

  // --- objects
  // A new active object under `parent` (or at the root), with no components.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Deferred to the end of the frame: OnDisable, OnDestroy, then freed.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Immediately, for tear-down; lifecycle calls still run.
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);

  const std::vector<GameObject*>& roots() const { return roots_; }
  // "A/B/C" from the roots; a single name is also searched through the whole
  // hierarchy. Inactive objects are found too; objects being destroyed are not.
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindComponent() const {
    for (GameObject* r : roots_)
      if (!r->IsDestroyed())
        if (T* t = r->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (GameObject* r : roots_)
      if (!r->IsDestroyed()) r->GetComponentsInChildren<T>(out, true);
    return out;
  }
  size_t objectCount() const { return objects_.size(); }

  // --- scenes and templates (JSON under assets/scenes and assets/templates)
  // Loads at once: builds the new scene, and only when it is whole unloads the
  // objects of the current scene (persistent ones stay) and starts the new one.
  void LoadSceneNow(const std::string& name);
  // Runs the Start of every component waiting for it, outside a frame and
  // without advancing time: a freshly loaded scene starts before its first
  // frame. Loads and destructions it asks for happen as after a frame.
  void StartLoadedScene();
  // Loads at the end of the current frame (what game code should call).
  void LoadScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  // Copies a template under `parent`. With worldPositionStays false the
  // template's placement is taken as local to the parent.
  GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr,
                          bool worldPositionStays = false);
  // Is there a template (resource) of that name?
  bool HasResource(const std::string& name) const;
  // The parsed template file (cached); throws AssetError when missing or malformed.
  const Json& TemplateJson(const std::string& name) const;

  // --- frame
  // One frame of `unscaledDt` seconds: pending Starts, Update, services,
  // LateUpdate, destroyed objects freed, then a requested scene load.
  void Step(float unscaledDt);
  void SendApplicationPause(bool paused);
  // Delivers a tap to every enabled component of the object.
  void SendTap(GameObject* obj);

  // --- services
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(it->second);
    auto s = std::make_unique<T>(*this);
    T* raw = s.get();
    services_[std::type_index(typeid(T))] = raw;
    serviceList_.push_back(std::move(s));
    return *raw;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Internal hooks used by GameObject / Component / the loader.
  void OnComponentAttached(Component* c);
  void ActivateSubtree(GameObject* obj);
  void DeactivateSubtree(GameObject* obj);
  void AddRoot(GameObject* obj, int index = -1);
  void RemoveRoot(GameObject* obj);
  GameObject* CreateStaged(std::string name);
  void CommitStaged(GameObject* root);
  void DiscardStaged(GameObject* root);
  void RunPendingStarts();
  // A component that was enabled and has not started yet starts at the next frame.
  void QueueStart(Component* c);

 private:
  void AwakeComponent(Component* c);
  void FlushDestroyed();
  void FreeObject(GameObject* obj);
  void UnloadSceneObjects();

  std::filesystem::path assetDir_;
  Time time_;
  Random random_;
  std::unordered_map<uint32_t, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> behaviours_;  // awake components, by (execution order, creation)
  bool behavioursDirty_ = false;
  std::vector<Component*> frameList_;  // this frame's copy of behaviours_, kept for its capacity
  std::vector<Component*> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::string sceneName_;
  std::string pendingScene_;
  bool inFrame_ = false;
  mutable std::unordered_map<std::string, Json> templateCache_;
  friend class SceneLoader;
  uint64_t nextSeq_ = 1;
  std::unordered_map<std::type_index, WorldService*> services_;
  std::vector<std::unique_ptr<WorldService>> serviceList_;
};

// True when `a` comes before `b` in hierarchy order (depth first, parents
// before their children, siblings in order, roots in the world's order).
bool HierarchyBefore(const GameObject* a, const GameObject* b);

// Components of one kind that are active and enabled, kept as they are
// enabled and disabled, so a frame finds them without walking the tree.
template <class T>
class EnabledSet {
 public:
  void Add(T* c) {
    for (T* x : items_)
      if (x == c) return;
    items_.push_back(c);
  }
  void Remove(T* c) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == c) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
