/*
 * Turns online errors into text for people and checks the strings exchanged with the service: file
 * names, player ids and timestamps. The checks work on the characters alone and report a bad
 * string through their return value.
 */
#include "engine/online/online_types.h"

#include <cctype>
#include <ctime>

namespace engine {

const char* OnlineErrorKindName(OnlineErrorKind kind) {
  switch (kind) {
    case OnlineErrorKind::Network: return "network";
    case OnlineErrorKind::Auth: return "auth";
    case OnlineErrorKind::NotFound: return "notFound";
    case OnlineErrorKind::Conflict: return "conflict";
    case OnlineErrorKind::TooLarge: return "tooLarge";
    case OnlineErrorKind::RateLimited: return "rateLimited";
    case OnlineErrorKind::Server: return "server";
  }
  return "unknown";
}

std::string OnlineError::Describe() const {
  std::string s = OnlineErrorKindName(kind);
  // Parts without a value are left out: status 0 and a negative retry time. A full text reads
  // "rateLimited (HTTP 429), retry after 5 s: message".
  if (status) s += " (HTTP " + std::to_string(status) + ")";
  if (retryAfterSeconds >= 0) s += ", retry after " + std::to_string(retryAfterSeconds) + " s";
  if (!message.empty()) s += ": " + message;
  return s;
}

namespace {
bool Safe(char c, bool dot) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (dot && c == '.');
}
}  // namespace

bool IsValidCloudFileName(std::string_view name) {
  // Refusing a leading dot rules out "." and ".." as well as hidden names; a slash fails the
  // character check below.
  if (name.empty() || name.size() > cloudlimits::kMaxNameLength || name[0] == '.') return false;
  for (char c : name)
    if (!Safe(c, true)) return false;
  return true;
}

bool IsValidPlayerId(std::string_view id) {
  if (id.empty() || id.size() > cloudlimits::kMaxPlayerIdLength) return false;
  for (char c : id)
    if (!Safe(c, false)) return false;
  return true;
}

std::optional<std::chrono::system_clock::time_point> ParseRfc3339(std::string_view t) {
  auto digits = [&](size_t at, size_t n, int& out) {
    if (at + n > t.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s;
  if (!digits(0, 4, y) || t.size() < 19 || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d) ||
      (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || !digits(11, 2, h) || t[13] != ':' || !digits(14, 2, mi) ||
      t[16] != ':' || !digits(17, 2, s))
    return std::nullopt;
  // Second 60 is let in for leap seconds and rolls over: 23:59:60 becomes 00:00:00 of the next
  // day.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  size_t i = 19;
  long long micros = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    long long scale = 100000;
    size_t start = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      // Each digit counts a tenth of the one before: ".25" gives 2 * 100000 + 5 * 10000 = 250000
      // microseconds. After six digits scale is 0 and further ones are read but ignored.
      if (scale > 0) micros += (t[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return std::nullopt;
  }
  int offset = 0;
  if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) {
    ++i;
  } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    int oh, om;
    if (!digits(i + 1, 2, oh) || i + 3 >= t.size() || t[i + 3] != ':' || !digits(i + 4, 2, om)) return std::nullopt;
    offset = (oh * 60 + om) * 60 * (t[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Catches days the range check lets through, such as February 30.
  if (!ymd.ok()) return std::nullopt;
  // The offset is subtracted to reach UTC: 12:00:00+02:00 has offset 7200 and becomes 10:00:00.
  auto tp = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} - seconds{offset} + microseconds{micros};
  return time_point_cast<system_clock::duration>(tp);
}

}  // namespace engine
