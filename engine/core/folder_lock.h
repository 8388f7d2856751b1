#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// An exclusive lock on a folder, held for the life of the object: a lock file
// in the folder, locked with flock so that the system drops it when the
// process dies, however it dies. Two programs on one data folder would each
// replace the other's files; the second one is refused instead.
class FolderLock {
 public:
  enum class Result { Locked, Busy, Unavailable };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Busy: another process holds it. Unavailable: the lock file cannot be made
  // (e.g. a read-only folder); `error` says why.
  Result Acquire(const std::filesystem::path& folder, const std::string& fileName, std::string* error = nullptr);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
