#pragma once
// Records of the game's files (the save record, the catalogue entries, text
// records set in scene data) describe their fields once:
//
//   struct Vector2Data {
//     float x = 0, y = 0;
//     template <class R, class V> static void Fields(R& r, V& v) { v("x", r.x); v("y", r.y); }
//   };
//
// `R` is the record, const when it is written; `v(name, field)` names an
// optional field, `v.Required(name, field)` one that must be there. That one
// description drives reading (strict: a value of the wrong type is a fault,
// never a guess), writing (fields in the order described, maps in their own
// order) and the driver's state dump.
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/records/ordered_map.h"

namespace records {

using Json = nlohmann::ordered_json;
using Problem = std::optional<std::string>;  // set when a value cannot be taken

// ---- strict single values ----------------------------------------------------

template <class J>
std::string Got(const J& j) {
  if (j.is_number_float()) return "got non-integer number";
  return std::string("got ") + j.type_name();
}

template <class J>
Problem ReadValue(const J& j, int32_t& out) {
  if (!j.is_number_integer()) return "expected integer, " + Got(j);
  if (j.is_number_unsigned()) {
    auto v = j.template get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return "integer out of 32-bit range";
    out = static_cast<int32_t>(v);
    return std::nullopt;
  }
  auto v = j.template get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return "integer out of 32-bit range";
  out = static_cast<int32_t>(v);
  return std::nullopt;
}

template <class J>
Problem ReadValue(const J& j, float& out) {
  if (!j.is_number()) return std::string("expected number, got ") + j.type_name();
  double d = j.template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return "number out of 32-bit float range";
  out = static_cast<float>(d);
  return std::nullopt;
}

template <class J>
Problem ReadValue(const J& j, bool& out) {
  if (!j.is_boolean()) return "expected boolean, " + Got(j);
  out = j.template get<bool>();
  return std::nullopt;
}

template <class J>
Problem ReadValue(const J& j, std::string& out) {
  if (!j.is_string()) return "expected string, " + Got(j);
  out = j.template get<std::string>();
  return std::nullopt;
}

inline Json WriteValue(int32_t v) { return Json(v); }
inline Json WriteValue(bool v) { return Json(v); }
inline Json WriteValue(const std::string& v) { return Json(v); }
// The shortest decimal that reads back as the same float, so a file shows 0.1
// rather than 0.10000000149011612.
inline Json WriteValue(float f) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size() - 1, f);
  *res.ptr = '\0';
  return Json(std::strtod(buf.data(), nullptr));
}

// ---- where a fault lies ------------------------------------------------------

struct Step {
  enum class Kind { Field, Index, Key };
  Kind kind;
  std::string name;  // Field, Key
  std::size_t index = 0;
};

struct Fault {
  std::vector<Step> path;
  std::string problem;
};

// "plants[1].tree[0].growStep", "upgradeData[\"Ceil_M\"]"; empty for the top.
std::string DottedPath(const std::vector<Step>& path);
// "field \"TH\": field \"name\"", "entry 2": for messages about data files.
std::string SpokenPath(const std::vector<Step>& path);
// SpokenPath + ": " + problem, or the problem alone at the top.
std::string Describe(const Fault& fault);

struct ReadOptions {
  bool unknownFieldsAreFaults = false;  // data files written by hand: a typo must show
  bool nullIsAbsent = false;            // scene data writes null for "not set"
  // Longest list or map taken; a longer one is a fault found before any of
  // its entries is read. 0: no bound.
  std::size_t maxEntries = 0;
};

template <class T>
struct IsOrderedMap : std::false_type {};
template <class V>
struct IsOrderedMap<OrderedMap<V>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class V>
struct IsVector<std::vector<V>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};

struct ProbeVisitor {
  template <class T>
  void operator()(const char*, T&) {}
  template <class T>
  void Required(const char*, T&) {}
  void Known(const char*) {}
};
template <class T>
concept Described = requires(T& t, ProbeVisitor& v) { T::Fields(t, v); };

// ---- reading -----------------------------------------------------------------

template <class J>
class Reader {
 public:
  Reader(ReadOptions options, std::vector<Fault>& faults) : options_(options), faults_(faults) {}

  // Reads `j` into `out`; on a fault `out` keeps its value and the fault is recorded.
  template <class T>
  void Read(const J& j, T& out);

  void Fail(std::string problem) { faults_.push_back(Fault{path_, std::move(problem)}); }
  // Whether a list or map of `size` entries may be read; a fault when not.
  bool WithinLength(std::size_t size) {
    if (options_.maxEntries == 0 || size <= options_.maxEntries) return true;
    Fail(std::to_string(size) + " entries; no more than " + std::to_string(options_.maxEntries) + " are taken");
    return false;
  }
  std::vector<Step>& path() { return path_; }
  const ReadOptions& options() const { return options_; }
  std::size_t faultCount() const { return faults_.size(); }

 private:
  ReadOptions options_;
  std::vector<Fault>& faults_;
  std::vector<Step> path_;
};

// The visitor a record's Fields sees while it is read from one JSON object.
template <class J>
class ObjectReader {
 public:
  ObjectReader(Reader<J>& reader, const J& object) : reader_(reader), object_(object) {}

