#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old file or the new one, never a mix: the bytes go to a temp file of a name
// of its own in the same folder (see TempPathFor), are fsynced, renamed over
// `path`, and the folder is fsynced so the rename itself survives a power cut.
// On failure `path` is untouched, the temp file is removed and `error` (when
// given) says why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// A fresh temp file beside `path`: "<path>.<pid>-<8 hex>.tmp", created with
// O_CREAT|O_EXCL|O_NOFOLLOW (never an existing file or a planted link),
// readable by the owner only. Returns the open descriptor (-1 on failure) and
// the name in `tmp`. Two writers of one file never share a temp name.
int CreateTempFileFor(const std::filesystem::path& path, std::filesystem::path& tmp, std::string* error = nullptr);

// Writes `bytes` to a new temp file beside `path` and fsyncs it; the file is
// not renamed. Returns the temp name, or nothing (nothing left behind) on failure.
std::optional<std::filesystem::path> WriteTempFile(const std::filesystem::path& path, std::string_view bytes,
                                                   std::string* error = nullptr);

// Renames `from` over `to` and fsyncs the folder. On failure `from` is removed.
bool CommitTempFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Groups the folder syncs of several commits: while one lives on this thread,
// CommitTempFile renames without syncing the folder and the batch syncs each
// folder once, at Flush or when it ends. A save of several files in one folder
// then waits on the disk once for the renames instead of once per file; each
// file's bytes are still synced before its rename. Batches nest: an inner one
// leaves the syncs to the outer.
class FolderSyncBatch {
 public:
  FolderSyncBatch();
  ~FolderSyncBatch();
  FolderSyncBatch(const FolderSyncBatch&) = delete;
  FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;

  // Syncs the folders renamed into so far.
  void Flush();
  // Folders waiting for their sync.
  size_t pending() const { return folders_.size(); }

 private:
  friend bool CommitTempFile(const std::filesystem::path&, const std::filesystem::path&, std::string*);
  FolderSyncBatch* outer_;
  std::vector<std::filesystem::path> folders_;
};

// Makes `to` a second name of the file `from` (a hard link, else a copy),
// replacing what `to` held, in one atomic step. Used to keep the previous
// version of a file as its backup without rewriting its bytes.
bool ReplaceWithLinkOf(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Removes the temp files that WriteFileAtomic leaves behind when the process
// dies mid-write ("<name>.<pid>-<hex>.tmp", and older "<name>.tmp"). Only call
// while no other writer uses the folder. Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

// Whether a file can be created in `folder` (tried, not guessed from the mode bits).
bool FolderIsWritable(const std::filesystem::path& folder, std::string* error = nullptr);

// Writes all of `bytes` to an open descriptor, retrying short writes and
// interrupted calls. False (errno set) on failure.
bool WriteAll(int fd, std::string_view bytes);

enum class ReadFileStatus { Ok, Missing, TooLarge, Error };

// Reads the whole file into `out`. Files larger than `maxBytes` are not read.
ReadFileStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                             std::string* error = nullptr);

// Renames `from` to `to`, or to "<to>-1", "<to>-2", ... when that name is taken;
// an existing file is never replaced. Returns the name used, or nothing on failure.
std::optional<std::filesystem::path> RenameToUnusedName(const std::filesystem::path& from,
                                                        const std::filesystem::path& to,
                                                        std::string* error = nullptr);

// As RenameToUnusedName, but `from` keeps its name too (a hard link, else a
// copy): the file is kept under the new name before anything replaces it.
std::optional<std::filesystem::path> KeepUnderUnusedName(const std::filesystem::path& from,
                                                         const std::filesystem::path& to,
                                                         std::string* error = nullptr);

}  // namespace engine
