#pragma once
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Component;
class GameObject;

using Json = nlohmann::json;

// JSON forms of the engine's value types: [x, y], [x, y, z], [r, g, b, a] or "#rrggbb[aa]".
void to_json(Json& j, const Vec2& v);
void from_json(const Json& j, Vec2& v);
void to_json(Json& j, const Vec3& v);
void from_json(const Json& j, Vec3& v);
void to_json(Json& j, const Color& c);
void from_json(const Json& j, Color& c);

// Enums that declare their own to_json next to them (found by argument-dependent
// lookup) are written the way that says, e.g. by name; other enums as integers.
template <class T>
concept HasOwnJsonForm = requires(Json& j, const T& t) { to_json(j, t); };

// A reference field, type-erased: the loader resolves a path to an object and
// hands it to `assign`, which picks the right component (or the object itself).
struct RefSlot {
  // Returns false when the object lacks what the field needs (e.g. no component of that type).
  std::function<bool(GameObject*)> assign;
  std::function<Object*()> current;  // for dumps: the target, or null
  std::string expected;              // "GameObject" or the component type name, for messages
};

// One button-style binding: a method of a component, found by name, on an object by path.
struct EventBinding {
  std::string targetPath;  // as written in the data (resolved when the scene links)
  std::string component;   // registered component type name
  std::string method;      // a name from that component's method table
  Json arg;                // optional argument (null for none)
  Ref<Component> target;   // resolved
};

// A list of bindings run in order, like a button's click.
class Event {
 public:
  void Invoke() const;
  // Like Invoke, but bindings without an argument of their own receive `value`
  // (a toggle's new state, a slider's new value).
  void InvokeWith(const Json& value) const;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::vector<EventBinding>& bindings() { return bindings_; }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  bool empty() const { return bindings_.empty() && listeners_.empty(); }

 private:
  std::vector<EventBinding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

// Lists each serialized field of a component once. The scene loader, the
// driver's state dump and tests all go through this one description.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  template <class T>
  void Field(const char* name, T& value) {
    if constexpr (IsRef<T>::value) {
      RefField(name, MakeRefSlot(value));
    } else if constexpr (IsRefVector<T>::value) {
      using R = typename T::value_type;
      RefListField(name, [&value](size_t n) { value.assign(n, R{}); },
                   [&value](size_t i) { return MakeRefSlot(value[i]); }, [&value] { return value.size(); });
    } else if constexpr (std::is_same_v<T, Event>) {
      EventField(name, value);
    } else if constexpr (std::is_enum_v<T> && !HasOwnJsonForm<T>) {
      ValueField(
          name, [&value] { return Json(static_cast<int>(value)); },
          [&value](const Json& j) { value = static_cast<T>(j.get<int>()); });
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      ValueField(
          name, [&value] { return Json(value); },
          [&value](const Json& j) {
            // A fractional number in an integer field is a data fault, not something to truncate.
            if (!j.is_number_integer() && !(j.is_number_float() && j.get<double>() == static_cast<double>(j.get<T>())))
              throw std::invalid_argument("expected an integer");
            value = j.get<T>();
          });
    } else {
      ValueField(
          name, [&value] { return Json(value); }, [&value](const Json& j) { value = j.get<T>(); });
    }
  }

 protected:
  // get: the field's current value as JSON; set: assign from JSON (throws on a type mismatch).
  virtual void ValueField(const char* name, const std::function<Json()>& get,
                          const std::function<void(const Json&)>& set) = 0;
  virtual void RefField(const char* name, RefSlot slot) = 0;
  virtual void RefListField(const char* name, const std::function<void(size_t)>& resize,
                            const std::function<RefSlot(size_t)>& at, const std::function<size_t()>& size) = 0;
  virtual void EventField(const char* name, Event& event) = 0;

 private:
  template <class T>
  struct IsRef : std::false_type {};
  template <class U>
  struct IsRef<Ref<U>> : std::true_type {};
  template <class T>
  struct IsRefVector : std::false_type {};
  template <class U>
  struct IsRefVector<std::vector<Ref<U>>> : std::true_type {};

  template <class U>
  static RefSlot MakeRefSlot(Ref<U>& ref);
};

// The registered name of a component type (component_registry.cpp).
const std::string& ComponentTypeName(const std::type_info& type);
// The first live component of `g` that `matches` accepts; null when none or
// `g` is null (game_object.cpp). Lets the reference fields below find their
// component without the whole GameObject in sight.
Component* FindComponentOf(const GameObject* g, bool (*matches)(Component*));
// A reference field's hold on an object (game_object.cpp).
void ResetObjectRef(Ref<GameObject>& ref, GameObject* g);

// Defined here, next to its declaration, so every translation unit that lists
// a reference field instantiates it whole (never left to another unit to supply).
template <class U>
RefSlot FieldVisitor::MakeRefSlot(Ref<U>& ref) {
  RefSlot s;
  s.current = [&ref]() -> Object* { return ref.get(); };
  if constexpr (std::is_same_v<U, GameObject>) {
    s.expected = "GameObject";
    s.assign = [&ref](GameObject* g) {
      ResetObjectRef(ref, g);
      return true;
    };
  } else {
    s.expected = ComponentTypeName(typeid(U));
    s.assign = [&ref](GameObject* g) {
      Component* found = FindComponentOf(g, [](Component* c) { return dynamic_cast<U*>(c) != nullptr; });
      U* c = found ? dynamic_cast<U*>(found) : nullptr;
      ref.Reset(c);
      return !g || c != nullptr;
    };
  }
  return s;
}

// Public methods that scene data may bind to by name (button clicks, taps, events).
class MethodTable {
 public:
  using Fn = std::function<void(const Json& arg)>;
  void Add(const std::string& name, std::function<void()> fn) {
    methods_[name] = [fn = std::move(fn)](const Json&) { fn(); };
  }
  void AddWithArg(const std::string& name, Fn fn) { methods_[name] = std::move(fn); }
  const Fn* Find(const std::string& name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : methods_) out.push_back(k);
    return out;
  }

 private:
  std::map<std::string, Fn> methods_;
};

}  // namespace engine
