#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/save_format.h"
#include "engine/save/save_result.h"

namespace engine {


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

  // Reads and decrypts the whole file, once. A clean read of the current
  // copy is remembered (its keys, salt and what is on disk), so the next Save
  // of that file neither reads nor decrypts it again.
  SaveResult<DecodedSaveFile> Read(const std::string& file, SaveCopy copy = SaveCopy::Current);

  // Stores `value` under `key`, keeping the file's other keys. The file is
  // created when missing. When the current file is known good (read cleanly,
  // or written by this store and unchanged since) it becomes the backup, by a
  // second name rather than a copy of its bytes. When it cannot be read
  // (damage, other password, unknown version) it is moved aside as with
  // MoveAside, with a warning, and the new file starts from this key alone: a
  // damaged file is never overwritten. A missing current file leaves the
  // backup as it is.
  SaveStatus Save(const std::string& key, const nlohmann::ordered_json& value, const std::string& file);

  // Puts the records of `good` (e.g. read from the backup) in place of the
  // current file, under the same salt, so no new key is derived. The new file
  // is written first; only then is the current file, when there is one, kept
  // aside as "<file>.damaged-<date>" and replaced. A kill at any moment leaves
  // either the old current file or the restored one. Returns the name the old
  // file was kept under, or "" when there was none.
  SaveResult<std::string> Restore(const std::string& file, const DecodedSaveFile& good);

  // Puts the whole file `bytes` (a save file made elsewhere, checked by the
  // caller) in place of the current file, as they are: written to a temp file
  // first, the current file, when it is a good save, kept as the backup, then
  // renamed in place. A kill at any moment leaves the old file or the new one.
  SaveStatus ReplaceWithBytes(const std::string& file, std::string_view bytes);

  // Renames the file (or its backup) to "<name>.damaged-<UTC yyyymmdd-hhmmss>",
  // adding "-N" when that name is taken; nothing is ever overwritten. Returns
  // the new plain file name.
  SaveResult<std::string> MoveAside(const std::string& file, SaveCopy copy = SaveCopy::Current);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  // What this store knows of a current file it read or wrote: its content,
  // and the file's identity then, so a change behind its back is noticed.
  struct Held {
    DecodedSaveFile decoded;
    unsigned long long inode = 0, size = 0;
    long long mtimeNs = 0;
  };
  SaveResult<std::filesystem::path> PathOf(const std::string& file, SaveCopy copy) const;
  SaveResult<DecodedSaveFile> ReadPath(const std::filesystem::path& path) const;
  void Remember(const std::string& file, const std::filesystem::path& path, DecodedSaveFile decoded);
  const Held* HeldUnchanged(const std::string& file, const std::filesystem::path& path) const;

  std::string password_;
  std::string keyLabel_;
  std::filesystem::path folder_;
  std::map<std::string, Held> held_;
};

// A plain file name: not empty, not "." or "..", no path separator, no
// control characters, not a temp name ("*.tmp"), at most 200 bytes.
bool IsPlainSaveFileName(std::string_view name);

// Derives, on a worker thread started now, the keys the given save files need
// (read from their headers), or when none of them is a save file the key new
// files of this process get, so the
// first load or save finds them ready instead of paying for them on the main
// thread. A load that needs a key still being derived waits for it. The
// destructor waits for the worker. Files that are missing or not save files
// are skipped.
class SaveKeyPrefetch {
 public:
  SaveKeyPrefetch(std::string password, std::string keyLabel, std::vector<std::filesystem::path> files);
  ~SaveKeyPrefetch();
  SaveKeyPrefetch(const SaveKeyPrefetch&) = delete;
  SaveKeyPrefetch& operator=(const SaveKeyPrefetch&) = delete;
  // Waits until every key is derived.
  void Wait();

 private:
  std::thread worker_;
};

}  // namespace engine
