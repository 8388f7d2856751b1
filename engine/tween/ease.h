#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

// The standard easing curves: progress 0..1 in, eased progress out (0 at 0,
// 1 at 1; Back and Elastic overshoot in between).
#define ENGINE_EASES(X)                                         \
  X(Linear)                                                     \
  X(InSine) X(OutSine) X(InOutSine)                             \
  X(InQuad) X(OutQuad) X(InOutQuad)                             \
  X(InCubic) X(OutCubic) X(InOutCubic)                          \
  X(InQuart) X(OutQuart) X(InOutQuart)                          \
  X(InQuint) X(OutQuint) X(InOutQuint)                          \
  X(InExpo) X(OutExpo) X(InOutExpo)                             \
  X(InCirc) X(OutCirc) X(InOutCirc)                             \
  X(InBack) X(OutBack) X(InOutBack)                             \
  X(InElastic) X(OutElastic) X(InOutElastic)                    \
  X(InBounce) X(OutBounce) X(InOutBounce)

enum class Ease {
#define ENGINE_EASE_ENUM(name) name,
  ENGINE_EASES(ENGINE_EASE_ENUM)
#undef ENGINE_EASE_ENUM
};

// Eased progress for t (clamped to 0..1).
float EaseValue(Ease ease, float t);

// "OutBack"; the canonical name used when writing scene data.
const char* EaseName(Ease ease);
// Accepts any capitalisation and ignores '-', '_' and spaces: "OutBack",
// "outBack", "out-back" and "out_back" all name Ease::OutBack. An optional
// "Ease" prefix is allowed too ("EaseOutBack").
std::optional<Ease> ParseEase(std::string_view name);

// Scene data writes an ease by name; an unknown name is a data fault.
void to_json(Json& j, const Ease& e);
void from_json(const Json& j, Ease& e);

// A designer-drawn curve, time 0..1 to value, usable in place of an ease.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  enum class Interpolation {
    Smooth,  // cubic Hermite through the keys using their tangents
    Linear,  // straight lines between keys (tangents ignored)
  };

  AnimationCurve() = default;
  // Keys are sorted by time; their tangents are used as given.
  explicit AnimationCurve(std::vector<Keyframe> keys, Interpolation mode = Interpolation::Smooth);
  // (0,0) to (1,1) in a straight line.
  static AnimationCurve Linear();
  // (0,0) to (1,1) with flat ends.
  static AnimationCurve EaseInOut();

  // The value at `t`. Before the first key the first value, after the last key
  // the last value. A curve without keys is the identity, so an unset curve
  // behaves like a linear ease.
  float Evaluate(float t) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  Interpolation interpolation() const { return mode_; }
  bool empty() const { return keys_.empty(); }
  // Sets every key's tangents to the slope between its neighbours (one-sided
  // at the ends), which is what keys without tangents in scene data get.
  void AutoTangents();

 private:
  std::vector<Keyframe> keys_;
  Interpolation mode_ = Interpolation::Smooth;
};

// JSON form, for scene data:
//   [[0, 0], [0.6, 1.1], [1, 1]]                      smooth, tangents automatic
//   {"mode": "linear", "keys": [[0, 0], [1, 1]]}
//   {"mode": "smooth", "keys": [[0, 0, 0, 2], {"time": 1, "value": 1, "in": 0, "out": 0}]}
// A key is [time, value], [time, value, inTangent, outTangent] or an object
// with "time", "value" and optional "in" / "out". When any key of a smooth
// curve lacks tangents, the missing ones are computed from the neighbours.
// Written back as {"mode", "keys": [[t, v, in, out], ...]}.
void to_json(Json& j, const AnimationCurve& c);
void from_json(const Json& j, AnimationCurve& c);

}  // namespace engine
