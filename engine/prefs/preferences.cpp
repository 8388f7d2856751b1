/*
 * Loads a JSON object into a typed map at construction, answers the getters from that map and
 * writes all of it back on Save. The setters go through Put, which raises changed_ only when a
 * value or its type differs; DeleteKey raises it when the key was there. Save lowers it only after
 * a successful write, so a failed save can be tried again. The kind of JSON number decides the
 * type on loading, so floats must be written in a form that reads back as floats.
 */
#include "engine/prefs/preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// 4 MiB. LoadFile does not parse a larger file but treats it like a damaged one.
constexpr std::size_t kMaxPrefsFile = 4u << 20;

// The double to write for a float: the shortest decimal that reads back as the
// same float (0.85, not 0.8500000238418579), so the file stays readable. JSON
// floats are written with a fraction or exponent, so 1.0 stays a float.
double FloatForJson(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec == std::errc()) {
    double d = 0;
    auto back = std::from_chars(buf, end, d);
    // Narrowing has to give f back, or the value would drift over a save and a load. The fallback
    // below is exact too, only longer in the file.
    if (back.ec == std::errc() && static_cast<float>(d) == f) return d;
  }
  return static_cast<double>(f);
}
}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { LoadFile(); }

void Preferences::LoadFile() {
  std::string text, why;
  nlohmann::json doc;
  switch (ReadWholeFile(file_, text, kMaxPrefsFile, &why)) {
    // A missing file is a normal start: the store stays empty and nothing is logged.
    case ReadFileStatus::Missing: return;
    case ReadFileStatus::Error:
      LogWarning("preferences not read: " + why);
      return;
    // A discarded document takes the same path as a syntax error, so the file is moved aside
    // below.
    case ReadFileStatus::TooLarge: doc = nlohmann::json(nlohmann::json::value_t::discarded); break;
    case ReadFileStatus::Ok: doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false); break;
  }
  if (doc.is_discarded() || !doc.is_object()) {
    std::filesystem::path bad = file_;
    bad += ".bad";
    std::string moveWhy;
    auto kept = RenameToUnusedName(file_, bad, &moveWhy);
    if (kept) {
      LogWarning("preferences file " + file_.filename().string() + " is damaged; kept as " +
                 kept->filename().string() + ", starting with defaults");
    } else {
      LogWarning("preferences file " + file_.filename().string() + " is damaged and could not be moved aside (" +
                 moveWhy + "); starting with defaults");
    }
    return;
  }
  for (const auto& [key, v] : doc.items()) {
    // Non-negative integers are parsed as unsigned, and one beyond the int64 range would come out
    // wrong if read as signed, hence the separate test. 3000000000 is above the int maximum of
    // 2147483647, fits no later branch either and is skipped with a warning.
    const bool intFits = v.is_number_unsigned()
                             ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                             : v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                   v.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (intFits) {
      values_[key] = static_cast<int>(v.get<std::int64_t>());
    } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
               std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
      // The range test comes before this cast: 1e300 is finite as a double but has no finite
      // float.
      values_[key] = static_cast<float>(v.get<double>());
    } else if (v.is_string()) {
      values_[key] = v.get<std::string>();
    } else {
      LogWarning("preference " + key + " has an unsupported value; ignored");
    }
  }
}

void Preferences::Put(const std::string& key, Value value) {
  auto it = values_.find(key);
  // Variants compare the held type first, so replacing int 1 with float 1.0 counts as a change.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  changed_ = true;
}

void Preferences::SetInt(const std::string& key, int value) { Put(key, value); }

int Preferences::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

void Preferences::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    LogWarning("preference " + key + ": non-finite float not stored");
    return;
  }
  Put(key, value);
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Types are not converted: a key that holds int 3 gives the fallback here, not 3.0.
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

void Preferences::SetString(const std::string& key, std::string value) { Put(key, std::move(value)); }

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key)) changed_ = true;
}

bool Preferences::Save() {
  if (!changed_) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) {
      doc[key] = *i;
    } else if (const float* f = std::get_if<float>(&v)) {
      doc[key] = FloatForJson(*f);
    } else {
      doc[key] = std::get<std::string>(v);
    }
  }
  std::string text;
  try {
    // dump throws on a string that is not valid UTF-8. The file has not been touched by then, and
    // changed_ stays set.
    text = doc.dump(2);
  } catch (const nlohmann::json::exception& e) {
    LogWarning(std::string("preferences not saved: ") + e.what());
    return false;
  }
  text.push_back('\n');
  std::error_code ec;
  // ec is not examined: if the folder is still missing, the write below fails and logs the reason.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  if (!WriteFileAtomic(file_, text, &why)) {
    LogWarning("preferences not saved: " + why);
    return false;
  }
  changed_ = false;
  return true;
}

}  // namespace engine
