/*
 * Replaces, reads and sets aside files with POSIX calls, reporting failure by return value plus an
 * optional message. A replacement writes a temp file beside the target, fsyncs it and renames it
 * over the target; renaming first could leave a truncated file under the final name after a power
 * cut. CommitTempFile then syncs the folder, or leaves that to the outermost FolderSyncBatch found
 * through the thread's currentBatch. The functions that keep a file under a numbered name sync its
 * folder themselves, outside any batch.
 */
#include "engine/core/atomic_file.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// The code arrives as `err` because callers that close or unlink before reporting must save errno
// first; those calls may overwrite it.
void SetError(std::string* error, std::string what, const std::filesystem::path& path, int err) {
  if (error) *error = std::move(what) + " " + path.string() + ": " + std::strerror(err);
}


bool FsyncRetry(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// "<to>", then "<to>-1", "<to>-2", ...: the names tried for a file kept aside.
constexpr int kMaxNumberedNames = 10000;
// The number goes after the extension: "save.json" with n = 2 gives "save.json-2", and n = 0 gives
// the plain name.
std::filesystem::path NumberedName(const std::filesystem::path& to, int n) {
  std::filesystem::path candidate = to;
  if (n > 0) {
    candidate += '-';
    candidate += std::to_string(n);
  }
  return candidate;
}

// Makes a finished rename durable. Some file systems refuse fsync on a folder;
// the rename has still happened, so that is not reported as a failure.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FsyncRetry(fd);
  ::close(fd);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // write may take only part of the bytes: if 4 of 10 are accepted, p moves on by 4 and left drops
  // to 6. Empty input skips the loop and succeeds.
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

int CreateTempFileFor(const std::filesystem::path& path, std::filesystem::path& tmp, std::string* error) {
  // Only a name collision earns another attempt; errors such as a missing folder or a full disk
  // would just repeat.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::uint32_t r = 0;
    std::random_device rd;
    r = rd();
    char tag[32];
    std::snprintf(tag, sizeof tag, ".%ld-%08x.tmp", static_cast<long>(::getpid()), r);
    // Starting again from `path` keeps a retry from appending a second tag. The tag extends the
    // file name, so the temp file stays in the target's folder, where rename works. %08x pads
    // 0xbeef to "0000beef", the fixed length RemoveStaleTempFiles checks for.
    tmp = path;
    tmp += tag;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      SetError(error, "cannot create", tmp, errno);
      return -1;
    }
  }
  SetError(error, "cannot create", tmp, EEXIST);
  return -1;
}

std::optional<std::filesystem::path> WriteTempFile(const std::filesystem::path& path, std::string_view bytes,
                                                   std::string* error) {
  std::filesystem::path tmp;
  int fd = CreateTempFileFor(path, tmp, error);
  if (fd < 0) return std::nullopt;
  if (!WriteAll(fd, bytes) || !FsyncRetry(fd)) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(error, "cannot write", tmp, err);
    return std::nullopt;
  }
  // A delayed write error can surface at close, so the file counts as written only after this
  // succeeds. The descriptor is not closed again, since its number may already be in use
  // elsewhere.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    SetError(error, "cannot write", tmp, err);
    return std::nullopt;
  }
  return tmp;
}

namespace {
// The innermost live batch of this thread, or null. Being per thread, it needs no lock and never
// collects another thread's commits.
thread_local FolderSyncBatch* currentBatch = nullptr;
}  // namespace

FolderSyncBatch::FolderSyncBatch() : outer_(currentBatch) { currentBatch = this; }

// Batches must end in reverse order of their creation, as scoped locals do, or currentBatch could
// be left pointing at a destroyed one.
FolderSyncBatch::~FolderSyncBatch() {
  Flush();
  currentBatch = outer_;
}

// Commits are recorded in the outermost batch, so calling this on a nested one syncs nothing.
void FolderSyncBatch::Flush() {
  for (const auto& folder : folders_) SyncFolder(folder);
  folders_.clear();
}

bool CommitTempFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    int err = errno;
    ::unlink(from.c_str());
    SetError(error, "cannot replace", to, err);
    return false;
  }
  // The rename is already visible here; only its durability waits for the batch.
  if (FolderSyncBatch* batch = currentBatch) {
    while (batch->outer_) batch = batch->outer_;
    std::filesystem::path folder = to.parent_path();
    // Paths are compared as written, so "saves" and "./saves" count as two folders, at the cost of
    // one extra sync.
    if (std::find(batch->folders_.begin(), batch->folders_.end(), folder) == batch->folders_.end())
      batch->folders_.push_back(std::move(folder));
    return true;
  }
  SyncFolder(to.parent_path());
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::optional<std::filesystem::path> tmp = WriteTempFile(path, bytes, error);
  return tmp && CommitTempFile(*tmp, path, error);
}

