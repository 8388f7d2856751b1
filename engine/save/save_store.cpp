/*
 * Turns file names into paths and keeps each save file as one encrypted key map, decoded and
 * re-encoded whole. Writes go to a temp file first and then replace the current file in one step.
 * Read, Save and Restore also fill held_, the decoded map together with the file's inode, size and
 * mtime, so a later Save can skip the disk read while those still match. HasKey and Load don't
 * consult held_ and decode the file at each call. Separately, a prefetch thread derives keys from
 * file headers ahead of the first use.
 */
#include "engine/save/save_store.h"

#include <ctime>
#include <sys/stat.h>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/save/save_format.h"

namespace engine {
namespace {

constexpr const char* kBackupSuffix = ".bak";

// The stamp has a resolution of one second, so two calls within a second give the same suffix;
// callers pass the result to helpers that look for an unused name.
std::string DamagedSuffix() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return std::string(".damaged-") + buf;
}

}  // namespace

const char* SaveErrorName(SaveError error) {
  switch (error) {
    case SaveError::NotFound: return "NotFound";
    case SaveError::WrongPassword: return "WrongPassword";
    case SaveError::Tampered: return "Tampered";
    case SaveError::Truncated: return "Truncated";
    case SaveError::NotASaveFile: return "NotASaveFile";
    case SaveError::UnsupportedVersion: return "UnsupportedVersion";
    case SaveError::IoError: return "IoError";
    case SaveError::BadName: return "BadName";
    case SaveError::InvalidValue: return "InvalidValue";
  }
  return "Unknown";
}

// Sizes are in bytes. A 200-byte name plus the 24-byte damaged suffix and ".bak" makes 228, still
// under the 255 bytes common file systems allow.
bool IsPlainSaveFileName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // be refused as control characters.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  if (name.size() >= 4 && name.substr(name.size() - 4) == ".tmp") return false;  // the atomic writer's scratch name
  return true;
}

SaveStore::SaveStore(SaveSettings settings)
    : password_(std::move(settings.password)),
      keyLabel_(std::move(settings.keyLabel)),
      folder_(std::move(settings.folder)) {}

SaveResult<std::filesystem::path> SaveStore::PathOf(const std::string& file, SaveCopy copy) const {
  if (!IsPlainSaveFileName(file)) return {SaveError::BadName, "not a plain file name"};
  std::filesystem::path p = folder_ / file;
  // += extends the last path element, giving "slot.bak" from "slot"; the / operator would name a
  // child of it.
  if (copy == SaveCopy::Backup) p += kBackupSuffix;
  return p;
}

SaveResult<DecodedSaveFile> SaveStore::ReadPath(const std::filesystem::path& path) const {
  std::string bytes, why;
  switch (ReadWholeFile(path, bytes, saveformat::kMaxFileSize, &why)) {
    case ReadFileStatus::Ok: break;
    case ReadFileStatus::Missing: return {SaveError::NotFound, "no file " + path.filename().string()};
    // The limit is 70 header bytes + 33554432 payload bytes + 16 tag bytes = 33554518, so a longer
    // file can't be in this format.
    case ReadFileStatus::TooLarge: return {SaveError::NotASaveFile, why};
    case ReadFileStatus::Error: return {SaveError::IoError, why};
  }
  return DecodeSaveFile(bytes, password_, keyLabel_);
}

namespace {
// lstat describes a symbolic link itself, not its target, so the regular-file test in
// HeldUnchanged rejects links.
bool StatOf(const std::filesystem::path& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }
long long MtimeNs(const struct stat& st) {
  // Widened before multiplying, so the product doesn't overflow a narrower time_t: 5 s and 20 ns
  // give 5000000020.
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
}  // namespace

// The caller passes the content that was just read from or written to `path`. If the file can't be
// examined the entry is dropped, which makes the next Save read the disk again.
void SaveStore::Remember(const std::string& file, const std::filesystem::path& path, DecodedSaveFile decoded) {
  struct stat st {};
  if (!StatOf(path, st)) {
    held_.erase(file);
    return;
  }
  Held& h = held_[file];
  h.decoded = std::move(decoded);
  h.inode = st.st_ino;
  h.size = static_cast<unsigned long long>(st.st_size);
  h.mtimeNs = MtimeNs(st);
}

// A file replaced by rename normally shows another inode, and an edit in place another size or
// mtime. The pointer leads into held_ and is valid only until that entry is erased, so callers use
// it at once.
const SaveStore::Held* SaveStore::HeldUnchanged(const std::string& file, const std::filesystem::path& path) const {
  auto it = held_.find(file);
  if (it == held_.end()) return nullptr;
  struct stat st {};
  if (!StatOf(path, st) || !S_ISREG(st.st_mode) || st.st_ino != it->second.inode ||
      static_cast<unsigned long long>(st.st_size) != it->second.size || MtimeNs(st) != it->second.mtimeNs)
    return nullptr;
  return &it->second;
}

SaveResult<DecodedSaveFile> SaveStore::Read(const std::string& file, SaveCopy copy) {
  auto path = PathOf(file, copy);
  if (!path) return path.failure();
  auto decoded = ReadPath(path.value());
  // held_ describes current files only, so reading a backup leaves it alone. A failed read drops
  // the entry, since the file is no longer known to be good.
  if (copy == SaveCopy::Current) {
    if (decoded)
      Remember(file, path.value(), decoded.value());
    else
      held_.erase(file);
  }
  return decoded;
}
bool SaveStore::Exists(const std::string& file, SaveCopy copy) const {
  auto path = PathOf(file, copy);
  if (!path) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path.value(), ec);
}

