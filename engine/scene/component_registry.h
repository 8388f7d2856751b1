#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Component;

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  // Lower runs first: Awake/Start/Update of lower orders come before higher ones.
  int executionOrder = 0;
};

// Component classes known by name, so scene data can create them.
class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  void Register(const std::string& name, int executionOrder = 0) {
    ComponentType t{name, [] { return std::unique_ptr<Component>(new T()); }, executionOrder};
    byName_[name] = t;
    byType_[std::type_index(typeid(T))] = name;
  }
  const ComponentType* Find(const std::string& name) const;
  // Name of a registered type; empty when unregistered.
  const std::string& NameOf(const std::type_info& type) const;
  int OrderOf(const std::type_info& type) const;

 private:
  std::map<std::string, ComponentType> byName_;
  std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace engine
