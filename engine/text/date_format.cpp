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
  if (month < 1 || month > 12) return {};
  const std::string lang = Language(locale);
  const char* const* names = lang == "th" ? kThai : lang == "es" ? kSpanish : lang == "fr" ? kFrench : kEnglish;
  return names[month - 1];
}

std::string FormatDate(const LocalDateTime& d, std::string_view pattern, std::string_view locale) {
  std::string out;
  size_t i = 0;
  auto take = [&](std::string_view token) {
    if (pattern.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
  };
  while (i < pattern.size()) {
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

}  // namespace engine
