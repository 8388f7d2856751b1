/*
 * Lays text out into lines of single-font pieces and draws them into one cached surface. Text is
 * normalised, split into paragraphs at newlines, cut into clusters that each get a font and a
 * script, and then wrapped by measuring shaped runs. Drawing gathers the coverage of all pieces in
 * one alpha buffer and applies the colour last. The script is a setting on the shared font object,
 * so it has to be set again before each measurement or drawing. Finished results are stored under
 * a key built from the text and its options, and the least recently used ones are dropped when a
 * limit is passed.
 */
#include "engine/text/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Line breaks become "\n", tabs spaces; other control characters and broken
// UTF-8 (as U+FFFD) never reach the font engine.
std::string Normalise(std::string_view text) {
  const std::string clean = utf8::Sanitize(text);
  std::string out;
  out.reserve(clean.size());
  for (std::size_t i = 0; i < clean.size(); ++i) {
    // Unsigned, so that bytes of multi-byte characters (0x80 and up) pass the `>= 0x20` test
    // below; as negative `char` values they would be dropped.
    const unsigned char c = static_cast<unsigned char>(clean[i]);
    if (c == '\r') {
      out += '\n';
      // Takes "\r\n" as one break: "a\r\nb" becomes "a\nb", not two breaks with a blank line
      // between.
      if (i + 1 < clean.size() && clean[i + 1] == '\n') ++i;
    } else if (c == '\t') {
      out += ' ';
    } else if (c == '\n' || (c >= 0x20 && c != 0x7F)) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Spaces, digits and punctuation belong to no script: they keep the font and
// script of what precedes them, so "ราคา 1,250" stays one shaped run when the
// Thai font has digits.
bool IsCommon(char32_t cp) {
  if (cp < 0x80) return !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'));
  // U+00AA and U+00BA are left out of the Latin-1 symbol range because they are letters (ordinal
  // indicators). U+00D7 and U+00F7 are the multiplication and division signs, which sit among
  // letters.
  return (cp >= 0x00A0 && cp <= 0x00BF && cp != 0x00AA && cp != 0x00BA) || cp == 0x00D7 || cp == 0x00F7 ||
         (cp >= 0x2000 && cp <= 0x206F) || utf8::IsInvisible(cp);
}

// Thai vowels and signs written after their syllable's consonant: a line
// never starts with one.
bool IsThaiFollowingSign(char32_t cp) {
  return cp == 0x0E30 || cp == 0x0E32 || cp == 0x0E45 || cp == 0x0E46 || cp == 0x0E2F;
}

// The zero width joiner and the variation selectors only affect how neighbours are drawn, so a
// font is not passed over for lacking them.
bool NeedsGlyph(char32_t cp) {
  return cp != 0x200D && !(cp >= 0xFE00 && cp <= 0xFE0F) && !utf8::IsInvisible(cp);
}

// The smallest unit that wrapping may separate: bytes [begin, end) of the paragraph. Its space,
// script and break properties are judged by its first code point alone.
struct Cluster {
  std::size_t begin = 0;
  std::size_t end = 0;
  char32_t first = 0;
  int font = 0;  // index into the chain
  bool thai = false;
  bool space = false;
  bool invisible = false;
  bool breakBefore = false;
};

// Splits one paragraph into clusters and measures any range of them. It keeps a view of the text
// and a reference to the font chain, so both must outlive it. `missing` is added to, not reset,
// which lets one counter run over all paragraphs.
class ParagraphLayout {
 public:
  ParagraphLayout(std::string_view text, const std::vector<TTF_Font*>& chain, int& missing)
      : text_(text), chain_(chain) {
    const std::vector<std::size_t> bounds = utf8::ClusterBoundaries(text);
    clusters_.reserve(bounds.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
      Cluster c;
      c.begin = bounds[i];
      c.end = bounds[i + 1];
      c.first = utf8::Decode(text, c.begin).cp;
      c.space = utf8::IsSpace(c.first);
      c.invisible = utf8::IsInvisible(c.first);
      const Cluster* prev = clusters_.empty() ? nullptr : &clusters_.back();
      const bool common = IsCommon(c.first);
      // A common character at the start of a paragraph has nothing to inherit, so it counts as not
      // Thai and searches the chain from the primary font.
      c.thai = common ? (prev != nullptr && prev->thai) : utf8::IsThai(c.first);
      c.font = PickFont(c, common && prev != nullptr ? prev->font : -1, missing);
      if (prev != nullptr) {
        // A line may break after a run of spaces, after an invisible character, or between two
        // Thai clusters. The Thai case excludes the place after a leading vowel and the place
        // before a following sign, since either break would tear a syllable apart.
        c.breakBefore = (prev->space && !c.space) || prev->invisible ||
                        (utf8::IsThai(prev->first) && utf8::IsThai(c.first) &&
                         !utf8::IsThaiLeadingVowel(prev->first) && !IsThaiFollowingSign(c.first));
      }
      clusters_.push_back(c);
    }
  }

  std::size_t Size() const { return clusters_.size(); }
  bool IsSpace(std::size_t i) const { return clusters_[i].space; }
  bool BreakBefore(std::size_t i) const { return clusters_[i].breakBefore; }

  // Clusters [from, to) as shaped pieces, trailing spaces left out.
  std::vector<TextPiece> Pieces(std::size_t from, std::size_t to) const {
    while (to > from && clusters_[to - 1].space) --to;
    std::vector<TextPiece> pieces;
    for (std::size_t i = from; i < to; ++i) {
      const Cluster& c = clusters_[i];
      // Skipped without closing the current piece, so text on both sides of an invisible character
      // can still be shaped as one run.
      if (c.invisible) continue;
      TTF_Font* font = chain_[static_cast<std::size_t>(c.font)];
      if (pieces.empty() || pieces.back().font != font || pieces.back().thai != c.thai) {
        pieces.push_back(TextPiece{font, c.thai, {}, 0});
      }
      pieces.back().text.append(text_.substr(c.begin, c.end - c.begin));
    }
    for (TextPiece& p : pieces) {
      // Must precede measuring: another piece may have left the same font set to the other script,
      // and shaping, hence width, can depend on it.
      SetScript(p);
      int w = 0;
      int h = 0;
      if (TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h) == 0) p.width = w;
    }
    return pieces;
  }

  // Measures whole runs afresh instead of adding up cluster widths, because kerning and shaping
  // make the width of a run differ from the sum of its parts. Trailing spaces do not count.
  int Width(std::size_t from, std::size_t to) const {
    int w = 0;
    for (const TextPiece& p : Pieces(from, to)) w += p.width;
    return w;
  }

  static void SetScript(const TextPiece& p) { TTF_SetFontScriptName(p.font, p.thai ? "Thai" : "Latn"); }

 private:
  // Returns an index into the chain: `preferred` if that font has the whole cluster, else the
  // first font that does. -1 means no preference. A cluster with no code point that needs a glyph
  // is accepted by whichever font is tried first.
  int PickFont(const Cluster& c, int preferred, int& missing) const {
    std::vector<char32_t> cps;
    for (std::size_t pos = c.begin; pos < c.end;) {
      const utf8::Decoded d = utf8::Decode(text_, pos);
      if (NeedsGlyph(d.cp)) cps.push_back(d.cp);
      pos += d.length;
    }
    const auto provides = [&](int f) {
      return std::all_of(cps.begin(), cps.end(), [&](char32_t cp) {
        return TTF_GlyphIsProvided32(chain_[static_cast<std::size_t>(f)], cp) != 0;
      });
    };
    if (preferred >= 0 && provides(preferred)) return preferred;
    for (std::size_t f = 0; f < chain_.size(); ++f) {
      if (provides(static_cast<int>(f))) return static_cast<int>(f);
    }
    // No single font has the whole cluster: draw it with the primary font and
    // count each code point that no font of the chain has.
    for (char32_t cp : cps) {
      const bool anywhere = std::any_of(chain_.begin(), chain_.end(),
                                        [&](TTF_Font* f) { return TTF_GlyphIsProvided32(f, cp) != 0; });
      if (!anywhere) ++missing;
    }
    return 0;
  }

  std::string_view text_;
  const std::vector<TTF_Font*>& chain_;
  std::vector<Cluster> clusters_;
};

// Greedy line filling: take the last break opportunity that still fits; when
// a single word is wider than the line, break it between letters.
void WrapParagraph(const ParagraphLayout& para, int maxWidth,
                   std::vector<TextLine>& out) {
  // An empty range still adds a line, without pieces, which is how blank lines keep their height.
  const auto emit = [&](std::size_t from, std::size_t to) {
    TextLine line;
    line.pieces = para.Pieces(from, to);
    for (const TextPiece& p : line.pieces) {
      line.text += p.text;
      line.width += p.width;
    }
    out.push_back(std::move(line));
  };
  const std::size_t n = para.Size();
  std::size_t start = 0;
  bool continued = false;
  while (true) {
    // Spaces at the wrap point are swallowed, but those opening a paragraph stay. If nothing
    // except spaces is left, no extra blank line is added.
    if (continued) {
      while (start < n && para.IsSpace(start)) ++start;
      if (start == n) return;
    }
    if (maxWidth <= 0 || start == n || para.Width(start, n) <= maxWidth) {
      emit(start, n);
      return;
    }
    // 0 stands for "no break found"; real candidates start at start + 1, so they can't be 0.
    std::size_t cut = 0;
    for (std::size_t c = start + 1; c < n; ++c) {
      if (!para.BreakBefore(c)) continue;
      // With letters and spaces 10 px wide and a 50 px limit, "aaa bb cc" has candidates 4 ("aaa",
      // 30 px) and 7 ("aaa bb", 60 px). The second is too wide, so the cut stays at 4.
      if (para.Width(start, c) > maxWidth) break;
      cut = c;
    }
    if (cut == 0) {
      // Largest prefix of letters that fits; at least one letter per line.
      std::size_t lo = start + 1;
      std::size_t hi = n - 1;
      cut = lo;
      // Binary search over prefix lengths. With six 10 px letters and a 35 px limit, mid = 3 fits
      // (30), mid = 4 does not (40), and the cut is 3. If even one letter is too wide, `cut` keeps
      // its initial start + 1, so each round moves forward and the outer loop ends.
      while (lo <= hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (para.Width(start, mid) <= maxWidth) {
          cut = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
    }
    emit(start, cut);
    start = cut;
    continued = true;
  }
}

// Any option that affects the picture has to be added here; otherwise two different texts would
// share one cached surface.
std::string CacheKey(std::string_view text, const TextOptions& o) {
  std::string key;
  key.reserve(text.size() + o.font.size() + 64);
  const auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  // The lengths keep the variable parts apart: without them, text "ab" with font "c" would start
  // like text "a" with font "bc".
  put(text.size());
  key.append(text);
  put(o.font.size());
  key.append(o.font);
  put(o.sizePx);
  put(o.fontStyle);
  put(o.color.r);
  put(o.color.g);
  put(o.color.b);
  put(o.color.a);
  put(static_cast<int>(o.hAlign));
  put(static_cast<int>(o.vAlign));
  put(o.boxWidth);
  put(o.boxHeight);
  put(o.wrap);
  put(o.lineSpacing);
  return key;
}

}  // namespace

TextRenderer::TextRenderer(FontCache& fonts, TextCacheLimits limits) : fonts_(fonts), limits_(limits) {}

TextLayout TextRenderer::Layout(std::string_view text, const TextOptions& options) {
  TextLayout layout;
  const std::vector<TTF_Font*> chain = fonts_.Chain(options.font, options.sizePx, options.fontStyle);
  if (chain.empty()) return layout;
  layout.ok = true;

  const std::string clean = Normalise(text);
  // 0 tells `WrapParagraph` not to wrap.
  const int maxWidth = options.wrap ? options.boxWidth : 0;
  std::size_t pos = 0;
  // The part after the last newline is always laid out, even when empty: "a\n" gives two lines and
  // an empty text gives one blank line.
  while (true) {
    const std::size_t nl = clean.find('\n', pos);
    const std::string_view para =
        std::string_view(clean).substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    ParagraphLayout paragraph(para, chain, layout.missingGlyphs);
    WrapParagraph(paragraph, maxWidth, layout.lines);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }

  // Line metrics come from the fonts the text uses, so a Latin label is not
  // spaced for the taller Thai fallback it never draws.
  std::vector<TTF_Font*> used{chain.front()};
  for (const TextLine& line : layout.lines) {
    for (const TextPiece& p : line.pieces) {
      if (std::find(used.begin(), used.end(), p.font) == used.end()) used.push_back(p.font);
    }
    layout.width = std::max(layout.width, line.width);
  }
  int descent = 0;
  int skip = 0;
  for (TTF_Font* f : used) {
    layout.ascent = std::max(layout.ascent, TTF_FontAscent(f));
    // SDL_ttf reports the descent as a negative number, so it is negated to get the depth below
    // the baseline.
    descent = std::max(descent, -TTF_FontDescent(f));
    skip = std::max(skip, TTF_FontLineSkip(f));
  }
  // A NaN or infinite spacing counts as 1 and a negative one as 0; the line height below is then
  // at least one pixel.
  const float spacing = std::isfinite(options.lineSpacing) ? std::max(options.lineSpacing, 0.0f) : 1.0f;
  layout.lineHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(skip) * spacing)));
  const int lines = static_cast<int>(layout.lines.size());
  // Spacing applies between lines only: three lines with a line height of 40, ascent 30 and
  // descent 10 take 2 * 40 + 30 + 10 = 120.
  layout.height = (lines - 1) * layout.lineHeight + layout.ascent + descent;
  return layout;
}

