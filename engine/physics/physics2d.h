#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/world.h"

namespace engine {

// Where an object stands in the drawing order, compared lexicographically:
// greater is drawn later, that is on top. The renderer supplies its own
// (sorting layer, order, height...); see Physics2D::SetOrderKey.
using SortKey = std::vector<double>;

// The 2D collision world: trigger contacts and point queries over every
// enabled collider of active objects.
//
// Triggers: after the components' Update, each pair of colliders on different
// objects that starts to overlap, with at least one trigger among them and
// layers that accept each other, sends OnTriggerEnter2D(other collider) to
// every enabled component of both objects (first object's side first). The
// pair is then remembered; it fires again only after it has separated, or one
// side was disabled, deactivated or destroyed in between. A component switched
// off or destroyed by an earlier handler of the same frame is not called.
class Physics2D : public WorldService {
 public:
  explicit Physics2D(World&) {}

  void PostUpdate(World&) override;

  // Every collider containing the point (outline included), in no set order.
  std::vector<Collider2D*> OverlapPoint(Vec2 worldPoint, uint32_t layerMask = ~0u) const;
  // Objects whose colliders contain the point, topmost first by the order key;
  // equal keys keep the order in which the colliders were enabled.
  std::vector<GameObject*> HitTestTap(Vec2 worldPoint, uint32_t layerMask = ~0u) const;

  // The app sets the renderer's draw-order key here. Until then (or after
  // setting an empty function) DefaultOrderKey applies.
  void SetOrderKey(std::function<SortKey(const GameObject*)> key) { orderKey_ = std::move(key); }
  // Higher world z on top; among equal z, later in the hierarchy (depth-first,
  // later sibling) on top.
  static SortKey DefaultOrderKey(const GameObject* obj);

  // Number of overlapping pairs being tracked (after the last PostUpdate).
  size_t contactCount() const { return contacts_.size(); }

  // Called by colliders as they are switched on and off.
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);

 private:
  struct Contact {
    uint64_t a, b;  // collider ids, a < b
    Ref<Collider2D> ca, cb;
    bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  void Dispatch(const Contact& c);

  std::vector<Ref<Collider2D>> colliders_;  // in enabling order; holes until the next frame
  std::vector<Contact> contacts_;  // sorted
  std::function<SortKey(const GameObject*)> orderKey_;
};

}  // namespace engine
