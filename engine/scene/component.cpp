/*
 * Gives components access to their owner's world, switches them on and off with matching OnEnable
 * and OnDisable calls, and runs methods by name. Events use those named calls for bindings whose
 * target still exists, then run their plain listeners.
 */
#include "engine/scene/component.h"

#include <atomic>

#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

uint32_t NextComponentTypeId() {
  // Only uniqueness matters, so relaxed order is enough; counting starts at 1.
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }

const std::string& Component::TypeName() const { return ComponentRegistry::Global().NameOf(typeid(*this)); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before Awake, or under an inactive object, only the flag changes and no hook runs.
  if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
  if (on && !enabledCalled_) {
    // Set before the hook, so a SetEnabled call made inside OnEnable sees the new state.
    enabledCalled_ = true;
    OnEnable();
    owner_->world().QueueStart(this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Component::InvokeMethod(const std::string& name, const Json& arg) {
  MethodTable table;
  Methods(table);
  const MethodTable::Fn* fn = table.Find(name);
  if (!fn) return false;
  (*fn)(arg);
  return true;
}

void Event::Invoke() const {
  // Copy first: a handler may rebind or clear this event.
  auto bindings = bindings_;
  auto listeners = listeners_;
  for (const EventBinding& b : bindings)
    if (Component* c = b.target.get()) c->InvokeMethod(b.method, b.arg);
  for (auto& fn : listeners) fn();
}

void Event::InvokeWith(const Json& value) const {
  auto bindings = bindings_;
  auto listeners = listeners_;
  for (const EventBinding& b : bindings)
    if (Component* c = b.target.get()) c->InvokeMethod(b.method, b.arg.is_null() ? value : b.arg);
  for (auto& fn : listeners) fn();
}

}  // namespace engine