RenderedText TextRenderer::Render(std::string_view text, const TextOptions& options) {
  std::string key = CacheKey(text, options);
  if (auto it = index_.find(key); it != index_.end()) {
    // `splice` relinks the node without moving it, so the iterator and the key view held in
    // `index_` stay valid. The returned value shares its surface with the cache, so a caller that
    // changes the pixels changes them for later hits too.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->value;
  }
  const TextLayout layout = Layout(text, options);
  RenderedText result = layout.ok ? Draw(layout, options) : RenderedText{};
  // A missing font is not cached, so it is logged once by the font cache
  // and found as soon as it appears.
  if (layout.ok) Remember(std::move(key), result);
  return result;
}

RenderedText TextRenderer::Draw(const TextLayout& layout, const TextOptions& options) {
  RenderedText out;
  out.lineCount = static_cast<int>(layout.lines.size());
  out.missingGlyphs = layout.missingGlyphs;
  const bool empty = std::all_of(layout.lines.begin(), layout.lines.end(),
                                 [](const TextLine& l) { return l.pieces.empty(); });
  // The box is a minimum size. Empty text in a box gives a fully transparent surface of the box's
  // size.
  out.width = std::max(options.boxWidth, empty ? 0 : layout.width);
  out.height = std::max(options.boxHeight, empty ? 0 : layout.height);
  if (out.width <= 0 || out.height <= 0) return out;

  // Coverage of all pieces first, then the colour: overlapping glyph edges
  // of neighbouring pieces combine as one layer of ink.
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  const int contentHeight = empty ? 0 : layout.height;
  int top = 0;
  if (options.vAlign == VAlign::Middle) top = (out.height - contentHeight) / 2;
  if (options.vAlign == VAlign::Bottom) top = out.height - contentHeight;

  for (std::size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    int x = 0;
    if (options.hAlign == HAlign::Center) x = (out.width - line.width) / 2;
    if (options.hAlign == HAlign::Right) x = out.width - line.width;
    const int baseline = top + static_cast<int>(li) * layout.lineHeight + layout.ascent;
    for (const TextPiece& piece : line.pieces) {
      ParagraphLayout::SetScript(piece);
      // Drawn in white because only the alpha of the result is read; the real colour is applied at
      // the end.
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (glyphs == nullptr) {
        LogWarning(std::string("Text: cannot draw \"") + piece.text + "\": " + TTF_GetError());
        // Moves on by the measured width even when drawing fails, so the following pieces keep
        // their places.
        x += piece.width;
        continue;
      }
      if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(glyphs);
        glyphs = converted;
        if (glyphs == nullptr) {
          x += piece.width;
          continue;
        }
      }
      // Lines pieces up by baseline, not by top: with a layout ascent of 40, a font whose ascent
      // is 30 starts 10 pixels lower.
      const int oy = baseline - TTF_FontAscent(piece.font);
      SDL_LockSurface(glyphs);
      for (int sy = 0; sy < glyphs->h; ++sy) {
        const int dy = oy + sy;
        if (dy < 0 || dy >= out.height) continue;
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(glyphs->pixels) + sy * glyphs->pitch);
        std::uint8_t* dst = alpha.data() + static_cast<std::size_t>(dy) * static_cast<std::size_t>(out.width);
        for (int sx = 0; sx < glyphs->w; ++sx) {
          const int dx = x + sx;
          // Glyph images can reach past the measured width, so columns outside the surface are
          // clipped, as rows are above.
          if (dx < 0 || dx >= out.width) continue;
          const unsigned a = row[sx] >> 24;
          if (a == 0) continue;
          const unsigned d = dst[dx];
          // Layers coverage with rounding: 128 over 128 gives 128 + (128 * 127 + 127) / 255 = 192.
          // The sum can't pass 255, so the cast loses nothing.
          dst[dx] = static_cast<std::uint8_t>(a + (d * (255 - a) + 127) / 255);
        }
      }
      SDL_UnlockSurface(glyphs);
      SDL_FreeSurface(glyphs);
      x += piece.width;
    }
  }

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, out.width, out.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    LogError(std::string("Text: cannot create surface: ") + SDL_GetError());
    return out;
  }
  const std::uint32_t rgb = (std::uint32_t{options.color.r} << 16) | (std::uint32_t{options.color.g} << 8) |
                            std::uint32_t{options.color.b};
  for (int y = 0; y < out.height; ++y) {
    // Rows are found through the pitch, which may be larger than width * 4.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    const std::uint8_t* src = alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (int xx = 0; xx < out.width; ++xx) {
      // Scales coverage by the text's own opacity; full coverage at alpha 128 gives 128. The
      // colour bits are written even where alpha is 0, as straight alpha allows.
      const std::uint32_t a = (src[xx] * std::uint32_t{options.color.a} + 127) / 255;
      row[xx] = (a << 24) | rgb;
    }
  }
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  // SDL frees the surface when the last holder lets go, so a caller's copy survives eviction and
  // `ClearCache`.
  out.surface = std::shared_ptr<SDL_Surface>(surface, SDL_FreeSurface);
  return out;
}

