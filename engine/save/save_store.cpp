#include "engine/save/save_store.h"

#include <ctime>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/save/save_format.h"

namespace engine {
namespace {

constexpr const char* kBackupSuffix = ".bak";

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

bool IsPlainSaveFileName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name) {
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
  if (copy == SaveCopy::Backup) p += kBackupSuffix;
  return p;
}

SaveResult<DecodedSaveFile> SaveStore::Read(const std::filesystem::path& path) const {
  std::string bytes, why;
  switch (ReadWholeFile(path, bytes, saveformat::kMaxFileSize, &why)) {
    case ReadFileStatus::Ok: break;
    case ReadFileStatus::Missing: return {SaveError::NotFound, "no file " + path.filename().string()};
    case ReadFileStatus::TooLarge: return {SaveError::NotASaveFile, why};
    case ReadFileStatus::Error: return {SaveError::IoError, why};
  }
  return DecodeSaveFile(bytes, password_, keyLabel_);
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
  auto decoded = Read(path.value());
  if (!decoded) return decoded.failure();
  return decoded.value().records.contains(key);
}

SaveResult<nlohmann::ordered_json> SaveStore::Load(const std::string& key, const std::string& file, SaveCopy copy) const {
  auto path = PathOf(file, copy);
  if (!path) return path.failure();
  auto decoded = Read(path.value());
  if (!decoded) return decoded.failure();
  auto& records = decoded.value().records;
  auto it = records.find(key);
  if (it == records.end()) return {SaveError::NotFound, "no key in " + file};
  return std::move(*it);
}

SaveResult<std::string> SaveStore::MoveAside(const std::string& file) {
  auto path = PathOf(file, SaveCopy::Current);
  if (!path) return path.failure();
  std::filesystem::path target = path.value();
  target += DamagedSuffix();
  std::string why;
  auto moved = RenameToUnusedName(path.value(), target, &why);
  if (!moved) {
    std::error_code ec;
    if (!std::filesystem::exists(path.value(), ec)) return {SaveError::NotFound, "no file " + file};
    return {SaveError::IoError, why};
  }
  return moved->filename().string();
}

SaveStatus SaveStore::Save(const std::string& key, const nlohmann::ordered_json& value, const std::string& file) {
  auto path = PathOf(file, SaveCopy::Current);
  if (!path) return path.failure();

  std::error_code ec;
  if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
  if (ec) return {SaveError::IoError, "cannot create save folder: " + ec.message()};

  nlohmann::ordered_json records = nlohmann::ordered_json::object();
  std::optional<savecrypto::Salt> salt;
  std::uint32_t iterations = saveformat::kIterations;
  std::string previous;  // bytes of the current file when it read cleanly

  std::string why;
  SaveResult<DecodedSaveFile> current(SaveError::NotFound);
  switch (ReadWholeFile(path.value(), previous, saveformat::kMaxFileSize, &why)) {
    case ReadFileStatus::Missing: break;
    case ReadFileStatus::Error: return {SaveError::IoError, why};
    case ReadFileStatus::TooLarge: current = SaveResult<DecodedSaveFile>(SaveError::NotASaveFile, why); break;
    case ReadFileStatus::Ok: current = DecodeSaveFile(previous, password_, keyLabel_); break;
  }
  if (current) {
    records = std::move(current.value().records);
    salt = current.value().salt;
    iterations = current.value().iterations;
  } else {
    previous.clear();
    if (current.error() == SaveError::IoError) return current.failure();
    if (current.error() != SaveError::NotFound) {
      auto aside = MoveAside(file);
      if (!aside) return aside.failure();
      LogWarning("save file " + file + " could not be read (" + SaveErrorName(current.error()) + ": " +
                 current.failure().detail + "); kept as " + aside.value());
    }
  }
  if (!salt) {
    salt = savecrypto::ProcessSalt();
    if (!salt) return {SaveError::IoError, "no random bytes for the salt"};
  }

  records[key] = value;
  auto encoded = EncodeSaveFile(records, password_, keyLabel_, *salt, iterations);
  if (!encoded) return encoded.failure();

  if (!previous.empty()) {
    auto backup = PathOf(file, SaveCopy::Backup);
    // A failed backup leaves the older backup in place; the save itself goes on.
    if (!WriteFileAtomic(backup.value(), previous, &why)) LogWarning("save backup not written: " + why);
  }
  if (!WriteFileAtomic(path.value(), encoded.value(), &why)) return {SaveError::IoError, why};
  return {};
}

}  // namespace engine
