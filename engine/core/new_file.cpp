/*
 * Turns outside names into plain file names and writes data to newly created files. WriteNewFile
 * uses the stem as given, so an outside name has to go through SafeFileStem first, and the caller
 * must handle an empty result.
 */
#include "engine/core/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/atomic_file.h"

namespace engine {
namespace {

constexpr int kMaxNumbers = 10000;

bool Kept(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace

std::string SafeFileStem(std::string_view name, std::size_t maxBytes) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) out.push_back(Kept(static_cast<unsigned char>(ch)) ? ch : '_');
  // Trimming follows the replacement, so "../a b?." first becomes ".._a b_." and ends as "_a b_".
  size_t b = out.find_first_not_of(". ");
  if (b == std::string::npos) return {};
  out.erase(0, b);
  if (out.size() > maxBytes) out.resize(maxBytes);
  // Cutting to maxBytes can leave a dot or space at the end, so this trim comes last. The first
  // character is neither, so the search finds nothing only when maxBytes is 0; npos + 1 then wraps
  // to 0 and the result is empty.
  size_t e = out.find_last_not_of(". ");
  out.resize(e + 1);
  return out;
}

std::optional<std::filesystem::path> WriteNewFile(const std::filesystem::path& folder, std::string_view stem,
                                                  std::string_view ext, std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::filesystem::path> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec))
    return fail("cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : ""));
  for (int n = 1; n <= kMaxNumbers; ++n) {
    std::string name(stem);
    if (n > 1) name += "-" + std::to_string(n);
    name += ext;
    std::filesystem::path candidate = folder / name;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name leads to the next number; other errors end the attempt at once.
      if (errno == EEXIST) continue;
      return fail("cannot create " + candidate.string() + ": " + std::strerror(errno));
    }
    bool ok = WriteAll(fd, bytes);
    // Saved now because close and unlink can overwrite errno. A failed close counts as a write
    // failure too, but doesn't replace an earlier error.
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
      ::unlink(candidate.c_str());
      return fail("cannot write " + candidate.string() + ": " + std::strerror(err));
    }
    return candidate;
  }
  return fail("no free name for " + std::string(stem) + std::string(ext) + " in " + folder.string());
}

}  // namespace engine
