#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// Typed key-value preferences kept in one JSON file (e.g. "<pref path>/prefs.json").
//
// Each key holds an int, a float or a string. A getter returns the stored
// value only when the key holds that type; otherwise (missing key, or another
// type) it returns the default. Setting a key with another type replaces the
// value and its type. Floats must be finite: SetFloat of NaN or infinity is
// refused with a warning, since JSON cannot carry them.
//
// The file is read once at construction. A file that is not a JSON object is
// renamed "<file>.bad" (or "<file>.bad-N", never overwriting) with a warning,
// and the store starts empty; entries of other JSON types are skipped with a
// warning. Changes stay in memory until Save.
class Preferences {
 public:
  explicit Preferences(std::filesystem::path file);

  void SetInt(const std::string& key, int value);
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, std::string value);
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);

  // Writes every key to the file atomically (temp file, fsync, rename) when
  // something changed since the file was read or last written; otherwise
  // does nothing. False, with a warning, when it could not be written.
  bool Save();

  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void LoadFile();
  void Put(const std::string& key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool changed_ = false;
};

}  // namespace engine