SaveResult<bool> SaveStore::HasKey(const std::string& key, const std::string& file, SaveCopy copy) const {
  auto path = PathOf(file, copy);
  if (!path) return path.failure();
  auto decoded = ReadPath(path.value());
  if (!decoded) return decoded.failure();
  return decoded.value().records.contains(key);
}

SaveResult<nlohmann::ordered_json> SaveStore::Load(const std::string& key, const std::string& file, SaveCopy copy) const {
  auto path = PathOf(file, copy);
  if (!path) return path.failure();
  auto decoded = ReadPath(path.value());
  if (!decoded) return decoded.failure();
  auto& records = decoded.value().records;
  auto it = records.find(key);
  if (it == records.end()) return {SaveError::NotFound, "no key in " + file};
  // The decoded map is local to this call, so the value can be moved out instead of copied.
  return std::move(*it);
}

SaveResult<std::string> SaveStore::MoveAside(const std::string& file, SaveCopy copy) {
  auto path = PathOf(file, copy);
  if (!path) return path.failure();
  if (copy == SaveCopy::Current) held_.erase(file);
  std::filesystem::path target = path.value();
  target += DamagedSuffix();
  std::string why;
  auto moved = RenameToUnusedName(path.value(), target, &why);
  if (!moved) {
    std::error_code ec;
    // Checked only after the rename has failed, to tell a file that isn't there from a rename that
    // was refused.
    if (!std::filesystem::exists(path.value(), ec)) return {SaveError::NotFound, "no file " + file};
    return {SaveError::IoError, why};
  }
  return moved->filename().string();
}

SaveResult<std::string> SaveStore::Restore(const std::string& file, const DecodedSaveFile& good) {
  auto path = PathOf(file, SaveCopy::Current);
  if (!path) return path.failure();
  auto encoded = EncodeSaveFile(good.records, password_, keyLabel_, good.salt, good.iterations);
  if (!encoded) return encoded.failure();
  std::string why;
  // Encoding and the temp file come first: a failure up to here leaves the current file under its
  // own name, unchanged.
  auto tmp = WriteTempFile(path.value(), encoded.value(), &why);
  if (!tmp) return {SaveError::IoError, why};
  std::string keptAs;
  std::error_code ec;
  if (std::filesystem::exists(path.value(), ec)) {
    std::filesystem::path target = path.value();
    target += DamagedSuffix();
    auto kept = KeepUnderUnusedName(path.value(), target, &why);
    if (!kept) {
      std::filesystem::remove(*tmp, ec);
      return {SaveError::IoError, why};
    }
    keptAs = kept->filename().string();
  }
  if (!CommitTempFile(*tmp, path.value(), &why)) return {SaveError::IoError, why};
  Remember(file, path.value(), good);
  return keptAs;
}

