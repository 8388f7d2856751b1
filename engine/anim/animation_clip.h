#pragma once
#include <string>
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

// How a track moves between its keys.
enum class TrackInterp { Step, Linear };

// One animated property: a field of a component (or of the transform) on the
// animator's object or on a descendant given by a relative path.
struct ClipTrack {
  std::string path;       // relative to the animator's object; "" is the object itself
  std::string component;  // registered component type name, or "Transform"
  std::string field;      // field name, optionally with a channel: "localPosition.y", "color.a"
  TrackInterp interp = TrackInterp::Step;

  // Key times in seconds, ascending, within [0, length].
  std::vector<float> times;
  // Linear tracks: `dims` numbers per key (1 for a float, 2..4 for vectors and colours).
  int dims = 0;
  std::vector<float> numbers;
  // Step tracks: any JSON value per key (sprite names, bools, ints, numbers).
  std::vector<Json> values;

  size_t keyCount() const { return times.size(); }
  // Index of the key in force at clip time t: the last key at or before t (the first before it).
  size_t KeyAt(float t) const;
  // Linear tracks: writes `dims` numbers interpolated at t into out.
  void SampleNumbers(float t, float* out) const;
  // The value of key i as JSON (a number, an array of numbers, or the stepped value).
  Json KeyValue(size_t i) const;
};

// A clip: a length, a loop flag and the tracks it drives.
//
// File (assets/anims/NAME.json):
//   {"length": 0.5, "loop": true,
//    "tracks": [
//      {"component": "SpriteRenderer", "field": "sprite", "keys": [[0, "walk_0"], [0.25, "walk_1"]]},
//      {"path": "Body", "component": "Transform", "field": "localPosition.y",
//       "keys": [[0, 0], [0.25, 0.08], [0.5, 0]]},
//      {"component": "Glow", "field": "strength", "interp": "step", "keys": [[0, 1], [0.3, 0]]}]}
// Keys are [time, value]. Tracks whose values are all numbers (or equal-length
// arrays of numbers) interpolate linearly unless "interp": "step" is given;
// anything else (strings, bools) steps. Transform fields: localPosition,
// localRotation, localScale, with channels .x .y .z; component fields take
// channels .x .y .z .w or .r .g .b .a on array-valued fields.
struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<ClipTrack> tracks;

  // Clip time for a state that has run `elapsed` seconds: wraps when looping,
  // otherwise holds at the last frame.
  float ClipTime(double elapsed) const;

  // Throws std::invalid_argument describing the first fault.
  static AnimationClip FromJson(const Json& j, std::string name);
};

// Splits "localPosition.y" into ("localPosition", 1); no channel gives -1.
// Unknown channel letters give -2.
int SplitChannel(const std::string& field, std::string& base);

}  // namespace engine
