/*
 * Decodes and encodes UTF-8 and finds where user-perceived characters begin and end. Decode is the
 * base of the rest: Sanitize and ClusterBoundaries walk a string by adding the length it returns,
 * and IsClusterExtender decides which code points ClusterBoundaries keeps with the one before.
 */
#include "engine/text/utf8.h"

namespace engine::utf8 {

// The caller guarantees pos < s.size(), since the lead byte is read before any length check. For
// example E0 B8 81 builds up 0, then 0x38, then 0x0E01.
Decoded Decode(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t len;
  char32_t cp;
  // Smallest value that needs len bytes: C0 AF decodes to 0x2F, below 0x80, and is refused as
  // overlong.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  if (pos + len > s.size()) return {kReplacement, 1, false};
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {kReplacement, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past Unicode are not text.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, 1, false};
  return {cp, len, true};
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = Decode(text, pos);
    if (d.valid) {
      out.append(text.substr(pos, d.length));
    } else {
      // Each rejected byte becomes its own three-byte U+FFFD, so the result can outgrow the
      // reserved size.
      Append(out, kReplacement);
    }
    pos += d.length;
  }
  return out;
}

bool IsThai(char32_t cp) { return cp >= 0x0E01 && cp <= 0x0E7F; }

bool IsThaiLeadingVowel(char32_t cp) { return cp >= 0x0E40 && cp <= 0x0E44; }

bool IsClusterExtender(char32_t cp) {
  return cp == 0x0E31 || (cp >= 0x0E33 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E) ||
         (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D;
}

bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x205F;
}

bool IsInvisible(char32_t cp) {
  return cp == 0x200B || cp == 0x200C || cp == 0x2060 || cp == 0xFEFF;
}

// An empty text yields just {0}, which Typewriter counts as zero letters. A mark with no base
// before it, at the start or after a line break, opens a cluster of its own.
std::vector<std::size_t> ClusterBoundaries(std::string_view text) {
  std::vector<std::size_t> out;
  out.push_back(0);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded first = Decode(text, pos);
    pos += first.length;
    if (first.cp == '\r' && pos < text.size() && text[pos] == '\n') {
      ++pos;
    } else if (first.cp != '\r' && first.cp != '\n' && first.valid) {
      // Line breaks and invalid bytes skip this loop and stand alone. After a joined character the
      // loop goes on, so that character's marks attach too.
      while (pos < text.size()) {
        const Decoded next = Decode(text, pos);
        if (!next.valid || !IsClusterExtender(next.cp)) break;
        pos += next.length;
        // A joiner glues the following character as well.
        if (next.cp == 0x200D && pos < text.size()) {
          const Decoded joined = Decode(text, pos);
          if (!joined.valid) break;
          pos += joined.length;
        }
      }
    }
    out.push_back(pos);
  }
  return out;
}

}  // namespace engine::utf8
