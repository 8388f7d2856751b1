#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A file name made from an outside name (an object's, a scene's): letters,
// digits, spaces, '-', '_' and '.' are kept, every other byte (path
// separators, control characters, non-ASCII) becomes '_'; leading dots and
// spaces and trailing dots and spaces go, so no name climbs out of its folder
// or hides; at most `maxBytes` bytes. Empty when nothing usable is left.
std::string SafeFileStem(std::string_view name, std::size_t maxBytes = 100);

// Writes `bytes` to a new file "<folder>/<stem><ext>", or when that name is
// taken "<stem>-2<ext>", "<stem>-3<ext>", ...: an existing file is never
// replaced. The folder is created when missing. Each name is claimed with
// O_CREAT|O_EXCL|O_NOFOLLOW. Returns the file written, or nothing (and no
// file left behind) with the reason in `error`.
std::optional<std::filesystem::path> WriteNewFile(const std::filesystem::path& folder, std::string_view stem,
                                                  std::string_view ext, std::string_view bytes,
                                                  std::string* error = nullptr);

}  // namespace engine
