#include "engine/text/number_format.h"

#include <cctype>

namespace engine {

NumberCulture NumberCulture::ForLocale(std::string_view locale) {
  std::string lang;
  for (char c : locale) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  NumberCulture culture;
  if (lang == "es" || lang == "de" || lang == "it" || lang == "pt" || lang == "nl" || lang == "id" ||
      lang == "tr" || lang == "da") {
    culture.groupSeparator = ".";
  } else if (lang == "fr") {
    culture.groupSeparator = "\u202F";  // narrow no-break space, as French cultures group
  } else if (lang == "ru" || lang == "pl" || lang == "cs" || lang == "sv" || lang == "fi" || lang == "nb" ||
             lang == "uk") {
    culture.groupSeparator = "\u00A0";  // no-break space, so a price never wraps inside
  }
  return culture;
}

std::string FormatN0(long long value, const NumberCulture& culture) {
  // Work on the magnitude as unsigned: negating LLONG_MIN as a signed value overflows.
  unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits;
  do {
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  std::string out;
  if (value < 0) out = culture.negativeSign;
  for (std::size_t i = digits.size(); i-- > 0;) {
    out += digits[i];
    if (i != 0 && i % 3 == 0) out += culture.groupSeparator;
  }
  return out;
}

}  // namespace engine
