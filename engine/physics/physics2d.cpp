/*
 * Tracks which collider pairs overlap, sends trigger notices for new pairs and answers point
 * queries. Each PostUpdate compacts the collider list, takes one shape per ready collider, narrows
 * the broad phase's candidates to real contacts and compares them with the remembered ones. Only
 * the difference goes to Dispatch. Contacts must stay sorted by id pair, because both the
 * comparison and the removal in Dispatch depend on it.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

uint64_t IdOf(const Collider2D* c) { return (static_cast<uint64_t>(c->slot()) << 32) | c->generation(); }

}  // namespace

void Physics2D::Register(Collider2D* c) {
  // The stored index counts only if its slot really holds this collider; then a repeated call adds
  // no second entry.
  if (c->registryIndex_ >= 0 && c->registryIndex_ < static_cast<int>(colliders_.size()) &&
      colliders_[c->registryIndex_].get() == c)
    return;
  c->registryIndex_ = static_cast<int>(colliders_.size());
  colliders_.emplace_back(c);
}

void Physics2D::Unregister(Collider2D* c) {
  int i = c->registryIndex_;
  // The slot is emptied rather than erased, since erasing would shift later colliders away from
  // their stored indices.
  if (i >= 0 && i < static_cast<int>(colliders_.size()) && colliders_[i].get() == c) colliders_[i].Reset();
  c->registryIndex_ = -1;
  // The hole is closed by the next PostUpdate, so listing order stays the enabling order.
}

void Physics2D::PostUpdate(World&) {
  // Close the holes left by colliders switched off since the last frame.
  size_t n = 0;
  // n never passes i, so a move overwrites only slots already read. A, hole, B becomes A, B, and
  // B's index goes from 2 to 1.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i].get();
    if (!c) continue;
    c->registryIndex_ = static_cast<int>(n);
    colliders_[n++] = colliders_[i];
  }
  colliders_.resize(n);

  struct Entry {
    Collider2D* c;
    Shape2D shape;
    uint64_t id;
  };
  std::vector<Entry> entries;
  entries.reserve(colliders_.size());
  bool anyTrigger = false;
  for (auto& ref : colliders_) {
    Collider2D* c = ref.get();
    if (!c->isActiveAndEnabled() || !c->contactsReady()) continue;
    Shape2D shape = c->WorldShape();
    if (!shape.IsFinite()) continue;  // would break the sort below; such a collider touches nothing
    entries.push_back({c, shape, IdOf(c)});
    anyTrigger = anyTrigger || c->isTrigger;
  }

  std::vector<Contact> current;
  // Without a trigger no pair can report, so current stays empty and the remembered contacts are
  // dropped below.
  if (anyTrigger) {
    std::vector<Candidate> pairs;
    std::vector<BroadPhaseBox> boxes(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) boxes[i] = {entries[i].shape.bounds, entries[i].c->isTrigger};
    FindCandidatePairs(boxes, pairs);
    current.reserve(pairs.size());
    for (const Candidate& p : pairs) {
      const Entry& ei = entries[p.i];
      const Entry& ej = entries[p.j];
      if (ei.c->gameObject() == ej.c->gameObject()) continue;
      if (!ei.c->ReportsContactWith(*ej.c)) continue;
      if (!ei.shape.Overlaps(ej.shape)) continue;
      // The lower id goes first, so a pair has the same key in every frame whatever order the
      // entries came in.
      if (ei.id < ej.id)
        current.push_back({ei.id, ej.id, ei.c, ej.c});
      else
        current.push_back({ej.id, ei.id, ej.c, ei.c});
    }
    std::sort(current.begin(), current.end());
  }

  std::vector<Contact> entering;
  // Keeps what is in current but not yet remembered: with (1,2) and (1,3) remembered and (1,3) and
  // (2,3) found now, only (2,3) enters, and (1,2) is forgotten.
  std::set_difference(current.begin(), current.end(), contacts_.begin(), contacts_.end(), std::back_inserter(entering));
  // Stored before dispatching, because Dispatch may erase from contacts_; the loop below walks the
  // separate copies in entering.
  contacts_ = std::move(current);
  for (const Contact& c : entering) Dispatch(c);
}

void Physics2D::Dispatch(const Contact& contact) {
  Collider2D* a = contact.ca.get();
  Collider2D* b = contact.cb.get();
  if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
    // Switched off by an earlier handler: not a contact, so a later return fires anew.
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), contact);
    // lower_bound gives the first contact not less than this one, so the second check makes sure
    // it is the same pair.
    if (it != contacts_.end() && !(contact < *it)) contacts_.erase(it);
    return;
  }
  auto notify = [](GameObject* obj, Collider2D* other) {
    Ref<GameObject> alive(obj);
    // A handler may destroy the object or change its component list, so both the reference and the
    // size are checked again on each turn.
    for (size_t i = 0; alive && i < obj->components().size(); ++i) {
      Component* c = obj->components()[i].get();
      if (c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
    }
  };
  notify(a->gameObject(), b);
  notify(b->gameObject(), a);
}

std::vector<Collider2D*> Physics2D::OverlapPoint(Vec2 p, uint32_t layerMask) const {
  std::vector<Collider2D*> out;
  for (auto& ref : colliders_) {
    Collider2D* c = ref.get();
    // A collider whose layer lies outside 0..31 has no layer bit and is found by no mask.
    if (!c || !c->isActiveAndEnabled() || !(c->layerBit() & layerMask)) continue;
    if (c->OverlapPoint(p)) out.push_back(c);
  }
  return out;
}

std::vector<GameObject*> Physics2D::HitTestTap(Vec2 p, uint32_t layerMask) const {
  std::vector<std::pair<SortKey, GameObject*>> hits;
  for (Collider2D* c : OverlapPoint(p, layerMask)) {
    GameObject* g = c->gameObject();
    // An object with several colliders under the point is listed once, at its first hit.
    bool seen = std::any_of(hits.begin(), hits.end(), [g](auto& h) { return h.second == g; });
    if (!seen) {
      SortKey key = orderKey_ ? orderKey_(g) : DefaultOrderKey(g);
      for (double& k : key)
        if (std::isnan(k)) k = -std::numeric_limits<double>::infinity();  // keeps the sort's ordering sound
      hits.emplace_back(std::move(key), g);
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.first > y.first; });
  std::vector<GameObject*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

SortKey Physics2D::DefaultOrderKey(const GameObject* obj) {
  std::vector<double> path;
  // Collected from the object up to the root and reversed below, so siblings near the root are
  // compared first. At z 0, a child with index 1 under a root with index 2 gets {0, 2, 1}, which
  // sorts above its parent's {0, 2} at the same z.
  for (const GameObject* g = obj; g; g = g->transform().parent()) path.push_back(g->transform().GetSiblingIndex());
  SortKey key;
  key.reserve(path.size() + 1);
  key.push_back(obj->transform().position().z);
  key.insert(key.end(), path.rbegin(), path.rend());
  return key;
}

}  // namespace engine
