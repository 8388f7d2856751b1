#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/save/save_result.h"

namespace engine {

struct DecodedSaveFile;

// How the serializer is set up. The password comes from the caller (the game
// passes its build setting); the store never logs it nor writes it anywhere.
struct SaveSettings {
  std::string password;
  std::string folder;    // file names are relative to this folder
  std::string keyLabel;  // names the program's save files in the key derivation (see DeriveKeys)
};

// Which copy of a save file to read: the current one, or the backup
// "<file>.bak" holding the last good file before the latest save.
enum class SaveCopy { Current, Backup };

// Encrypted key-value save files: each file holds one JSON object whose keys
// map to JSON values (layout in save_format.h). Reads are all-or-nothing;
// writes are atomic and keep the previous good file as "<file>.bak".
class SaveStore {
 public:
  explicit SaveStore(SaveSettings settings);

  // True when the file is there (readable or not). False for a bad name.
  bool Exists(const std::string& file, SaveCopy copy = SaveCopy::Current) const;

  // Whether the file holds `key`. NotFound when there is no file; a damaged
  // file gives its error, not false.
  SaveResult<bool> HasKey(const std::string& key, const std::string& file, SaveCopy copy = SaveCopy::Current) const;

  // The value under `key`. NotFound when the file or the key is missing.
  SaveResult<nlohmann::ordered_json> Load(const std::string& key, const std::string& file,
                                  SaveCopy copy = SaveCopy::Current) const;

  // Stores `value` under `key`, keeping the file's other keys. The file is
  // created when missing. When the current file reads cleanly it becomes the
  // backup first. When it cannot be read (damage, other password, unknown
  // version) it is moved aside as with MoveAside, with a warning, and the new
  // file starts from this key alone: a damaged file is never overwritten.
  SaveStatus Save(const std::string& key, const nlohmann::ordered_json& value, const std::string& file);

  // Renames the file to "<file>.damaged-<UTC yyyymmdd-hhmmss>", adding "-N"
  // when that name is taken; nothing is ever overwritten. Returns the new
  // plain file name.
  SaveResult<std::string> MoveAside(const std::string& file);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  SaveResult<std::filesystem::path> PathOf(const std::string& file, SaveCopy copy) const;
  SaveResult<DecodedSaveFile> Read(const std::filesystem::path& path) const;

  std::string password_;
  std::string keyLabel_;
  std::filesystem::path folder_;
};

// A plain file name: not empty, not "." or "..", no path separator, no
// control characters, not a temp name ("*.tmp"), at most 200 bytes.
bool IsPlainSaveFileName(std::string_view name);

}  // namespace engine
