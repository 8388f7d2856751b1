#pragma once
#include <functional>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/scene/game_object.h"

namespace engine {

// A clip track tied to the live property it drives. Holds handles only, so a
// target destroyed under a running clip is skipped, never touched.
class TrackBinding {
 public:
  // Finds the track's object, component and field under `root`; false (with a
  // reason in `why`) when one of them is missing.
  bool Bind(GameObject* root, const ClipTrack& track, std::string& why);
  // Writes the value at clip time t. Stepped tracks write only when a new key
  // comes into force (so a value set by game code in between stays until then);
  // linear tracks write every time. False (with `why`) when the write was refused;
  // the binding then stays silent.
  bool Apply(float t, std::string& why);
  // The next Apply writes even if the key has not changed (a state was entered).
  void Refresh() { lastKey_ = -1; }
  bool dead() const { return dead_; }

 private:
  enum class Prop { Field, Position, Rotation, Scale };
  bool Write(const Json* value, const float* numbers, int count, std::string& why);
  bool WriteTransform(Transform& tf, const float* v, int n, std::string& why);

  const ClipTrack* track_ = nullptr;
  Ref<GameObject> object_;
  Ref<Component> component_;  // null for transform tracks
  Prop prop_ = Prop::Field;
  int channel_ = -1;
  std::function<Json()> get_;
  std::function<void(const Json&)> set_;
  long lastKey_ = -1;
  bool dead_ = false;
};

// Reads the one serialized field `name` of a component: get/set as JSON, or
// empty functions when there is no such value field.
void FindComponentField(Component& c, const std::string& name, std::function<Json()>& get,
                        std::function<void(const Json&)>& set);

}  // namespace engine
