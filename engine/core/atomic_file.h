#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old file or the new one, never a mix: the bytes go to "<path>.tmp" in the same
// folder, are fsynced, renamed over `path`, and the folder is fsynced so the
// rename itself survives a power cut. On failure `path` is untouched, the temp
// file is removed and `error` (when given) says why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

enum class ReadFileStatus { Ok, Missing, TooLarge, Error };

// Reads the whole file into `out`. Files larger than `maxBytes` are not read.
ReadFileStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                             std::string* error = nullptr);

// Renames `from` to `to`, or to "<to>-1", "<to>-2", ... when that name is taken;
// an existing file is never replaced. Returns the name used, or nothing on failure.
std::optional<std::filesystem::path> RenameToUnusedName(const std::filesystem::path& from,
                                                        const std::filesystem::path& to,
                                                        std::string* error = nullptr);

}  // namespace engine
