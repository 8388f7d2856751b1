#pragma once
#include <string>
#include <string_view>

namespace engine {

// The parts of a culture that whole-number formatting needs.
struct NumberCulture {
  std::string groupSeparator = ",";
  std::string negativeSign = "-";

  // The culture for a locale name such as "en-US", "th_TH", "fr" or "es-ES"
  // (only the language part is read). Unknown or empty names give the default
  // culture, which groups with ",".
  static NumberCulture ForLocale(std::string_view locale);
};

// "N0": a whole number with group separators every three digits and no
// decimals, e.g. 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatN0(long long value, const NumberCulture& culture = {});

}  // namespace engine