bool ReplaceWithLinkOf(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  // A link under a temp name, then a rename over `to`: `to` is never missing.
  std::filesystem::path tmp;
  // The temp file only serves to find an unused name. It is removed before link, which refuses an
  // existing name.
  int fd = CreateTempFileFor(to, tmp, error);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(tmp.c_str());
  if (::link(from.c_str(), tmp.c_str()) == 0) {
    if (::rename(tmp.c_str(), to.c_str()) == 0) return true;
    int err = errno;
    ::unlink(tmp.c_str());
    SetError(error, "cannot replace", to, err);
    return false;
  }
  // These errors mean that a link cannot be made here, for example across file systems or at the
  // link limit, while a copy may still work. Others, such as a missing `from`, end the call.
  if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) {
    SetError(error, "cannot link", from, errno);
    return false;
  }
  // A file system without hard links: copy the bytes.
  std::string bytes;
  if (ReadWholeFile(from, bytes, std::size_t{1} << 31, error) != ReadFileStatus::Ok) return false;
  return WriteFileAtomic(to, bytes, error);
}

int RemoveStaleTempFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  // The error_code forms do not throw for a missing or unreadable folder: the loop ends and the
  // count so far is returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    // "<name>.<pid>-<hex>.tmp" or the older "<name>.tmp"; anything else is not ours.
    const std::string stem = name.substr(0, name.size() - 4);
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot == 0) continue;
    const std::string last = stem.substr(dot + 1);
    const std::size_t dash = last.find('-');
    bool ours = false;
    // For "save.json.812-0000beef.tmp", `last` is "812-0000beef": the dash is at 3 and the size is
    // 12 = 3 + 9, a dash plus eight hex digits. Everything before the dash must be a digit.
    if (dash != std::string::npos && dash > 0 && last.size() == dash + 9) {
      ours = last.find_first_not_of("0123456789") == dash &&
             last.substr(dash + 1).find_first_not_of("0123456789abcdef") == std::string::npos;
    } else {
      ours = last == "sav" || last == "bak" || last == "json";
    }
    if (!ours) continue;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link or folder with a matching name is left
    // alone.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool FolderIsWritable(const std::filesystem::path& folder, std::string* error) {
  std::filesystem::path tmp;
  int fd = CreateTempFileFor(folder / ".write-test", tmp, error);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(tmp.c_str());
  return true;
}

ReadFileStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                             std::string* error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Missing leaves `error` untouched, so callers can treat an absent file as a normal case.
    if (errno == ENOENT) return ReadFileStatus::Missing;
    SetError(error, "cannot open", path, errno);
    return ReadFileStatus::Error;
  }
  // Checking the open descriptor rather than the path ensures that the file examined is the one
  // read below.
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
    // The size from fstat is only a snapshot. Checking after each append limits the overshoot to
    // one 64 KiB buffer; exactly maxBytes is still accepted.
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
  for (int n = 0; n < kMaxNumberedNames; ++n) {
    const std::filesystem::path candidate = NumberedName(to, n);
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

std::optional<std::filesystem::path> KeepUnderUnusedName(const std::filesystem::path& from,
                                                         const std::filesystem::path& to, std::string* error) {
  for (int n = 0; n < kMaxNumberedNames; ++n) {
    const std::filesystem::path candidate = NumberedName(to, n);
    // Both names now share one file: replacing `from` by rename leaves the kept one intact, but
    // writing into it in place would change both.
    if (::link(from.c_str(), candidate.c_str()) == 0) {
      SyncFolder(candidate.parent_path());
      return candidate;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) {
      SetError(error, "cannot keep a copy of", from, errno);
      return std::nullopt;
    }
    // No hard links here: a copy under a name that must not exist yet.
    std::string bytes;
    if (ReadWholeFile(from, bytes, std::size_t{1} << 31, error) != ReadFileStatus::Ok) return std::nullopt;
    // O_EXCL does the job link did above: a taken name fails with EEXIST and the next number is
    // tried.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      SetError(error, "cannot create", candidate, errno);
      return std::nullopt;
    }
    bool ok = WriteAll(fd, bytes) && FsyncRetry(fd);
    int err = errno;
    // close stands first in the condition so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
      ::unlink(candidate.c_str());
      SetError(error, "cannot write", candidate, err);
      return std::nullopt;
    }
    SyncFolder(candidate.parent_path());
    return candidate;
  }
  if (error) *error = "no free name to keep " + from.string();
  return std::nullopt;
}

}  // namespace engine
