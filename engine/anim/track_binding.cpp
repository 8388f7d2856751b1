/*
 * Connects one clip track to its target and writes the track's value at a given time into it. Bind
 * resolves the object, then either a Transform property or a component field reached through
 * getter and setter functions. Apply samples the track and passes the value to Write, which routes
 * it to WriteTransform or to the setter. A refused write marks the binding dead, and it stays
 * silent until it is bound again.
 */
#include "engine/anim/track_binding.h"

namespace engine {
namespace {

// Picks out one value field by name; references and events are not animatable.
class FieldFinder : public FieldVisitor {
 public:
  // Keeps a reference to the name, so the string must outlive the finder. Both functions stay
  // empty when no field matches, which is how Bind notices a missing field.
  explicit FieldFinder(const std::string& name) : name_(name) {}
  std::function<Json()> get;
  std::function<void(const Json&)> set;

 protected:
  void ValueField(const char* name, const std::function<Json()>& g,
                  const std::function<void(const Json&)>& s) override {
    if (name_ == name) {
      get = g;
      set = s;
    }
  }
  void RefField(const char*, RefSlot) override {}
  void RefListField(const char*, const std::function<void(size_t)>&, const std::function<RefSlot(size_t)>&,
                    const std::function<size_t()>&) override {}
  void EventField(const char*, Event&) override {}

 private:
  const std::string& name_;
};

// A JSON number or list of numbers as floats; false for anything else.
bool ToNumbers(const Json& j, float* out, int& n) {
  if (j.is_number()) {
    out[0] = j.get<float>();
    n = 1;
    return true;
  }
  if (!j.is_array() || j.empty() || j.size() > 4) return false;
  n = 0;
  for (const Json& e : j) {
    if (!e.is_number()) return false;
    out[n++] = e.get<float>();
  }
  return true;
}

}  // namespace

void FindComponentField(Component& c, const std::string& name, std::function<Json()>& get,
                        std::function<void(const Json&)>& set) {
  FieldFinder f(name);
  c.Visit(f);
  get = std::move(f.get);
  set = std::move(f.set);
}

bool TrackBinding::Bind(GameObject* root, const ClipTrack& track, std::string& why) {
  // Everything from an earlier bind is cleared first, so a failed bind leaves no old setter
  // behind.
  track_ = &track;
  dead_ = false;
  lastKey_ = -1;
  component_.Reset();
  get_ = nullptr;
  set_ = nullptr;
  GameObject* obj = track.path.empty() ? root : root->FindChild(track.path);
  object_.Reset(obj);
  if (!obj) {
    why = "no object \"" + track.path + "\"";
    return false;
  }
  std::string base;
  channel_ = SplitChannel(track.field, base);
  if (track.component == "Transform") {
    if (base == "localPosition")
      prop_ = Prop::Position;
    else if (base == "localScale")
      prop_ = Prop::Scale;
    else if (base == "localRotation" && (channel_ == -1 || channel_ == 2))
      prop_ = Prop::Rotation;
    else {
      why = "Transform has no animatable field \"" + track.field + "\"";
      return false;
    }
    // WriteTransform indexes three axes, so channel 3 has to be refused here.
    if (channel_ > 2) {
      why = "Transform field \"" + track.field + "\" has no such channel";
      return false;
    }
    return true;
  }
  prop_ = Prop::Field;
  for (auto& c : obj->components()) {
    // The first live component of that type decides; a second one of the same type is not tried.
    if (c->IsDestroyed() || c->TypeName() != track.component) continue;
    FindComponentField(*c, base, get_, set_);
    if (!set_) {
      why = track.component + " has no value field \"" + base + "\"";
      return false;
    }
    component_.Reset(c.get());
    return true;
  }
  why = "\"" + obj->Path() + "\" has no " + track.component;
  return false;
}

bool TrackBinding::Apply(float t, std::string& why) {
  // A dead binding reports success, so each failure reaches the caller once.
  if (dead_ || !track_) return true;
  const ClipTrack& tr = *track_;
  if (tr.interp == TrackInterp::Step) {
    long key = static_cast<long>(tr.KeyAt(t));
    // Stepped values are written when the key changes, not at each sample. With keys at 0 and
    // 0.25, times 0.1, 0.2 and 0.3 give a write, nothing, and a write. In between, other code can
    // change the field without being overwritten.
    if (key == lastKey_) return true;
    lastKey_ = key;
    Json v = tr.KeyValue(static_cast<size_t>(key));
    float nums[4];
    int n = 0;
    bool numeric = ToNumbers(v, nums, n);
    // The raw value goes along with the numbers so a component field receives the original JSON
    // type, such as an int or a string.
    if (!Write(&v, numeric ? nums : nullptr, n, why)) dead_ = true;
  } else {
    float nums[4];
    tr.SampleNumbers(t, nums);
    if (!Write(nullptr, nums, tr.dims, why)) dead_ = true;
  }
  return !dead_;
}

bool TrackBinding::Write(const Json* value, const float* numbers, int count, std::string& why) {
  GameObject* obj = object_.get();
  // Returning true keeps a vanished target from being logged as a fault.
  if (!obj || obj->IsDestroyed()) return true;  // target gone: nothing to drive
  if (prop_ != Prop::Field) {
    if (!numbers) {
      why = "Transform values must be numbers";
      return false;
    }
    return WriteTransform(obj->transform(), numbers, count, why);
  }
  Component* c = component_.get();
  // Checked before get_ and set_ are called, since they act on this component.
  if (!c || c->IsDestroyed()) return true;
  Json v;
  if (value) {
    v = *value;
  } else if (count == 1) {
    v = numbers[0];
  } else {
    v = Json::array();
    for (int i = 0; i < count; ++i) v.push_back(numbers[i]);
  }
  try {
    if (channel_ >= 0) {
      // A channel write reads the whole array, replaces one entry and sets it back, so the others
      // keep their current values: channel 1 with 5 turns [1, 2, 3] into [1, 5, 3].
      Json whole = get_();
      if (!whole.is_array() || static_cast<int>(whole.size()) <= channel_) {
        why = "field \"" + track_->field + "\" has no such channel";
        return false;
      }
      whole[channel_] = v;
      set_(whole);
    } else {
      set_(v);
    }
  } catch (const std::exception& e) {
    why = "field \"" + track_->field + "\" refused " + v.dump() + " (" + e.what() + ")";
    return false;
  }
  return true;
}

bool TrackBinding::WriteTransform(Transform& tf, const float* v, int n, std::string& why) {
  if (prop_ == Prop::Rotation) {
    if (n != 1) {
      why = "localRotation takes one number (degrees)";
      return false;
    }
    tf.SetLocalRotation(v[0]);
    return true;
  }
  // Edits a copy of the current vector, so axes the track does not name survive: [4, 5] on (1, 2,
  // 9) gives (4, 5, 9). The transform is not touched if a check below fails.
  Vec3 cur = prop_ == Prop::Position ? tf.localPosition() : tf.localScale();
  float* p[3] = {&cur.x, &cur.y, &cur.z};
  if (channel_ >= 0) {
    if (n != 1) {
      why = "\"" + track_->field + "\" takes one number";
      return false;
    }
    *p[channel_] = v[0];
  } else {
    if (n != 2 && n != 3) {
      why = "\"" + track_->field + "\" takes [x, y] or [x, y, z]";
      return false;
    }
    for (int i = 0; i < n; ++i) *p[i] = v[i];
  }
  if (prop_ == Prop::Position)
    tf.SetLocalPosition(cur);
  else
    tf.SetLocalScale(cur);
  return true;
}

}  // namespace engine
