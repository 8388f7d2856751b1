/*
 * Maps progress to eased progress, either by a named formula or by a curve through keys, and reads
 * and writes both as JSON. Names are folded by Normalise before they are compared, so parsing is
 * lenient while writing uses one spelling. Curves keep their keys sorted by time, which Evaluate
 * needs for its binary search; the JSON reader sorts before it fills in missing slopes, because a
 * slope depends on the neighbouring keys.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// Four parabolas of equal steepness, each lower bounce centred on its own dip. Because n1 is d1
// squared, neighbouring pieces meet at height 1: at t = 1 / d1 the first gives 1, and the second
// gives 0.25 + 0.75.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

std::string Normalise(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (ch == '-' || ch == '_' || ch == ' ') continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  return out;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Clamping also makes the exact comparisons with 0 and 1 below catch out-of-range input.
  t = Clamp01(t);
  // c1 sets how far the Back eases overshoot, and c3 = c1 + 1 makes InBack land on 1. InBack at
  // 0.5 gives about -0.088, a short move backwards first.
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut eases join two halves at t = 0.5, where both formulas give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    // The power alone would give about 0.001 at t = 0, so the end is set by hand; OutExpo does the
    // same at 1.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      if (t == 0 || t == 1) return t;
      return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half runs a whole bounce at double speed and half height: t = 0.25 uses OutBounce(0.5),
    // about 0.766, and returns about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached when the value matches no enumerator; it then acts as Linear.
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
// One case per entry of ENGINE_EASES, so a new ease gets its name and parsing from the list, but
// its formula needs its own case in EaseValue.
#define ENGINE_EASE_NAME(name) \
  case Ease::name:             \
    return #name;
    ENGINE_EASES(ENGINE_EASE_NAME)
#undef ENGINE_EASE_NAME
  }
  return "Linear";
}

std::optional<Ease> ParseEase(std::string_view name) {
  std::string key = Normalise(name);
  // Stripped only when something follows, so "ease" alone names nothing.
  if (key.size() > 4 && key.compare(0, 4, "ease") == 0) key.erase(0, 4);
#define ENGINE_EASE_PARSE(name) \
  if (key == Normalise(#name)) return Ease::name;
  ENGINE_EASES(ENGINE_EASE_PARSE)
#undef ENGINE_EASE_PARSE
  return std::nullopt;
}

void to_json(Json& j, const Ease& e) { j = EaseName(e); }

void from_json(const Json& j, Ease& e) {
  if (!j.is_string()) throw std::invalid_argument("expected an ease name such as \"OutBack\"");
  auto parsed = ParseEase(j.get<std::string>());
  // Thrown before e is assigned, so a failed read leaves the old ease.
  if (!parsed) throw std::invalid_argument("unknown ease \"" + j.get<std::string>() + "\"");
  e = *parsed;
}

// ---- curves

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation mode) : keys_(std::move(keys)), mode_(mode) {
  // Stable, so keys that share a time keep their given order. Two inner keys at 0.5 with values 0
  // and 1 make a jump: the curve arrives at 0, and Evaluate(0.5) already gives 1.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}, Interpolation::Linear); }

AnimationCurve AnimationCurve::EaseInOut() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

namespace {
// Slope from the previous to the next key; an end key uses itself in place of the missing
// neighbour. For (0, 0), (0.6, 1.1), (1, 1) the slopes are about 1.83, 1 and -0.25. Neighbours at
// the same time give 0, not a division by zero.
float AutoSlope(const std::vector<Keyframe>& k, size_t i) {
  if (k.size() < 2) return 0;
  size_t a = i == 0 ? 0 : i - 1;
  size_t b = i + 1 < k.size() ? i + 1 : i;
  float dt = k[b].time - k[a].time;
  return dt > 0 ? (k[b].value - k[a].value) / dt : 0;
}
}  // namespace

void AnimationCurve::AutoTangents() {
  for (size_t i = 0; i < keys_.size(); ++i) keys_[i].inTangent = keys_[i].outTangent = AutoSlope(keys_, i);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return t;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // For t strictly between the first and last times, a later key exists and has one before it, so
  // it - 1 is valid.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  float s = (t - k0.time) / dt;
  if (mode_ == Interpolation::Linear) return k0.value + (k1.value - k0.value) * s;
  float s2 = s * s, s3 = s2 * s;
  // Hermite weights for the two values and two slopes. Slopes are per unit of time while s runs 0
  // to 1 within the segment, hence the factor dt. EaseInOut at 0.25 has flat slopes, leaving h01 =
  // 0.15625.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void to_json(Json& j, const AnimationCurve& c) {
  Json keys = Json::array();
  // Both slopes are written for each key, so reading the curve back does not recompute them.
  for (const Keyframe& k : c.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  j = Json{{"mode", c.interpolation() == AnimationCurve::Interpolation::Linear ? "linear" : "smooth"},
           {"keys", std::move(keys)}};
}

void from_json(const Json& j, AnimationCurve& c) {
  // A bare array is itself the key list and takes the smooth mode. Everything is built in locals
  // and c is assigned last, so a throw leaves c as it was.
  const Json* keysJson = &j;
  AnimationCurve::Interpolation mode = AnimationCurve::Interpolation::Smooth;
  if (j.is_object()) {
    if (j.contains("mode")) {
      std::string m = Normalise(j.at("mode").get<std::string>());
      if (m == "linear")
        mode = AnimationCurve::Interpolation::Linear;
      else if (m != "smooth")
        throw std::invalid_argument("curve mode must be \"smooth\" or \"linear\"");
    }
    if (!j.contains("keys")) throw std::invalid_argument("curve needs \"keys\"");
    keysJson = &j.at("keys");
  }
  if (!keysJson->is_array() || keysJson->empty()) throw std::invalid_argument("curve needs a list of keys");

  // The flag has to travel with its key through the sort below.
  struct Parsed {
    Keyframe key;
    bool hasTangents;
  };
  std::vector<Parsed> parsed;
  for (const Json& k : *keysJson) {
    Parsed p{{}, false};
    if (k.is_array()) {
      if (k.size() != 2 && k.size() != 4) throw std::invalid_argument("a curve key is [time, value] or [time, value, in, out]");
      p.key.time = k[0].get<float>();
      p.key.value = k[1].get<float>();
      if (k.size() == 4) {
        p.key.inTangent = k[2].get<float>();
        p.key.outTangent = k[3].get<float>();
        p.hasTangents = true;
      }
    } else if (k.is_object()) {
      p.key.time = k.at("time").get<float>();
      p.key.value = k.at("value").get<float>();
      // Giving one of the two slopes counts as having tangents; the other becomes 0, not
      // automatic.
      if (k.contains("in") || k.contains("out")) {
        p.key.inTangent = k.value("in", 0.f);
        p.key.outTangent = k.value("out", 0.f);
        p.hasTangents = true;
      }
    } else {
      throw std::invalid_argument("a curve key is [time, value] or an object");
    }
    // A NaN time would also break the ordering that the sort relies on.
    if (!std::isfinite(p.key.time) || !std::isfinite(p.key.value) || !std::isfinite(p.key.inTangent) ||
        !std::isfinite(p.key.outTangent))
      throw std::invalid_argument("curve keys must be finite numbers");
    parsed.push_back(p);
  }
  std::stable_sort(parsed.begin(), parsed.end(), [](const Parsed& a, const Parsed& b) { return a.key.time < b.key.time; });
  std::vector<Keyframe> keys;
  for (const Parsed& p : parsed) keys.push_back(p.key);
  // AutoSlope reads only times and values, so slopes already filled in do not affect later ones.
  for (size_t i = 0; i < keys.size(); ++i)
    if (!parsed[i].hasTangents) keys[i].inTangent = keys[i].outTangent = AutoSlope(keys, i);
  c = AnimationCurve(std::move(keys), mode);
}

}  // namespace engine
