/*
 * Recycles copies of one template. all_ holds a handle for the copies made, idle_ for those of
 * them that wait inactive, so a copy is out when it is in the first list but not in the second.
 * Awake fills the idle stack, Spawn pops from it or builds a new copy, and Despawn pushes the copy
 * back. Game code runs inside SetActive, OnSpawn and OnDespawn and may destroy or return the very
 * copy being handled, so both paths keep a Ref and test it again after such calls.
 */
#include "engine/pool/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

bool Dead(const Ref<GameObject>& r) {
  GameObject* g = r.get();
  return !g || g->IsDestroyed();
}

void Erase(std::vector<Ref<GameObject>>& v, GameObject* g) {
  v.erase(std::remove_if(v.begin(), v.end(), [g](const Ref<GameObject>& r) { return r.get() == g; }), v.end());
}

}  // namespace

void ObjectPool::Visit(FieldVisitor& v) {
  v.Field("template", templateName);
  v.Field("preload", preload);
  v.Field("maxSize", maxSize);
}

std::string ObjectPool::Where() const { return "ObjectPool on \"" + gameObject()->Path() + "\""; }

void ObjectPool::Awake() {
  int n = std::max(0, preload);
  // With preload 20 and maxSize 16 this makes 16 copies; a maxSize of 0 or less leaves preload
  // uncapped.
  if (maxSize > 0) n = std::min(n, maxSize);
  while (CountAll() < n) {
    GameObject* g = Create();
    // A failed build leaves CountAll where it was, so without this the loop would never end.
    if (!g) break;
    idle_.emplace_back(g);
  }
}

void ObjectPool::OnDestroy() {
  for (Ref<GameObject>& r : all_)
    if (GameObject* g = r.get()) world().Destroy(g);
  all_.clear();
  idle_.clear();
}

GameObject* ObjectPool::Create() {
  if (broken_) return nullptr;
  if (templateName.empty()) {
    broken_ = true;
    LogError(Where() + ": no template");
    return nullptr;
  }
  GameObject* g = nullptr;
  try {
    // Built staged and switched off before it joins the world, so a copy that
    // waits in the pool has not run Awake or OnEnable yet.
    SceneLoader loader(world());
    g = loader.BuildTemplate(templateName, gameObject(), false);
  } catch (const AssetError& e) {
    broken_ = true;
    LogError(Where() + ": " + e.what());
    return nullptr;
  }
  g->SetActive(false);
  world().CommitStaged(g);
  // Read before Spawn has touched the copy. Spawn writes it back on every reuse, which undoes
  // scaling done while the copy was out.
  if (all_.empty()) templateScale_ = g->transform().localScale();
  all_.emplace_back(g);
  return g;
}

void ObjectPool::Prune() {
  all_.erase(std::remove_if(all_.begin(), all_.end(), Dead), all_.end());
  idle_.erase(std::remove_if(idle_.begin(), idle_.end(), Dead), idle_.end());
}

GameObject* ObjectPool::Spawn(Vec3 position, float rotationDeg, GameObject* parent) {
  if (IsDestroyed() || gameObject()->IsDestroyed()) return nullptr;
  if (parent && parent->IsDestroyed()) parent = nullptr;
  // Drops dead handles first, so that the top of idle_ can be used below without a check.
  Prune();
  GameObject* g = nullptr;
  if (!idle_.empty()) {
    g = idle_.back().get();
    idle_.pop_back();
  } else if (maxSize <= 0 || CountAll() < maxSize) {
    g = Create();
  }
  if (!g) return nullptr;

  Transform& tf = g->transform();
  tf.SetParent(parent, false);
  tf.SetLocalScale(templateScale_);
  tf.SetRotation(rotationDeg);
  tf.SetPosition(position);
  Ref<GameObject> ref(g);
  g->SetActive(true);  // Awake the first time, OnEnable every time
  if (Dead(ref) || IsIdle(g)) return nullptr;  // its own start-up destroyed or returned it

  std::vector<IPoolable*> parts;
  g->GetComponentsInChildren<IPoolable>(parts, true);
  for (IPoolable* p : parts) {
    if (Dead(ref)) return nullptr;
    p->OnSpawn();
  }
  // OnSpawn may have despawned the copy; the caller then gets null, not an object that already
  // waits in the pool.
  return Dead(ref) || IsIdle(g) ? nullptr : g;
}

bool ObjectPool::Despawn(GameObject* g) {
  if (!g) {
    LogWarning(Where() + ": despawn of nothing");
    return false;
  }
  if (!Owns(g)) {
    LogWarning(Where() + ": \"" + g->Path() + "\" is not one of its objects");
    return false;
  }
  if (g->IsDestroyed()) {  // on its way out anyway: just forget it
    Erase(all_, g);
    Erase(idle_, g);
    return false;
  }
  // The second test catches an OnDespawn that calls Despawn on its own object, which is not in
  // idle_ yet at that point.
  if (IsIdle(g) || despawning_ == g) {
    LogWarning(Where() + ": \"" + g->Path() + "\" is already back in the pool");
    return false;
  }
  if (IsDestroyed() || gameObject()->IsDestroyed()) {
    world().Destroy(g);  // nowhere to go back to
    return false;
  }

  Ref<GameObject> ref(g);
  // Calls can nest: if the OnDespawn of A returns B, despawning_ goes from A to B and then back to
  // A.
  Ref<GameObject> outer = despawning_;
  despawning_.Reset(g);
  std::vector<IPoolable*> parts;
  g->GetComponentsInChildren<IPoolable>(parts, true);
  for (IPoolable* p : parts) {
    if (Dead(ref)) break;
    p->OnDespawn();
  }
  despawning_ = outer;
  if (Dead(ref)) return false;
  g->SetActive(false);
  if (Dead(ref)) return false;
  g->transform().SetParent(gameObject(), false);
  idle_.emplace_back(g);
  return true;
}

bool ObjectPool::Owns(GameObject* g) const {
  return g && std::any_of(all_.begin(), all_.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
}

bool ObjectPool::IsIdle(GameObject* g) const {
  return g && std::any_of(idle_.begin(), idle_.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
}

// Dead handles are skipped, so a copy destroyed elsewhere frees its place under maxSize even
// before Prune runs.
int ObjectPool::CountAll() const {
  return static_cast<int>(std::count_if(all_.begin(), all_.end(), [](const Ref<GameObject>& r) { return !Dead(r); }));
}

int ObjectPool::CountIdle() const {
  return static_cast<int>(std::count_if(idle_.begin(), idle_.end(), [](const Ref<GameObject>& r) { return !Dead(r); }));
}

}  // namespace engine
