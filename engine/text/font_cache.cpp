/*
 * Opens fonts on demand and hands out raw pointers that the cache keeps owning, so callers must
 * neither close them nor use them after the cache is gone. Lookups go through one map that also
 * stores failures as null, which stops a bad name from being retried and logged on every call.
 * Fallback chains are kept separately as plain names and are turned into fonts only when a chain
 * is requested.
 */
#include "engine/text/font_cache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

TtfLibrary::TtfLibrary() {
  ok_ = TTF_Init() == 0;
  if (!ok_) LogError(std::string("Text: TTF_Init failed: ") + TTF_GetError());
}

TtfLibrary::~TtfLibrary() {
  // Quits only after a successful init, so that the library's init/quit count stays balanced.
  if (ok_) TTF_Quit();
}

namespace {

// Font names come from scene and asset data: only plain file names inside
// the fonts folder are accepted, never a path that could lead elsewhere.
bool IsPlainFileName(std::string_view name) {
  // A NUL is refused because the path is later passed as a C string, which would end at that byte
  // and name a different file.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

FontCache::FontCache(std::string fontDir) : fontDir_(std::move(fontDir)) {
  const std::string chains = (std::filesystem::path(fontDir_) / "fallbacks.json").string();
  // The `error_code` overload keeps a file system error from throwing out of the constructor; an
  // absent file just means no chains.
  std::error_code ec;
  if (std::filesystem::exists(chains, ec)) LoadFallbacks(chains);
}

FontCache::~FontCache() = default;

TTF_Font* FontCache::Get(std::string_view file, int pixelSize, int style) {
  // Style is part of the key because `TTF_SetFontStyle` changes the font object itself; sharing
  // one object would restyle text that uses another style.
  auto it = fonts_.find(Key{std::string(file), pixelSize, style});
  if (it != fonts_.end()) return it->second.get();

  TTF_Font* font = nullptr;
  if (!library_.Ok()) {
    // Already logged by the library.
  } else if (!IsPlainFileName(file)) {
    LogError("Text: font name is not a plain file name: \"" + std::string(file) + "\"");
  } else if (pixelSize <= 0) {
    LogError("Text: font size must be positive: " + std::string(file) + " " + std::to_string(pixelSize));
  } else {
    const std::string path = (std::filesystem::path(fontDir_) / std::string(file)).string();
    // At the default 72 DPI one point is one pixel, so this is the em size in pixels.
    font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr) {
      LogError("Text: cannot open font " + path + ": " + TTF_GetError());
    } else {
      TTF_SetFontStyle(font, style);
      TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    }
  }
  // Reached on failure too: the null entry answers the next request for the same key.
  fonts_.emplace(Key(std::string(file), pixelSize, style), std::unique_ptr<TTF_Font, Closer>(font));
  return font;
}

void FontCache::SetFallbacks(const std::string& file, std::vector<std::string> chain) {
  fallbacks_[file] = std::move(chain);
}

bool FontCache::LoadFallbacks(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    LogError("Text: cannot read font fallbacks " + path);
    return false;
  }
  // With exceptions off, a syntax error yields a discarded value, which the `is_object` test below
  // rejects.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    LogError("Text: font fallbacks must be a JSON object: " + path);
    return false;
  }
  std::map<std::string, std::vector<std::string>, std::less<>> parsed;
  for (const auto& [file, chain] : doc.items()) {
    if (!chain.is_array()) {
      LogError("Text: fallbacks of " + file + " must be an array of font file names: " + path);
      return false;
    }
    for (const auto& name : chain) {
      if (!name.is_string()) {
        LogError("Text: fallbacks of " + file + " must be an array of font file names: " + path);
        return false;
      }
      parsed[file].push_back(name.get<std::string>());
    }
  }
  // Merged only after the whole file has passed, so a malformed one leaves the existing chains
  // untouched. Chains of fonts the file does not name stay as they were.
  for (auto& [file, chain] : parsed) fallbacks_[file] = std::move(chain);
  return true;
}

const std::vector<std::string>& FontCache::Fallbacks(std::string_view file) const {
  // Static, so the returned reference outlives the call when `file` has no chain.
  static const std::vector<std::string> kNone;
  auto it = fallbacks_.find(file);
  return it == fallbacks_.end() ? kNone : it->second;
}

std::vector<TTF_Font*> FontCache::Chain(std::string_view file, int pixelSize, int style) {
  std::vector<TTF_Font*> chain;
  TTF_Font* primary = Get(file, pixelSize, style);
  if (primary == nullptr) return chain;
  chain.push_back(primary);
  // Copy the names: Get() does not touch fallbacks_, but keep this robust anyway.
  const std::vector<std::string> names = Fallbacks(file);
  for (const std::string& name : names) {
    TTF_Font* f = Get(name, pixelSize, style);
    // Comparing pointers finds repeats because `Get` returns the same font for the same key. The
    // fallbacks' own chains are not followed.
    if (f != nullptr && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
  }
  return chain;
}

std::size_t FontCache::OpenCount() const {
  return static_cast<std::size_t>(
      std::count_if(fonts_.begin(), fonts_.end(), [](const auto& kv) { return kv.second != nullptr; }));
}

}  // namespace engine
