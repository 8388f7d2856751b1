/*
 * Turns a clip's JSON into a checked AnimationClip and looks up its values during playback.
 * ClipTime maps elapsed seconds to a time in the clip, KeyAt finds the key in force there, and
 * SampleNumbers or KeyValue gives the value. FromJson throws on the first fault, so each track it
 * returns has at least one key, in time order and inside the clip. Linear tracks keep their keys
 * flattened in numbers, dims floats per key; step tracks keep them as JSON in values.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

bool IsNumberArray(const Json& v) {
  if (!v.is_array() || v.empty() || v.size() > 4) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

// Numeric width of a key value: 1 for a number, n for [n numbers], 0 otherwise.
int NumericDims(const Json& v) {
  if (v.is_number()) return 1;
  if (IsNumberArray(v)) return static_cast<int>(v.size());
  return 0;
}

std::invalid_argument Bad(const std::string& where, const std::string& what) {
  return std::invalid_argument(where + ": " + what);
}

}  // namespace

// Splits at the last dot: "a.b.y" gives base "a.b" and channel 1. Returns -1 when there is no dot
// and -2 for an unknown suffix; base is set in every case.
int SplitChannel(const std::string& field, std::string& base) {
  size_t dot = field.rfind('.');
  if (dot == std::string::npos) {
    base = field;
    return -1;
  }
  base = field.substr(0, dot);
  std::string ch = field.substr(dot + 1);
  if (ch == "x" || ch == "r") return 0;
  if (ch == "y" || ch == "g") return 1;
  if (ch == "z" || ch == "b") return 2;
  if (ch == "w" || ch == "a") return 3;
  return -2;
}

// A time before the first key gives 0. Of keys at the same time the last wins: with times 0, 1, 1,
// 2 and t = 1 the result is 2, so a doubled key makes a jump.
size_t ClipTrack::KeyAt(float t) const {
  // upper_bound finds the first key after t; the one before it is in force.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// For linear tracks only; out must have room for dims floats. Keys 10 at 1 s and 20 at 3 s,
// sampled at 1.5 s, give u = 0.25 and 12.5.
void ClipTrack::SampleNumbers(float t, float* out) const {
  size_t n = times.size();
  size_t i = KeyAt(t);
  const float* a = &numbers[i * dims];
  // Holds the end values outside the keys, and copies a key exactly when t falls on it.
  if (i + 1 >= n || t <= times[i]) {
    std::copy(a, a + dims, out);
    return;
  }
  const float* b = &numbers[(i + 1) * dims];
  float span = times[i + 1] - times[i];
  float u = span > 0 ? (t - times[i]) / span : 1.0f;
  for (int d = 0; d < dims; ++d) out[d] = a[d] + (b[d] - a[d]) * u;
}

// A linear key is rebuilt from its slice of numbers: with dims 2, key 1 is numbers 2 and 3. With
// dims 1 it comes back as a plain number, even if it was written as [5].
Json ClipTrack::KeyValue(size_t i) const {
  if (interp == TrackInterp::Step && !values.empty()) return values[i];
  if (dims == 1) return numbers[i];
  Json arr = Json::array();
  for (int d = 0; d < dims; ++d) arr.push_back(numbers[i * dims + d]);
  return arr;
}

// For length 2 and elapsed 5, a looping clip gives 1 and any other stays at 2; at exactly 2 the
// loop is back at 0. fmod works in double to keep precision after long play.
float AnimationClip::ClipTime(double elapsed) const {
  if (elapsed <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
  return elapsed >= length ? length : static_cast<float>(elapsed);
}

AnimationClip AnimationClip::FromJson(const Json& j, std::string name) {
  AnimationClip clip;
  clip.name = std::move(name);
  if (!j.is_object()) throw Bad("clip", "expected {\"length\", \"loop\", \"tracks\"}");
  for (auto& [k, v] : j.items())
    if (k != "length" && k != "loop" && k != "tracks" && k != "comment") throw Bad("clip", "unknown key \"" + k + "\"");
  if (!j.contains("length") || !j["length"].is_number()) throw Bad("clip", "\"length\" (seconds) is required");
  clip.length = j["length"].get<float>();
  // Written as a negation so that NaN is refused too; ClipTime divides by this length.
  if (!(clip.length > 0) || !std::isfinite(clip.length)) throw Bad("clip", "\"length\" must be above 0");
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) throw Bad("clip", "\"loop\" must be true or false");
    clip.loop = j["loop"].get<bool>();
  }
  if (!j.contains("tracks")) return clip;
  if (!j["tracks"].is_array()) throw Bad("clip", "\"tracks\" must be a list");

  for (size_t ti = 0; ti < j["tracks"].size(); ++ti) {
    const Json& tj = j["tracks"][ti];
    std::string where = "track " + std::to_string(ti);
    if (!tj.is_object()) throw Bad(where, "expected an object");
    for (auto& [k, v] : tj.items())
      if (k != "path" && k != "component" && k != "field" && k != "interp" && k != "keys" && k != "comment")
        throw Bad(where, "unknown key \"" + k + "\"");
    ClipTrack t;
    // A missing optional key gives an empty string, but a wrong type throws even then. where is
    // captured by reference, so later calls report the longer name with the field.
    auto str = [&](const char* key, bool required) {
      if (!tj.contains(key)) {
        if (required) throw Bad(where, std::string("\"") + key + "\" is required");
        return std::string();
      }
      if (!tj[key].is_string()) throw Bad(where, std::string("\"") + key + "\" must be a string");
      return tj[key].get<std::string>();
    };
    t.path = str("path", false);
    t.component = str("component", true);
    t.field = str("field", true);
    where += " (" + t.component + "." + t.field + ")";
    std::string base;
    // Only checks the suffix; the track keeps the whole field name.
    if (SplitChannel(t.field, base) == -2 || base.empty()) throw Bad(where, "unknown field channel");

    if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
      throw Bad(where, "\"keys\" must be a non-empty list of [time, value]");
    const Json& keys = tj["keys"];
    // Common width of the keys: -1 before the first, 0 once a key is not numeric or differs in
    // width, and then 0 for good. Widths 3, 3, 1 end as 0.
    int dims = -1;
    for (size_t ki = 0; ki < keys.size(); ++ki) {
      const Json& k = keys[ki];
      std::string kw = where + " key " + std::to_string(ki);
      if (!k.is_array() || k.size() != 2 || !k[0].is_number()) throw Bad(kw, "expected [time, value]");
      float time = k[0].get<float>();
      if (time < 0 || time > clip.length) throw Bad(kw, "time outside the clip");
      // Equal times pass, which allows a jump between two keys.
      if (!t.times.empty() && time < t.times.back()) throw Bad(kw, "keys must be in time order");
      int d = NumericDims(k[1]);
      if (dims == -1)
        dims = d;
      else if (d != dims)
        dims = 0;  // mixed shapes cannot be interpolated
      t.times.push_back(time);
      t.values.push_back(k[1]);
    }
    std::string interp = str("interp", false);
    if (interp.empty()) interp = dims > 0 ? "linear" : "step";
    if (interp == "linear") {
      if (dims <= 0) throw Bad(where, "linear keys must all be numbers or number lists of one length");
      t.interp = TrackInterp::Linear;
      t.dims = dims;
      // Flattens the keys in order: [1, 2] and [3, 4] become 1, 2, 3, 4.
      for (const Json& v : t.values) {
        if (v.is_number())
          t.numbers.push_back(v.get<float>());
        else
          for (const Json& e : v) t.numbers.push_back(e.get<float>());
      }
      t.values.clear();
    } else if (interp != "step") {
      throw Bad(where, "\"interp\" must be \"step\" or \"linear\"");
    }
    clip.tracks.push_back(std::move(t));
  }
  return clip;
}

}  // namespace engine
