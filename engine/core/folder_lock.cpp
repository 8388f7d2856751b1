/*
 * Holds an flock through an open descriptor, so fd_ is the whole state and -1 means no lock.
 * Acquire stores the descriptor only once the lock is won; Release, which the destructor and move
 * assignment also use, closes it and leaves the lock file in the folder.
 */
#include "engine/core/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::~FolderLock() { Release(); }

// The source must give up the descriptor, or its destructor would close it and drop the lock held
// here.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, const std::string& fileName,
                                       std::string* error) {
  // Any earlier lock goes first, so a failed Acquire leaves nothing held.
  Release();
  const std::filesystem::path file = folder / fileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (error) *error = "another copy of the program is using " + folder.string();
      return Result::Busy;
    }
    if (error) *error = "cannot lock " + file.string() + ": " + std::strerror(err);
    return Result::Unavailable;
  }
  fd_ = fd;
  return Result::Locked;
}

void FolderLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing drops the flock
    fd_ = -1;
  }
}

}  // namespace engine
