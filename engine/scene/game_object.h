#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;

// Placement of a GameObject: local position, rotation about z (degrees) and
// scale relative to its parent; world values are derived through the parents.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkMoved();
  }
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float deg) {
    localRotation_ = deg;
    MarkMoved();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkMoved();
  }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDeg);
  Vec3 lossyScale() const;

  Affine2 LocalMatrix() const;
  // Kept from the last time it was asked until this transform or one above it changes.
  Affine2 LocalToWorld() const;
  // Goes up each time the world placement was computed anew: a cache of
  // something derived from it (bounds) is current while both it and
  // worldChanged() say nothing moved since.
  uint32_t worldVersion() const { return worldVersion_; }
  // The world placement changed since it was last computed.
  bool worldChanged() const { return worldDirty_; }
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }

  // Reparents. With worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class GameObject;
  friend class World;
  friend class SceneLoader;
  // This placement changed: the world placements below are stale. A stale
  // transform has only stale transforms below it (a world placement is
  // computed from its parents'), so the walk stops at one already stale.
  void MarkMoved();
  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  mutable Affine2 world_{};
  mutable bool worldDirty_ = true;
  mutable uint32_t worldVersion_ = 0;
};

class GameObject : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyed_; }
  bool persistent() const { return persistent_; }

  // "Scene/Brewing/Caldron": names from the root down.
  std::string Path() const;
  // Finds a descendant by relative path ("Brewing/Caldron"); "" is this object.
  GameObject* FindChild(std::string_view relativePath) const;
  // Depth-first search of descendants by name (this object excluded).
  GameObject* FindDescendant(std::string_view name) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component made elsewhere (the registry's factory); runs Awake when active.
  Component* Attach(std::unique_ptr<Component> c);

  // Lookups by type answer from a small per-object table filled on the first
  // question for each type and emptied when a component is added, removed or
  // destroyed: no dynamic_cast and no allocation once an object was asked.
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(Lookup<T>().first);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponentOf<T>([&out](T* t) { out.push_back(t); });
    return out;
  }
  // Calls fn(T*) for every live component of type T (or derived from it), in order.
  template <class T, class Fn>
  void ForEachComponentOf(Fn&& fn) const {
    const TypeLookup& e = Lookup<T>();
    if (e.count == 0) return;
    if (e.count == 1) {
      fn(static_cast<T*>(e.first));
      return;
    }
    for (size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(components_[i].get())) fn(t);
  }
  // The first live component of type T (or derived from it) for which
  // pred(T*) holds, in order; null when none does. Allocates nothing.
  template <class T, class Pred>
  T* FirstComponentOf(Pred&& pred) const {
    const TypeLookup& e = Lookup<T>();
    if (e.count == 0) return nullptr;
    if (e.count == 1) {
      T* t = static_cast<T*>(e.first);
      return pred(t) ? t : nullptr;
    }
    for (size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(components_[i].get()); t && pred(t)) return t;
    return nullptr;
  }
  // How many live components of type T (or derived from it) the object has.
  template <class T>
  size_t CountComponents() const {
    return Lookup<T>().count;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* ch : transform_.children_) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    ForEachComponentOf<T>([&out](T* t) { out.push_back(t); });
    for (GameObject* ch : transform_.children_)
      if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls a zero-argument hook on every live component, in order.
  template <class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->IsDestroyed()) fn(components_[i].get());
  }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class SceneLoader;
  void PropagateActive(bool wasActive);

  // The answer for one component type: the first live match and how many there are.
  struct TypeLookup {
    uint32_t type;
    uint32_t count;
    void* first;  // the match as a T*
  };
  template <class T>
  const TypeLookup& Lookup() const {
    const uint32_t id = ComponentTypeId<T>();
    for (const TypeLookup& e : lookups_)
      if (e.type == id) return e;
    TypeLookup e{id, 0, nullptr};
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (T* t = dynamic_cast<T*>(c.get())) {
          if (e.count++ == 0) e.first = t;
        }
    lookups_.push_back(e);
    return lookups_.back();
  }
  // The set of live components changed: every answer is asked again.
  void ForgetLookups() { lookups_.clear(); }

  World* world_;
  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<TypeLookup> lookups_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;
  bool awakePending_ = true;  // staged objects wait for the loader before Awake
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