  template <class T>
  void operator()(const char* key, T& out) {
    Take(key, out, false);
  }
  template <class T>
  void Required(const char* key, T& out) {
    Take(key, out, true);
  }
  // A field the caller reads by hand, so it is not reported as unknown.
  void Known(const char* key) { seen_.insert(key); }
  // A fault of one field found by the caller's own checks.
  void Fail(const char* key, std::string problem) {
    reader_.path().push_back(Step{Step::Kind::Field, key});
    reader_.Fail(std::move(problem));
    reader_.path().pop_back();
  }
  bool Has(const char* key) const { return Present(object_.find(key)); }

  // Reports the fields no description asked for, when the options say so.
  void Finish() {
    if (!reader_.options().unknownFieldsAreFaults) return;
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (!seen_.count(it.key())) Fail(it.key().c_str(), "unknown field");
  }

 private:
  bool Present(typename J::const_iterator it) const {
    return it != object_.end() && !(reader_.options().nullIsAbsent && it->is_null());
  }
  template <class T>
  void Take(const char* key, T& out, bool required) {
    seen_.insert(key);
    auto it = object_.find(key);
    if (!Present(it)) {
      if (required) Fail(key, "missing");
      return;
    }
    reader_.path().push_back(Step{Step::Kind::Field, key});
    if constexpr (IsOptional<T>::value) {
      typename T::value_type value{};
      const std::size_t before = reader_.faultCount();
      reader_.Read(*it, value);
      if (reader_.faultCount() == before) out = std::move(value);
    } else {
      reader_.Read(*it, out);
    }
    reader_.path().pop_back();
  }

  Reader<J>& reader_;
  const J& object_;
  std::set<std::string, std::less<>> seen_;
};

template <class J>
template <class T>
void Reader<J>::Read(const J& j, T& out) {
  const std::size_t before = faults_.size();
  if constexpr (Described<T>) {
    if (!j.is_object()) return Fail("expected object, " + Got(j));
    T value = out;
    ObjectReader<J> fields(*this, j);
    T::Fields(value, fields);
    fields.Finish();
    if (faults_.size() == before) out = std::move(value);
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return Fail("expected array, " + Got(j));
    if (!WithinLength(j.size())) return;
    T result;
    result.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type value{};
      path_.push_back(Step{Step::Kind::Index, {}, i});
      Read(j[i], value);
      path_.pop_back();
      result.push_back(std::move(value));
    }
    if (faults_.size() == before) out = std::move(result);
  } else if constexpr (IsOrderedMap<T>::value) {
    if (!j.is_object()) return Fail("expected object, " + Got(j));
    if (!WithinLength(j.size())) return;
    T result;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type value{};
      path_.push_back(Step{Step::Kind::Key, it.key()});
      Read(it.value(), value);
      path_.pop_back();
      result.set(it.key(), std::move(value));
    }
    if (faults_.size() == before) out = std::move(result);
  } else {
    if (Problem p = ReadValue(j, out)) Fail(*p);
  }
}

// Reads a whole record; the faults say what was wrong, `out` is set only without any.
template <class J, class T>
std::vector<Fault> ReadRecord(const J& j, T& out, ReadOptions options = {}) {
  std::vector<Fault> faults;
  Reader<J> reader(options, faults);
  reader.Read(j, out);
  return faults;
}

// For records set on objects in scene data: throws std::invalid_argument
// naming the first fault, which the scene loader reports with the object.
template <class J, class T>
void ReadOrThrow(const J& j, T& out, ReadOptions options = {}) {
  std::vector<Fault> faults = ReadRecord(j, out, options);
  if (!faults.empty()) throw std::invalid_argument(Describe(faults.front()));
}

// ---- writing -----------------------------------------------------------------

template <class T>
Json Write(const T& value);

class ObjectWriter {
 public:
  explicit ObjectWriter(Json& object) : object_(object) {}
  template <class T>
  void operator()(const char* key, const T& value) {
    if constexpr (IsOptional<T>::value) {
      // Absent here means absent in the file.
      if (value) object_[key] = Write(*value);
    } else {
      object_[key] = Write(value);
    }
  }
  template <class T>
  void Required(const char* key, const T& value) {
    (*this)(key, value);
  }
  void Known(const char*) {}

 private:
  Json& object_;
};

template <class T>
Json Write(const T& value) {
  if constexpr (Described<T>) {
    Json j = Json::object();
    ObjectWriter fields(j);
    T::Fields(value, fields);
    return j;
  } else if constexpr (IsVector<T>::value) {
    Json j = Json::array();
    for (const auto& e : value) {
      if constexpr (std::is_same_v<typename T::value_type, bool>)
        j.push_back(Json(static_cast<bool>(e)));  // a bit of a packed list, not a bool
      else
        j.push_back(Write(e));
    }
    return j;
  } else if constexpr (IsOrderedMap<T>::value) {
    Json j = Json::object();
    for (const auto& [key, v] : value) j[key] = Write(v);
    return j;
  } else {
    return WriteValue(value);
  }
}

}  // namespace records
