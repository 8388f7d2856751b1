#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// Components of pooled objects that reset or tidy themselves on reuse
// implement this alongside Component.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // After the object was placed and activated (its OnEnable has run).
  virtual void OnSpawn() {}
  // Before the object is deactivated and put back.
  virtual void OnDespawn() {}
};

// A pool of copies of one template, placed in scene data:
//   {"type": "ObjectPool", "template": "CoinFX", "preload": 4, "maxSize": 16}
// Idle copies wait inactive under the pool's own object. Copies are made
// inactive, so nothing of them runs until their first spawn.
//
// Every copy the pool made is tracked by handle: one destroyed while out is
// simply forgotten (and no longer counts against maxSize). When the pool
// itself goes, it takes every copy it made with it, out or idle, so no
// orphan can wait forever for a pool that is gone.
class ObjectPool : public Component {
 public:
  std::string templateName;  // "template"
  int preload = 0;           // copies made when the pool awakes
  int maxSize = 0;           // most copies alive at once; 0 = no limit

  void Visit(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // An idle copy (or a new one while under maxSize) at world `position` with
  // world rotation `rotationDeg`, under `parent` (null: the scene root), with
  // the template's local scale; activated, then told OnSpawn. Null when the
  // pool is full and nothing is idle, or the template cannot be built.
  GameObject* Spawn(Vec3 position, float rotationDeg = 0, GameObject* parent = nullptr);
  // Puts a copy back: OnDespawn, deactivated, moved under the pool. A copy
  // already back, or an object the pool did not make, is a logged no-op.
  // True when the object went back.
  bool Despawn(GameObject* obj);

  bool Owns(GameObject* obj) const;
  bool IsIdle(GameObject* obj) const;
  int CountAll() const;
  int CountIdle() const;
  int CountOut() const { return CountAll() - CountIdle(); }

 private:
  GameObject* Create();
  void Prune();
  std::string Where() const;

  std::vector<Ref<GameObject>> all_;
  std::vector<Ref<GameObject>> idle_;  // a stack: the last one back goes out first
  Vec3 templateScale_{1, 1, 1};
  bool broken_ = false;  // the template failed to build; reported once
  Ref<GameObject> despawning_;
};

}  // namespace engine
