#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Time;
class Collider2D;

// A small number per component class (per type asked about), given on first use.
uint32_t NextComponentTypeId();
template <class T>
uint32_t ComponentTypeId() {
  static const uint32_t id = NextComponentTypeId();
  return id;
}

// Base of every behaviour attached to a GameObject.
//
// Lifecycle, in order: Awake (once, when the object is first active — for
// loaded scenes after every field and reference is in place), OnEnable,
// Start (once, at the beginning of the first frame the component is updated),
// then Update / LateUpdate every frame while enabled and active in the
// hierarchy. OnDisable when it stops being active; OnDestroy before it is freed
// at the end of the frame in which Destroy was called.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  World& world() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // The registered type name ("SpriteRenderer"); empty for unregistered types.
  const std::string& TypeName() const;

  template <class T>
  T* GetComponent() const;

  // Serialized fields, listed once.
  virtual void Visit(FieldVisitor& v) {}
  // Methods that scene data can bind by name.
  virtual void Methods(MethodTable& m) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnTap() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnDestroy() {}

  // Runs a method of the method table by name; false when there is none.
  bool InvokeMethod(const std::string& name, const Json& arg = nullptr);

 private:
  friend class GameObject;
  friend class World;
  friend class SceneLoader;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;
  bool queuedStart_ = false;    // waits in the world's start queue
  uint64_t seq_ = 0;            // creation order, ties in execution order
  int order_ = 0;               // execution order of the type
};

}  // namespace engine
