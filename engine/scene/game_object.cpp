/*
 * Keeps an object tree's placement, active state and name lookups in step. Local values are
 * stored; world values are derived on request, with LocalToWorld caching its matrix until
 * MarkMoved marks it and those below it stale. SetParent and SetActive note the effective active
 * state before changing anything, then pass it to PropagateActive, which calls the world only if
 * that state flipped.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {

// ---- Transform

Affine2 Transform::LocalMatrix() const {
  return Affine2::TRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
}

Affine2 Transform::LocalToWorld() const {
  if (worldDirty_) {
    // Asking the parent first refreshes the whole chain above, so a current transform never sits
    // under a stale one; MarkMoved's early return relies on that.
    world_ = parent_ ? parent_->transform_.LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldDirty_ = false;
    ++worldVersion_;
  }
  return world_;
}

void Transform::MarkMoved() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (GameObject* ch : children_) ch->transform_.MarkMoved();
}

// Depth is summed, not scaled or rotated: a local z of 1 under ancestors at 2 and 3 gives 6. Only
// x and y go through the parent's matrix.
Vec3 Transform::position() const {
  float z = localPosition_.z;
  for (GameObject* p = parent_; p; p = p->transform_.parent_) z += p->transform_.localPosition_.z;
  Vec2 xy = parent_ ? parent_->transform_.LocalToWorld().Apply(localPosition_.xy()) : localPosition_.xy();
  return {xy, z};
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  float pz = parent_->transform_.position().z;
  Vec2 local = parent_->transform_.WorldToLocal().Apply(world.xy());
  SetLocalPosition({local, world.z - pz});
}

// Angles add up without wrapping: 270 under a parent at 180 gives 450.
float Transform::rotation() const {
  float r = localRotation_;
  for (GameObject* p = parent_; p; p = p->transform_.parent_) r += p->transform_.localRotation_;
  return r;
}

void Transform::SetRotation(float worldDeg) {
  SetLocalRotation(worldDeg - (parent_ ? parent_->transform_.rotation() : 0.0f));
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = parent_; p; p = p->transform_.parent_) {
    s.x *= p->transform_.localScale_.x;
    s.y *= p->transform_.localScale_.y;
    s.z *= p->transform_.localScale_.z;
  }
  return s;
}

void Transform::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->transform_.parent_)
    if (p == owner_) return;  // would make a cycle
  // Read all four while the old parent is still linked; after the move they would describe the new
  // place.
  bool wasActive = owner_->activeInHierarchy();
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
  } else {
    owner_->world().RemoveRoot(owner_);
  }
  parent_ = parent;
  MarkMoved();
  if (parent_) {
    parent_->transform_.children_.push_back(owner_);
  } else if (!owner_->awakePending_) {
    owner_->world().AddRoot(owner_);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 becomes a local 3; under a parent scale of 0
    // the world figure is kept instead of dividing by zero.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  owner_->PropagateActive(wasActive);
}

int Transform::GetSiblingIndex() const {
  const auto& sib = parent_ ? parent_->transform_.children_ : owner_->world().roots();
  auto it = std::find(sib.begin(), sib.end(), owner_);
  return it == sib.end() ? -1 : static_cast<int>(it - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    owner_->world().RemoveRoot(owner_);
    owner_->world().AddRoot(owner_, index);
    return;
  }
  // The index counts positions after removal: moving A to 1 in [A, B, C] leaves [B, C], then gives
  // [B, A, C]. The clamp lets SetAsLastSibling pass a huge number.
  auto& sib = parent_->transform_.children_;
  sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, owner_);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// ---- GameObject

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->transform_.parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  bool was = activeInHierarchy();
  activeSelf_ = on;
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  // Staged and destroyed objects get no activation calls; toggling a child under an inactive
  // parent changes nothing in effect and returns below.
  if (awakePending_ || destroyed_) return;
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (now)
    world_->ActivateSubtree(this);
  else
    world_->DeactivateSubtree(this);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* g = transform_.parent_; g; g = g->transform_.parent_) p = g->name_ + "/" + p;
  return p;
}

// Empty and "." parts are skipped, so "A//B" equals "A/B". Each part takes the first live child of
// that name, without trying a later namesake if the rest of the path fails.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->transform_.children_)
      if (!ch->destroyed_ && ch->name_ == part) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (GameObject* ch : transform_.children_) {
    if (ch->destroyed_) continue;
    if (ch->name_ == name) return ch;
    if (GameObject* g = ch->FindDescendant(name)) return g;
  }
  return nullptr;
}

Component* FindComponentOf(const GameObject* g, bool (*matches)(Component*)) {
  if (!g) return nullptr;
  for (const auto& c : g->components())
    if (!c->IsDestroyed() && matches(c.get())) return c.get();
  return nullptr;
}

void ResetObjectRef(Ref<GameObject>& ref, GameObject* g) { ref.Reset(g); }

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  // Without this, a cached count of 0 for the component's type would keep hiding the new one from
  // GetComponent.
  ForgetLookups();
  world_->OnComponentAttached(raw);
  return raw;
}

}  // namespace engine
