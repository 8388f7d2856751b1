#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// One decoded code point. An invalid or truncated sequence decodes as
// U+FFFD with length 1, so a walk over any byte string always moves forward.
struct Decoded {
  char32_t cp;
  std::size_t length;
  bool valid;
};

inline constexpr char32_t kReplacement = 0xFFFD;

Decoded Decode(std::string_view text, std::size_t pos);
void Append(std::string& out, char32_t cp);
// The same text with every invalid sequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);

bool IsThai(char32_t cp);
// Thai vowels written before the consonant they follow in speech (เ แ โ ใ ไ).
bool IsThaiLeadingVowel(char32_t cp);
// Joins the preceding character into one cluster: combining marks (Thai
// above/below vowels and tone marks, Latin diacritics), spacing marks such as
// SARA AM, ZWJ and variation selectors.
bool IsClusterExtender(char32_t cp);
bool IsSpace(char32_t cp);
// Zero-width characters that draw nothing (ZWSP, ZWNJ, word joiner, BOM...).
bool IsInvisible(char32_t cp);

// Byte offsets of user-perceived character (grapheme cluster) boundaries:
// the first is 0, the last is text.size(). "\r\n" is one cluster. Never
// splits a UTF-8 sequence or a base from its marks.
std::vector<std::size_t> ClusterBoundaries(std::string_view text);

}  // namespace engine::utf8
