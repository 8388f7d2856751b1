#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Base of everything a handle can point at (game objects and components).
// Each live object owns one slot of a process-wide table; the slot's generation
// changes when the object dies, so old handles read as null instead of dangling.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  // Resolves a (slot, generation) pair; null when that object is gone.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// A generation-checked reference. Holds no ownership; reads as null once the
// target is destroyed (and freed at the end of its frame).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) { Reset(o.get()); }

  void Reset(T* p = nullptr) {
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      gen_ = static_cast<const Object*>(p)->generation();
    } else {
      slot_ = 0;
      gen_ = 0;
    }
  }
  T* get() const { return slot_ ? static_cast<T*>(Object::Resolve(slot_, gen_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool IsSet() const { return slot_ != 0; }  // was assigned, target may be gone

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace engine
