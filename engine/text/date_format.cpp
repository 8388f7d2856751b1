#include "engine/text/date_format.h"

#include <cctype>
#include <cstdio>

namespace engine {

namespace {

std::string Lower(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < n; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return out;
}

}  // namespace

std::string FormatDateTime(const std::tm& t, std::string_view locale) {
  std::string lang = Lower(locale, 2);
  std::string region;
  if (locale.size() >= 5 && (locale[2] == '_' || locale[2] == '-')) region = Lower(locale.substr(3), 2);
  const int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
  char buf[64];
  if (lang == "th") {
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", day, month, year + 543, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "es") {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d %d:%02d:%02d", day, month, year, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "fr" || (lang == "en" && !region.empty() && region != "us")) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d %02d:%02d:%02d", day, month, year, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "en" || lang.empty() || lang == "c" || lang == "po") {
    int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", month, day, year, h12, t.tm_min, t.tm_sec,
                  t.tm_hour < 12 ? "AM" : "PM");
  } else {
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", year, month, day, t.tm_hour, t.tm_min, t.tm_sec);
  }
  return buf;
}

std::string FormatLocalDateTime(std::chrono::system_clock::time_point tp, std::string_view locale) {
  std::time_t tt = std::chrono::system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&tt, &local);
  return FormatDateTime(local, locale);
}

}  // namespace engine
