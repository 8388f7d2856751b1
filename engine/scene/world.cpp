/*
 * Runs the object lifecycle, the frame loop and scene changes. objects_ owns the GameObjects,
 * while roots_, behaviours_ and the queues only point at them or their components, so
 * FlushDestroyed clears dead entries from those lists before it frees memory. A new component
 * passes through AwakeComponent into the sorted behaviours_ list and the Start queue, and Step
 * drives it from there. Destruction has two stages: Destroy marks and queues, then FlushDestroyed
 * runs the callbacks and frees. While inFrame_ is set, a scene load is only noted in pendingScene_
 * and carried out once the frame is over.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"

namespace engine {

World::World(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

World::~World() {
  // Tear down every object with its lifecycle calls, then the services.
  inFrame_ = false;
  while (!roots_.empty()) DestroyImmediate(roots_.back());
  // Staged objects that never committed (a failed build) have no callbacks to run.
  while (!objects_.empty()) {
    GameObject* g = objects_.begin()->second.get();
    while (g->transform_.parent_) g = g->transform_.parent_;
    // Climbing to the topmost ancestor first lets one call erase the whole staged tree.
    DiscardStaged(g);
  }
  // Services go last because FlushDestroyed calls OnObjectDestroyed on them for the objects torn
  // down above.
  serviceList_.clear();
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = obj.get();
  // With the flag cleared, a component attached later wakes at once in OnComponentAttached instead
  // of waiting for a commit.
  raw->awakePending_ = false;
  objects_[raw->slot()] = std::move(obj);
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->transform_.children_.push_back(raw);
  } else {
    AddRoot(raw);
  }
  return raw;
}

// Leaves awakePending_ alone and keeps the object out of roots_, so Find cannot reach it by way of
// the roots and an unload passes it by. It ends in either CommitStaged or DiscardStaged.
GameObject* World::CreateStaged(std::string name) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = obj.get();
  objects_[raw->slot()] = std::move(obj);
  return raw;
}

// Clears awakePending_ on the whole subtree before the first Awake runs. ActivateSubtree stops at
// an object that still has the flag, and a component that an Awake attaches elsewhere in the tree
// would not wake.
void World::CommitStaged(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->awakePending_ = false;
    for (GameObject* ch : g->transform_.children_) stack.push_back(ch);
  }
  if (!root->transform_.parent_) AddRoot(root);
  if (root->activeInHierarchy()) ActivateSubtree(root);
}

// Frees a staged subtree without any lifecycle calls. The list is built parents first and erased
// backwards, so children go before their parents.
void World::DiscardStaged(GameObject* root) {
  if (root->transform_.parent_) {
    auto& sib = root->transform_.parent_->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    root->transform_.parent_ = nullptr;
  }
  RemoveRoot(root);
  std::vector<GameObject*> all{root};
  for (size_t i = 0; i < all.size(); ++i)
    for (GameObject* ch : all[i]->transform_.children_) all.push_back(ch);
  for (auto it = all.rbegin(); it != all.rend(); ++it) objects_.erase((*it)->slot());
}

// An object that is already a root keeps its place, whatever index is given. With three roots,
// index 1 inserts between the first and second, while -1, 3 or more appends.
void World::AddRoot(GameObject* obj, int index) {
  if (std::find(roots_.begin(), roots_.end(), obj) != roots_.end()) return;
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(obj);
  else
    roots_.insert(roots_.begin() + index, obj);
}

void World::RemoveRoot(GameObject* obj) { roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end()); }

void World::DontDestroyOnLoad(GameObject* obj) {
  while (obj->transform_.parent_) obj = obj->transform_.parent_;
  // The flag belongs on the topmost ancestor because UnloadSceneObjects looks only at roots.
  obj->persistent_ = true;
}

GameObject* World::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // Each root with a matching name is tried, so for "A/B" a first "A" without a "B" does not hide
  // a second "A" that has one.
  for (GameObject* r : roots_)
    if (!r->IsDestroyed() && r->name() == first)
      if (GameObject* g = r->FindChild(rest)) return g;
  if (slash == std::string_view::npos)
    for (GameObject* r : roots_)
      if (!r->IsDestroyed())
        if (GameObject* g = r->FindDescendant(path)) return g;
  return nullptr;
}

// ---- lifecycle

void World::OnComponentAttached(Component* c) {
  // seq_ grows with each attachment and breaks ties between components of equal order_.
  c->seq_ = nextSeq_++;
  c->order_ = ComponentRegistry::Global().OrderOf(typeid(*c));
  GameObject* g = c->owner_;
  // If the object is staged or inactive, Awake is left to ActivateSubtree.
  if (!g->awakePending_ && !g->destroyed_ && g->activeInHierarchy()) AwakeComponent(c);
}

void World::AwakeComponent(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before Awake runs, so a callback that leads back here cannot wake the component twice.
  c->awoken_ = true;
  // Keeps behaviours_ sorted by order_, then seq_. With (0,1), (0,4), (10,2) in the list, a new
  // (0,5) lands just before (10,2).
  auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), c, [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  });
  behaviours_.insert(pos, c);
  QueueStart(c);
  c->Awake();
  // Checked after Awake because Awake may have disabled, destroyed or deactivated the component,
  // or already caused its OnEnable.
  if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && c->owner_->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void World::ActivateSubtree(GameObject* obj) {
  if (obj->destroyed_ || obj->awakePending_ || !obj->activeInHierarchy()) return;
  // Walks by index because a callback may add components and reallocate the vector.
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      AwakeComponent(c);
    } else if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      QueueStart(c);
    }
    if (!obj->activeInHierarchy()) return;  // a callback switched it off again
  }
  // A copy, since callbacks may add or move children during the walk.
  auto children = obj->transform_.children_;
  for (GameObject* ch : children) ActivateSubtree(ch);
}

void World::DeactivateSubtree(GameObject* obj) {
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->enabledCalled_) {
      // enabledCalled_ pairs each OnDisable with an earlier OnEnable; clearing it first keeps a
      // nested deactivation from calling OnDisable again.
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  auto children = obj->transform_.children_;
  for (GameObject* ch : children) DeactivateSubtree(ch);
}

void World::QueueStart(Component* c) {
  // queuedStart_ keeps a component from being in the queue twice.
  if (c->started_ || c->queuedStart_ || c->destroyed_) return;
  c->queuedStart_ = true;
  pendingStart_.push_back(c);
}

void World::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Sorted once per pass. A component queued by a Start is appended and runs after those already
  // waiting, even if its order_ is lower.
  std::stable_sort(pendingStart_.begin(), pendingStart_.end(), [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  });
  // Starting one component may create others; they start in this same pass.
  // One that is not active and enabled now leaves the queue: its OnEnable
  // queues it again.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Cleared even when the component is skipped below, otherwise QueueStart would refuse it when
    // it is enabled again.
    c->queuedStart_ = false;
    if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

// Marks the whole subtree at once, so lookups and updates skip it from now on, but queues only the
// top object. Memory stays valid until the flush.
void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyed_ = true;
    for (auto& c : g->components_) c->destroyed_ = true;
    g->ForgetLookups();
    for (GameObject* ch : g->transform_.children_) stack.push_back(ch);
  }
  destroyObjects_.emplace_back(obj);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // enabledCalled_ is left set, which is how FlushDestroyed knows that OnDisable is still owed.
  c->destroyed_ = true;
  if (c->owner_) c->owner_->ForgetLookups();
  destroyComponents_.emplace_back(c);
}

void World::DestroyImmediate(GameObject* obj) {
  if (!obj) return;
  bool wasInFrame = inFrame_;
  inFrame_ = true;  // collect, then flush once below
  if (!obj->destroyed_) {
    Destroy(obj);
  } else {
    destroyObjects_.emplace_back(obj);
  }
  inFrame_ = wasInFrame;
  // Flushes the whole queue, so anything else waiting for destruction is freed here too.
  FlushDestroyed();
}

void World::FlushDestroyed() {
  std::vector<GameObject*> freeObjects;
  std::vector<Component*> freeComponents;
  // OnDestroy handlers may destroy more; keep going until nothing is queued.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // The queues are moved to locals so that handlers can append to the members without disturbing
    // these loops; the outer loop picks up what they add.
    auto objs = std::move(destroyObjects_);
    auto comps = std::move(destroyComponents_);
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || std::find(freeComponents.begin(), freeComponents.end(), c) != freeComponents.end()) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      // A component that never woke gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
      freeComponents.push_back(c);
    }
    for (auto& ref : objs) {
      GameObject* obj = ref.get();
      if (!obj || std::find(freeObjects.begin(), freeObjects.end(), obj) != freeObjects.end()) continue;
      std::vector<GameObject*> subtree{obj};
      for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* ch : subtree[i]->transform_.children_) subtree.push_back(ch);
      // The whole subtree is disabled before its first OnDestroy, and services hear of the objects
      // only after that, while they still exist.
      for (GameObject* g : subtree) {
        g->ForgetLookups();
        for (size_t i = 0; i < g->components_.size(); ++i) {
          Component* c = g->components_[i].get();
          c->destroyed_ = true;
          if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
          }
        }
      }
      for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i)
          if (g->components_[i]->awoken_) g->components_[i]->OnDestroy();
      for (GameObject* g : subtree)
        for (size_t si = 0; si < serviceList_.size(); ++si) serviceList_[si]->OnObjectDestroyed(g);
      freeObjects.push_back(obj);
    }
  }
  if (freeObjects.empty() && freeComponents.empty()) return;

  std::unordered_set<const Component*> dead(freeComponents.begin(), freeComponents.end());
  std::vector<GameObject*> allFreed;
  for (GameObject* obj : freeObjects) {
    // The subtree is gathered again because the callbacks above may have changed it.
    std::vector<GameObject*> subtree{obj};
    for (size_t i = 0; i < subtree.size(); ++i)
      for (GameObject* ch : subtree[i]->transform_.children_) subtree.push_back(ch);
    for (GameObject* g : subtree) {
      for (auto& c : g->components_) dead.insert(c.get());
      allFreed.push_back(g);
    }
  }
  auto isDead = [&](Component* c) { return dead.count(c) != 0; };
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), isDead), behaviours_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead), pendingStart_.end());

  // Must run before FreeObject, since owner_ is read from components that would be gone by then.
  // Those whose object is being freed are left to go with it.
  for (Component* c : freeComponents) {
    GameObject* g = c->owner_;
    if (std::find(allFreed.begin(), allFreed.end(), g) != allFreed.end()) continue;
    auto& list = g->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    g->ForgetLookups();
  }
  for (GameObject* obj : freeObjects) FreeObject(obj);
}

void World::FreeObject(GameObject* obj) {
  if (GameObject* p = obj->transform_.parent_) {
    auto& sib = p->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    obj->transform_.parent_ = nullptr;
  } else {
    RemoveRoot(obj);
  }
  std::vector<GameObject*> subtree{obj};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (GameObject* ch : subtree[i]->transform_.children_) subtree.push_back(ch);
  // Free children before parents; components go with their object.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_.erase((*it)->slot());
}

// ---- frame

void World::Step(float unscaledDt) {
  inFrame_ = true;
  time_.BeginFrame(unscaledDt);
  RunPendingStarts();
  for (size_t i = 0; i < serviceList_.size(); ++i) serviceList_[i]->PreUpdate(*this);
  {
    // Components added during the loop start next frame; pointers stay valid
    // because nothing is freed before FlushDestroyed.
    frameList_.assign(behaviours_.begin(), behaviours_.end());
    // enabledCalled_ is "active in the hierarchy and enabled", kept by the
    // lifecycle calls: no walk up the parents for each component.
    for (Component* c : frameList_)
      if (c->started_ && c->enabledCalled_ && !c->destroyed_) c->Update();
  }
  for (size_t i = 0; i < serviceList_.size(); ++i) serviceList_[i]->PostUpdate(*this);
  {
    // Copied again to include components woken since Update. They still get no LateUpdate until
    // RunPendingStarts has set started_.
    frameList_.assign(behaviours_.begin(), behaviours_.end());
    for (Component* c : frameList_)
      if (c->started_ && c->enabledCalled_ && !c->destroyed_) c->LateUpdate();
  }
  for (size_t i = 0; i < serviceList_.size(); ++i) serviceList_[i]->PostLate(*this);
  // Flushed while inFrame_ is still true, so a LoadScene from an OnDestroy handler is deferred and
  // picked up just below.
  FlushDestroyed();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Cleared before loading, so a scene that fails to build is not retried every frame.
    pendingScene_.clear();
    try {
      LoadSceneNow(name);
    } catch (const AssetError& e) {
      LogError(e.what());
    }
  }
}

// Does nothing inside a frame. Unlike Step, it lets an AssetError from a requested load reach the
// caller, and the Starts of that newly loaded scene wait for the next pass.
void World::StartLoadedScene() {
  if (inFrame_) return;
  inFrame_ = true;
  try {
    RunPendingStarts();
  } catch (...) {
    inFrame_ = false;  // the caller reports the failed start; the world stays usable
    throw;
  }
  FlushDestroyed();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

void World::SendApplicationPause(bool paused) {
  // A copy, because handlers may wake components and so change behaviours_. Disabled or unstarted
  // components are told too, as long as their object is active.
  auto snapshot = behaviours_;
  for (Component* c : snapshot)
    if (!c->destroyed_ && c->owner_->activeInHierarchy()) c->OnApplicationPause(paused);
}

void World::SendTap(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  Ref<GameObject> ref(obj);
  // The Ref is tested before each use of obj, because a tap handler may cause the object to be
  // freed.
  for (size_t i = 0; ref && i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->started_ && c->isActiveAndEnabled()) c->OnTap();
  }
}

// ---- scenes

void World::LoadScene(const std::string& name) {
  if (inFrame_)
    pendingScene_ = name;
  else
    LoadSceneNow(name);
}

void World::UnloadSceneObjects() {
  auto roots = roots_;
  for (GameObject* r : roots)
    if (!r->persistent_ && !r->destroyed_) Destroy(r);
  // Queues roots that were already marked destroyed as well. FlushDestroyed skips the repeats.
  for (GameObject* r : roots)
    if (!r->persistent_) destroyObjects_.emplace_back(r);
  FlushDestroyed();
  for (size_t si = 0; si < serviceList_.size(); ++si) serviceList_[si]->OnSceneUnloaded(*this);
}

void World::LoadSceneNow(const std::string& name) {
  if (inFrame_) {  // never tear the scene down under a running frame
    pendingScene_ = name;
    return;
  }
  SceneLoader loader(*this);
  // Built before anything is unloaded, so an AssetError here leaves the current scene running.
  std::vector<GameObject*> staged = loader.BuildSceneFile(name);
  UnloadSceneObjects();
  // Set before the commit, so Awake and OnEnable already see the new name.
  sceneName_ = name;
  for (GameObject* r : staged) CommitStaged(r);
}

const Json& World::TemplateJson(const std::string& name) const {
  auto it = templateCache_.find(name);
  if (it != templateCache_.end()) return it->second;
  Json j = SceneLoader::ReadJsonFile(assetDir_ / "templates" / (name + ".json"), "template \"" + name + "\"");
  // A failed read throws before this point and is not cached. References to unordered_map elements
  // survive rehashing, so later templates do not invalidate the result.
  return templateCache_.emplace(name, std::move(j)).first->second;
}

bool World::HasResource(const std::string& name) const {
  if (templateCache_.count(name)) return true;
  std::error_code ec;
  // The error_code overload turns a file system error into false instead of an exception. The file
  // is not parsed, so true does not promise that TemplateJson will succeed.
  return std::filesystem::is_regular_file(assetDir_ / "templates" / (name + ".json"), ec);
}

GameObject* World::Instantiate(const std::string& templateName, GameObject* parent, bool worldPositionStays) {
  SceneLoader loader(*this);
  GameObject* root = loader.BuildTemplate(templateName, parent, worldPositionStays);
  // If the copy is active in the hierarchy, Awake and OnEnable run before the caller gets it,
  // while Start waits for the next pass.
  CommitStaged(root);
  return root;
}

// Lifts the deeper object to the depth of the other, then climbs both until they share a parent
// and compares sibling positions. Equal arguments give false, as a sort comparator needs.
bool HierarchyBefore(const GameObject* a, const GameObject* b) {
  if (a == b) return false;
  auto depth = [](const GameObject* g) {
    int d = 0;
    for (const GameObject* p = g->transform().parent(); p; p = p->transform().parent()) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  const GameObject* x = a;
  const GameObject* y = b;
  while (da > db) x = x->transform().parent(), --da;
  while (db > da) y = y->transform().parent(), --db;
  // With a at depth 1 and b two levels below it, y climbs to a while x stays there, giving true.
  // With the roles swapped x climbs to b, so x is no longer a and the result is false.
  if (x == y) return x == a;  // one holds the other: the parent comes first
  while (x->transform().parent() != y->transform().parent()) x = x->transform().parent(), y = y->transform().parent();
  return x->transform().GetSiblingIndex() < y->transform().GetSiblingIndex();
}

}  // namespace engine
