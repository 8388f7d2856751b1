/*
 * Turns a trigger contact into a hit. The two lookups let either side find the other: the bolt
 * through the MagicObject on its hit box, the demon through whichever component implements
 * BoltTarget.
 */
#include "game/store/wand/magic_object.h"

#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "game/store/wand/bolt_target.h"
#include "game/store/wand/magic_fx.h"

using namespace engine;

void MagicObject::Visit(FieldVisitor& v) { v.Field("fx", fx); }

void MagicObject::OnTriggerEnter2D(Collider2D* other) {
  MagicFX* f = fx.get();
  if (!f) return;
  // Only a demon stops a bolt; whatever else it crosses, it flies on.
  if (BoltTarget* demon = BoltTargetOf(other)) demon->HitBy(*f);
}

MagicFX* BoltOf(Collider2D* other) {
  if (!other) return nullptr;
  MagicObject* m = other->gameObject()->GetComponent<MagicObject>();
  return m ? m->fx.get() : nullptr;
}

BoltTarget* BoltTargetOf(Collider2D* other) {
  if (!other) return nullptr;
  // The interface is not a component type, so each component is cast in turn and the first match
  // is taken.
  for (auto& c : other->gameObject()->components())
    if (auto* t = dynamic_cast<BoltTarget*>(c.get())) return t;
  return nullptr;
}