// Starts from the remembered map, a fresh read or an empty map, sets one key and writes everything
// back. Salt and iteration count come along with an existing map, so a file made with 200000
// iterations stays at 200000.
SaveStatus SaveStore::Save(const std::string& key, const nlohmann::ordered_json& value, const std::string& file) {
  auto path = PathOf(file, SaveCopy::Current);
  if (!path) return path.failure();

  std::error_code ec;
  if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
  // ec starts out clear, so an empty folder_ passes this test without creating anything.
  if (ec) return {SaveError::IoError, "cannot create save folder: " + ec.message()};

  DecodedSaveFile next;
  next.records = nlohmann::ordered_json::object();
  next.iterations = saveformat::kIterations;
  bool haveSalt = false;
  bool currentGood = false;  // the file on disk is a good save: it becomes the backup

  std::string why;
  if (const Held* held = HeldUnchanged(file, path.value())) {
    // Works on a copy: if a later step fails, the remembered map still matches the file on disk.
    next = held->decoded;
    haveSalt = true;
    currentGood = true;
  } else {
    SaveResult<DecodedSaveFile> current = ReadPath(path.value());
    if (current) {
      next = std::move(current.value());
      haveSalt = true;
      currentGood = true;
    } else if (current.error() == SaveError::IoError) {
      // A refused read says nothing about the content. Going on with an empty map would drop the
      // file's other keys.
      return current.failure();
    } else if (current.error() != SaveError::NotFound) {
      // The unreadable file must be out of the way before the commit below takes its name, so a
      // failed move ends the save.
      auto aside = MoveAside(file);
      if (!aside) return aside.failure();
      LogWarning("save file " + file + " could not be read (" + SaveErrorName(current.error()) + ": " +
                 current.failure().detail + "); kept as " + aside.value());
    }
  }
  if (!haveSalt) {
    auto salt = savecrypto::ProcessSalt();
    if (!salt) return {SaveError::IoError, "no random bytes for the salt"};
    next.salt = *salt;
  }

  next.records[key] = value;
  auto encoded = EncodeSaveFile(next.records, password_, keyLabel_, next.salt, next.iterations);
  if (!encoded) return encoded.failure();

  auto tmp = WriteTempFile(path.value(), encoded.value(), &why);
  if (!tmp) return {SaveError::IoError, why};
  if (currentGood) {
    // Linked before the commit, while the path still names the old file. With A as current and Z
    // as backup, saving B leaves B current and A as backup.
    auto backup = PathOf(file, SaveCopy::Backup);
    // A failed backup leaves the older backup in place; the save itself goes on.
    if (!ReplaceWithLinkOf(path.value(), backup.value(), &why)) LogWarning("save backup not written: " + why);
  }
  if (!CommitTempFile(*tmp, path.value(), &why)) {
    // After a failed commit the next Save reads the disk instead of relying on memory.
    held_.erase(file);
    return {SaveError::IoError, why};
  }
  Remember(file, path.value(), std::move(next));
  return {};
}

SaveStatus SaveStore::ReplaceWithBytes(const std::string& file, std::string_view bytes) {
  auto path = PathOf(file, SaveCopy::Current);
  if (!path) return path.failure();
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
  if (ec) return {SaveError::IoError, "cannot create save folder: " + ec.message()};
  std::string why;
  // Only a readable file becomes the backup: a damaged one must not push out a good backup.
  bool currentGood = HeldUnchanged(file, path.value()) != nullptr;
  if (!currentGood) currentGood = ReadPath(path.value()).ok();
  auto tmp = WriteTempFile(path.value(), bytes, &why);
  if (!tmp) return {SaveError::IoError, why};
  if (currentGood) {
    auto backup = PathOf(file, SaveCopy::Backup);
    // Stricter than Save: without a backup of the good file the replacement is given up and the
    // temp file removed.
    if (!ReplaceWithLinkOf(path.value(), backup.value(), &why)) {
      std::filesystem::remove(*tmp, ec);
      return {SaveError::IoError, "the backup could not be kept: " + why};
    }
  }
  // The new bytes aren't decoded here, so there is no map to remember, and the next Save reads the
  // file.
  held_.erase(file);
  if (!CommitTempFile(*tmp, path.value(), &why)) return {SaveError::IoError, why};
  return {};
}

SaveKeyPrefetch::SaveKeyPrefetch(std::string password, std::string keyLabel, std::vector<std::filesystem::path> files) {
  // The worker owns its copies of the password, label and paths, and doesn't touch the object that
  // started it.
  worker_ = std::thread([password = std::move(password), label = std::move(keyLabel), files = std::move(files)] {
    bool any = false;
    for (const auto& f : files) {
      std::string bytes;
      if (ReadWholeFile(f, bytes, saveformat::kMaxFileSize) != ReadFileStatus::Ok) continue;
      if (auto p = PeekKeyParameters(bytes)) {
        // Called for its effect on the key cache; the result isn't needed here.
        savecrypto::CachedKeys(password, label, p->salt, p->iterations);
        any = true;
      }
    }
    // Without a save the first pause save writes a new file under this process's salt.
    if (!any)
      if (auto salt = savecrypto::ProcessSalt())
        savecrypto::CachedKeys(password, label, *salt, saveformat::kIterations);
  });
}

SaveKeyPrefetch::~SaveKeyPrefetch() { Wait(); }

void SaveKeyPrefetch::Wait() {
  // After a join the thread is no longer joinable, so Wait can be repeated and the destructor can
  // call it again. Destroying a joinable std::thread would end the program.
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine
