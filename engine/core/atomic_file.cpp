#include "engine/core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

void SetError(std::string* error, std::string what, const std::filesystem::path& path, int err) {
  if (error) *error = std::move(what) + " " + path.string() + ": " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FsyncRetry(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Makes a finished rename durable. Some file systems refuse fsync on a folder;
// the rename has still happened, so that is not reported as a failure.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FsyncRetry(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create", tmp, errno);
    return false;
  }
  if (!WriteAll(fd, bytes) || !FsyncRetry(fd)) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(error, "cannot write", tmp, err);
    return false;
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    SetError(error, "cannot write", tmp, err);
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    SetError(error, "cannot replace", path, err);
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

ReadFileStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                             std::string* error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadFileStatus::Missing;
    SetError(error, "cannot open", path, errno);
    return ReadFileStatus::Error;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    ::close(fd);
    SetError(error, "not a readable file:", path, S_ISREG(st.st_mode) ? err : EISDIR);
    return ReadFileStatus::Error;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    if (error) *error = "file too large: " + path.string();
    return ReadFileStatus::TooLarge;
  }
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      out.clear();
      SetError(error, "cannot read", path, err);
      return ReadFileStatus::Error;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > maxBytes) {  // grew while we read it
      ::close(fd);
      out.clear();
      if (error) *error = "file too large: " + path.string();
      return ReadFileStatus::TooLarge;
    }
  }
  ::close(fd);
  return ReadFileStatus::Ok;
}

std::optional<std::filesystem::path> RenameToUnusedName(const std::filesystem::path& from,
                                                        const std::filesystem::path& to, std::string* error) {
  for (int n = 0; n < 10000; ++n) {
    std::filesystem::path candidate = to;
    if (n > 0) {
      candidate += '-';
      candidate += std::to_string(n);
    }
    // RENAME_NOREPLACE makes "is the name free" and the rename one step, so a
    // file that appears in between is never clobbered.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolder(candidate.parent_path());
      return candidate;
    }
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // File system without RENAME_NOREPLACE: a hard link fails on an existing name too.
      if (::link(from.c_str(), candidate.c_str()) == 0) {
        ::unlink(from.c_str());
        SyncFolder(candidate.parent_path());
        return candidate;
      }
      if (errno == EEXIST) continue;
    }
    SetError(error, "cannot move aside", from, errno);
    return std::nullopt;
  }
  if (error) *error = "no free name to move aside " + from.string();
  return std::nullopt;
}

}  // namespace engine