// Expects a key that is not cached yet; `Render` calls it only after a miss.
void TextRenderer::Remember(std::string key, const RenderedText& value) {
  const std::size_t bytes =
      value.surface ? static_cast<std::size_t>(value.surface->pitch) * static_cast<std::size_t>(value.surface->h) : 0;
  // A surface larger than the whole budget would push out every entry, itself included. Refusing
  // it here also means the eviction loop below stops before it reaches the new entry.
  if (bytes > limits_.maxBytes || limits_.maxEntries == 0) return;
  lru_.push_front(Entry{std::move(key), value, bytes});
  // The index key is a view of the string inside the list node, so the entry must be in the list
  // first; list nodes do not move.
  index_.emplace(lru_.front().key, lru_.begin());
  cachedBytes_ += bytes;
  while (lru_.size() > limits_.maxEntries || cachedBytes_ > limits_.maxBytes) {
    Entry& last = lru_.back();
    cachedBytes_ -= last.bytes;
    // Erased before `pop_back`, while the string that the index key views still exists.
    index_.erase(last.key);
    lru_.pop_back();
  }
}

void TextRenderer::ClearCache() {
  // Emptied before the list, which owns the strings its keys view.
  index_.clear();
  lru_.clear();
  cachedBytes_ = 0;
}

}  // namespace engine
