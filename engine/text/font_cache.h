#pragma once
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

// Keeps SDL_ttf initialised for as long as it lives (SDL_ttf counts
// init/quit pairs, so several owners may coexist). Needs no SDL video.
class TtfLibrary {
 public:
  TtfLibrary();
  ~TtfLibrary();
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Fonts by (file name, pixel size, style), opened on first use from one
// fonts folder and kept until the cache is destroyed. A font file may have a
// fallback chain: the fonts tried, in order, for characters it lacks. Chains
// are read from "fallbacks.json" in the fonts folder when present:
//   { "Loma.ttf": ["NotoSans-Regular.ttf"], ... }
// Not thread-safe: use from the thread that draws.
class FontCache {
 public:
  explicit FontCache(std::string fontDir);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  const std::string& FontDir() const { return fontDir_; }

  // The font, or nullptr when the name is not a plain file name of the fonts
  // folder, the file cannot be opened, or the size is not positive. A failure
  // is logged once and remembered. `style` is a mask of TTF_STYLE_* flags.
  TTF_Font* Get(std::string_view file, int pixelSize, int style = TTF_STYLE_NORMAL);

  void SetFallbacks(const std::string& file, std::vector<std::string> chain);
  // Reads a fallbacks file (object of file name -> array of file names).
  // Returns false, logging why, when it cannot be read or is malformed.
  bool LoadFallbacks(const std::string& path);
  const std::vector<std::string>& Fallbacks(std::string_view file) const;

  // The primary font followed by its fallbacks that could be opened, without
  // repeats. Empty when the primary font cannot be opened.
  std::vector<TTF_Font*> Chain(std::string_view file, int pixelSize, int style = TTF_STYLE_NORMAL);

  std::size_t OpenCount() const;

 private:
  using Key = std::tuple<std::string, int, int>;
  struct Closer {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };

  TtfLibrary library_;  // declared first: outlives the fonts below
  std::string fontDir_;
  std::map<Key, std::unique_ptr<TTF_Font, Closer>, std::less<>> fonts_;  // null = failed to open
  std::map<std::string, std::vector<std::string>, std::less<>> fallbacks_;
};

}  // namespace engine
