/*
 * Hands every object a slot in one shared table on construction and gives the slot back on
 * destruction, so that Resolve can tell a live object from a later tenant of its slot.
 */
#include "engine/scene/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: it means "no object"
  std::vector<uint32_t> free;
};
SlotTable& Table() {
  static SlotTable t;
  return t;
}
}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot_].ptr = this;
  generation_ = t.slots[slot_].generation;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  s.ptr = nullptr;
  // Raised before the slot is reused: a handle holding (5, 1) no longer matches once slot 5 is at
  // generation 2.
  ++s.generation;
  t.free.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.ptr : nullptr;
}

}  // namespace engine
