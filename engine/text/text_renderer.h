#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/font_cache.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextOptions {
  std::string font;  // file name in the fonts folder; its fallback chain fills in missing glyphs
  int sizePx = 30;
  int fontStyle = TTF_STYLE_NORMAL;  // TTF_STYLE_* mask
  SDL_Color color{255, 255, 255, 255};
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  // The box the text is aligned in; 0 fits that side to the text. Text that
  // does not fit grows the surface rather than being cut off.
  int boxWidth = 0;
  int boxHeight = 0;
  bool wrap = true;          // wrap lines to boxWidth (when it is set)
  float lineSpacing = 1.0f;  // multiple of the fonts' line height
};

// One stretch of a line drawn with one font and one script.
struct TextPiece {
  TTF_Font* font = nullptr;
  bool thai = false;
  std::string text;
  int width = 0;
};

struct TextLine {
  std::string text;  // what the line shows (wrap spaces and invisible characters removed)
  int width = 0;
  std::vector<TextPiece> pieces;
};

struct TextLayout {
  bool ok = false;  // false when the font could not be opened
  std::vector<TextLine> lines;
  int width = 0;   // widest line
  int height = 0;  // from the first line's top to the last line's bottom
  int ascent = 0;
  int lineHeight = 0;
  int missingGlyphs = 0;  // code points that no font of the chain provides
};

struct RenderedText {
  // ARGB8888 with straight (not premultiplied) alpha and blend mode BLEND:
  // every pixel has the text colour, the coverage is in alpha. Null when
  // there is nothing to draw (empty text and no box) or the font is missing.
  std::shared_ptr<SDL_Surface> surface;
  int width = 0;
  int height = 0;
  int lineCount = 0;
  int missingGlyphs = 0;
};

struct TextCacheLimits {
  std::size_t maxEntries = 256;
  std::size_t maxBytes = 32u << 20;  // pixel bytes of all cached surfaces
};

// Lays out and draws texts with HarfBuzz shaping through SDL_ttf. Lines are
// laid out here rather than by SDL_ttf's wrapped rendering so that Thai,
// which has no spaces between words, wraps between letters, and so that
// every run is drawn with a font of the chain that has its glyphs. Finished
// surfaces are kept in an LRU cache: drawing the same label every frame
// costs one lookup.
class TextRenderer {
 public:
  explicit TextRenderer(FontCache& fonts, TextCacheLimits limits = {});

  TextLayout Layout(std::string_view text, const TextOptions& options);
  RenderedText Render(std::string_view text, const TextOptions& options);

  void ClearCache();
  std::size_t CachedCount() const { return lru_.size(); }
  std::size_t CachedBytes() const { return cachedBytes_; }

 private:
  struct Entry {
    std::string key;
    RenderedText value;
    std::size_t bytes;
  };

  RenderedText Draw(const TextLayout& layout, const TextOptions& options);
  void Remember(std::string key, const RenderedText& value);

  FontCache& fonts_;
  TextCacheLimits limits_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  std::size_t cachedBytes_ = 0;
};

}  // namespace engine
