/*
 * Looks up component types in two maps that Register fills together: name to type record, and C++
 * type to name.
 */
#include "engine/scene/component_registry.h"

#include "engine/scene/game_object.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry r;
  return r;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const std::string& ComponentRegistry::NameOf(const std::type_info& type) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? empty : it->second;
}

int ComponentRegistry::OrderOf(const std::type_info& type) const {
  const std::string& n = NameOf(type);
  if (n.empty()) return 0;
  // Find can't return null here, because Register stores the record before the type's name.
  return Find(n)->executionOrder;
}

const std::string& ComponentTypeName(const std::type_info& type) {
  return ComponentRegistry::Global().NameOf(type);
}

}  // namespace engine
