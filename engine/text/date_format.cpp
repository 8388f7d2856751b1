/*
 * Turns dates and times into text, either through a caller's pattern or in a fixed layout chosen
 * by locale. Both routes take the first two characters of the locale, lowercased, as the language,
 * so "TH-th" and "th_TH" act alike; the fixed layout also looks at the region. `std::tm` counts
 * years from 1900 and months from 0, so its values are shifted before they are stored or printed.
 * Nothing is kept between calls.
 */
#include "engine/text/date_format.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

constexpr const char* kEnglish[12] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kThai[12] = {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน",
                                   "กรกฎาคม", "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};
constexpr const char* kSpanish[12] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                      "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
constexpr const char* kFrench[12] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

std::string Language(std::string_view locale) {
  std::string out;
  for (char c : locale.substr(0, 2)) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// `width` is a minimum: 7 at width 2 gives "07", while 12025 at width 4 keeps all five digits.
std::string Padded(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

}  // namespace

LocalDateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string MonthName(int month, std::string_view locale) {
  // Must come before the lookup, since month - 1 indexes a twelve-entry table.
  if (month < 1 || month > 12) return {};
  const std::string lang = Language(locale);
  const char* const* names = lang == "th" ? kThai : lang == "es" ? kSpanish : lang == "fr" ? kFrench : kEnglish;
  return names[month - 1];
}

std::string FormatDate(const LocalDateTime& d, std::string_view pattern, std::string_view locale) {
  std::string out;
  size_t i = 0;
  // Consumes `token` if it starts at `i`. Near the end `substr` is clipped, so an incomplete token
  // such as "yyy" compares unequal and is copied letter by letter.
  auto take = [&](std::string_view token) {
    if (pattern.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
  };
  while (i < pattern.size()) {
    // A successful `take` ends the chain, so one token is handled per pass. Matching is
    // case-sensitive, which keeps "MMMM" (month) apart from "mm" (minutes).
    if (take("yyyy")) out += Padded(d.year, 4);
    else if (take("MMMM")) out += MonthName(d.month, locale);
    else if (take("dd")) out += Padded(d.day, 2);
    else if (take("HH")) out += Padded(d.hour, 2);
    else if (take("mm")) out += Padded(d.minute, 2);
    else if (take("ss")) out += Padded(d.second, 2);
    else out.push_back(pattern[i++]);
  }
  return out;
}

namespace {

std::string LowerPrefix(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < n; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return out;
}

}  // namespace

std::string FormatDateTime(const std::tm& t, std::string_view locale) {
  std::string lang = LowerPrefix(locale, 2);
  std::string region;
  // "en_GB" gives "gb"; a bare "en" leaves the region empty and so gets the month-first layout
  // below.
  if (locale.size() >= 5 && (locale[2] == '_' || locale[2] == '-')) region = LowerPrefix(locale.substr(3), 2);
  const int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
  char buf[64];
  if (lang == "th") {
    // Buddhist-era years run 543 ahead: 2026 prints as 2569.
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", day, month, year + 543, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "es") {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d %d:%02d:%02d", day, month, year, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "fr" || (lang == "en" && !region.empty() && region != "us")) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d %02d:%02d:%02d", day, month, year, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (lang == "en" || lang.empty() || lang == "c" || lang == "po") {
    // Hours 0 and 12 both show as 12, and 17 becomes 5 with "PM".
    int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", month, day, year, h12, t.tm_min, t.tm_sec,
                  t.tm_hour < 12 ? "AM" : "PM");
  } else {
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", year, month, day, t.tm_hour, t.tm_min, t.tm_sec);
  }
  return buf;
}

std::string FormatLocalDateTime(std::chrono::system_clock::time_point tp, std::string_view locale) {
  // Fractions of a second are lost here; `std::time_t` holds whole seconds on the usual platforms.
  std::time_t tt = std::chrono::system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&tt, &local);
  return FormatDateTime(local, locale);
}

}  // namespace engine
