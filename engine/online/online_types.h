#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// What went wrong with a request to the player service.
enum class OnlineErrorKind { Network, Auth, NotFound, Conflict, TooLarge, RateLimited, Server };
const char* OnlineErrorKindName(OnlineErrorKind kind);

struct OnlineError {
  OnlineErrorKind kind = OnlineErrorKind::Network;
  int status = 0;              // the HTTP status, 0 when no answer came
  int retryAfterSeconds = -1;  // what the service asked for, -1 when it said nothing
  std::string message;         // for the log; never holds a token
  std::string Describe() const;
};

struct Nothing {};

// A value or the error that took its place.
template <class T>
class OnlineResult {
 public:
  OnlineResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  OnlineResult(OnlineError error) : error_(std::move(error)) {}  // NOLINT
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const OnlineError& error() const { return error_; }

 private:
  std::optional<T> value_;
  OnlineError error_;
};

using OnlineStatus = OnlineResult<Nothing>;

// One file of the signed-in player, as the service lists it.
struct CloudFile {
  std::string name;
  std::int64_t size = 0;
  // Set by the service at write time (UTC); a listing may lack it.
  std::optional<std::chrono::system_clock::time_point> modified;
  std::string version;  // an opaque tag for conditional writes
};

// Limits both sides keep.
namespace cloudlimits {
inline constexpr std::size_t kMaxFileBytes = 1u << 20;
inline constexpr std::size_t kMaxFiles = 5;
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxPlayerIdLength = 64;
}  // namespace cloudlimits

// At most 64 characters of [A-Za-z0-9._-], not starting with a dot.
bool IsValidCloudFileName(std::string_view name);
// At most 64 characters of [A-Za-z0-9_-], not empty.
bool IsValidPlayerId(std::string_view id);

// "2026-12-30T10:27:30Z" (also with fractions or an offset) to a time point.
std::optional<std::chrono::system_clock::time_point> ParseRfc3339(std::string_view text);

}  // namespace engine
