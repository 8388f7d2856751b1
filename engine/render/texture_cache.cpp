#include "engine/render/texture_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/draw_list.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Sprite names come from scene and asset data; keep them inside the sprite folder.
bool SafeSpriteName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  std::filesystem::path p(name);
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

bool ReadFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Value of attribute `attr` inside the root <svg ...> tag, or empty.
std::string SvgRootAttribute(const std::string& svg, const std::string& attr) {
  size_t start = svg.find("<svg");
  if (start == std::string::npos) return {};
  size_t end = svg.find('>', start);
  if (end == std::string::npos) return {};
  std::string tag = svg.substr(start, end - start);
  size_t pos = 0;
  while ((pos = tag.find(attr, pos)) != std::string::npos) {
    bool boundary = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
    size_t eq = pos + attr.size();
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (boundary && eq < tag.size() && tag[eq] == '=') {
      size_t q = eq + 1;
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
        size_t close = tag.find(tag[q], q + 1);
        if (close != std::string::npos) return tag.substr(q + 1, close - q - 1);
      }
    }
    pos += attr.size();
  }
  return {};
}

// The SVG's own size in its user units: the viewBox, else width/height.
bool SvgSize(const std::string& svg, Vec2& size) {
  std::string vb = SvgRootAttribute(svg, "viewBox");
  if (!vb.empty()) {
    for (char& c : vb)
      if (c == ',') c = ' ';
    std::istringstream ss(vb);
    float x, y, w, h;
    if (ss >> x >> y >> w >> h && w > 0 && h > 0) {
      size = {w, h};
      return true;
    }
  }
  float w = std::strtof(SvgRootAttribute(svg, "width").c_str(), nullptr);
  float h = std::strtof(SvgRootAttribute(svg, "height").c_str(), nullptr);
  if (w > 0 && h > 0) {
    size = {w, h};
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- SpriteLibrary

SpriteLibrary::SpriteLibrary(World& world) : world_(world) {}

void SpriteLibrary::Reload() {
  sprites_.clear();
  overrides_ = Json();
  overridesLoaded_ = false;
}

const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  auto& slot = sprites_[name];
  if (!SafeSpriteName(name)) {
    if (!name.empty()) LogWarning("sprite name \"" + name + "\" is not a plain name under sprites/; drawn as nothing");
    return nullptr;
  }
  std::filesystem::path dir = world_.assetDir() / "sprites";
  if (!overridesLoaded_) {
    overridesLoaded_ = true;
    std::string text;
    if (ReadFile(dir / "sprites.json", text)) {
      try {
        overrides_ = Json::parse(text);
        if (!overrides_.is_object()) throw std::invalid_argument("expected an object of sprite names");
      } catch (const std::exception& e) {
        LogError((dir / "sprites.json").string() + ": " + e.what());
        overrides_ = Json();
      }
    }
  }

  auto info = std::make_unique<SpriteInfo>();
  info->name = name;
  auto bytes = std::make_shared<std::string>();
  if (ReadFile(dir / (name + ".svg"), *bytes)) {
    info->file = dir / (name + ".svg");
    info->vector = true;
    if (!SvgSize(*bytes, info->sourceSize)) {
      // No size in the root tag: ask the rasteriser for its natural size.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (!s) {
        LogWarning("sprite \"" + name + "\": unreadable SVG; drawn as nothing");
        return nullptr;
      }
      info->sourceSize = {static_cast<float>(s->w), static_cast<float>(s->h)};
      SDL_FreeSurface(s);
    }
  } else if (ReadFile(dir / (name + ".png"), *bytes)) {
    info->file = dir / (name + ".png");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 0, "PNG") : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
      LogWarning("sprite \"" + name + "\": unreadable PNG; drawn as nothing");
      return nullptr;
    }
    info->sourceSize = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
  } else {
    LogWarning("missing sprite \"" + name + "\" (no sprites/" + name + ".svg or .png); drawn as nothing");
    return nullptr;
  }
  info->bytes = std::move(bytes);

  if (overrides_.is_object() && overrides_.contains(name)) {
    try {
      const Json& o = overrides_.at(name);
      if (o.contains("pivot")) info->pivot = o.at("pivot").get<Vec2>();
      if (o.contains("pixelsPerUnit")) {
        float ppu = o.at("pixelsPerUnit").get<float>();
        if (!(ppu > 0)) throw std::invalid_argument("pixelsPerUnit must be positive");
        info->pixelsPerUnit = ppu;
      }
    } catch (const std::exception& e) {
      LogError("sprites.json: sprite \"" + name + "\": " + e.what());
    }
  }
  slot = std::move(info);
  return slot.get();
}

// ---------------------------------------------------------------- TextureCache

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  static bool imgInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)imgInit;
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    int m = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                     info.max_texture_height > 0 ? info.max_texture_height : 4096);
    maxTextureSize_ = std::min(m, 4096);
  }
}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [file, ft] : files_)
    for (auto& [w, e] : ft.byWidth)
      if (e.texture) gfx::DestroyTexture(e.texture);
  files_.clear();
}

size_t TextureCache::textureCount() const {
  size_t n = 0;
  for (auto& [file, ft] : files_) n += ft.byWidth.size();
  return n;
}

int TextureCache::BucketFor(float pixelWidth) const {
  if (!(pixelWidth > 8)) return 8;
  int k = static_cast<int>(std::ceil(2.0 * std::log2(static_cast<double>(pixelWidth)) - 1e-9));
  int w = static_cast<int>(std::ceil(std::pow(2.0, k / 2.0) - 1e-6));
  return std::clamp(w, 8, maxTextureSize_);
}

int TextureCache::LastRasterWidth(const std::filesystem::path& file) const {
  auto it = files_.find(file.string());
  return it == files_.end() ? 0 : it->second.lastWidth;
}

SpriteTexture TextureCache::Get(const SpriteInfo& sprite, float pixelWidth) {
  if (!renderer_ || !sprite.bytes) return {};
  FileTextures& ft = files_[sprite.file.string()];
  if (ft.failed) return {};
  int key = 0;
  if (sprite.vector) {
    key = BucketFor(pixelWidth);
    // Keep the raster height within the texture limit as well.
    if (sprite.aspect() < 1) key = std::min(key, std::max(8, static_cast<int>(maxTextureSize_ * sprite.aspect())));
  }
  auto it = ft.byWidth.find(key);
  if (it == ft.byWidth.end()) {
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.bytes->data(), static_cast<int>(sprite.bytes->size()));
    SDL_Surface* surface = nullptr;
    if (rw) {
      surface = sprite.vector ? IMG_LoadSizedSVG_RW(rw, key, 0) : IMG_Load_RW(rw, 0);
      SDL_RWclose(rw);
    }
    SDL_Texture* tex = surface ? gfx::CreateTextureFromSurface(renderer_, surface) : nullptr;
    Entry e;
    if (tex) {
      e.texture = tex;
      e.width = surface->w;
      e.height = surface->h;
      gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      gfx::SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      ++rasterisations_;
    }
    if (surface) SDL_FreeSurface(surface);
    if (!tex) {
      ft.failed = true;
      LogWarning("sprite \"" + sprite.name + "\": cannot make a texture (" + SDL_GetError() + "); drawn as nothing");
      return {};
    }
    it = ft.byWidth.emplace(key, e).first;
    // Keep the two most recently used raster sizes of this sprite.
    while (ft.byWidth.size() > 2) {
      auto oldest = ft.byWidth.end();
      for (auto j = ft.byWidth.begin(); j != ft.byWidth.end(); ++j)
        if (j != it && (oldest == ft.byWidth.end() || j->second.lastUse < oldest->second.lastUse)) oldest = j;
      gfx::DestroyTexture(oldest->second.texture);
      ft.byWidth.erase(oldest);
    }
  }
  it->second.lastUse = ++useCounter_;
  ft.lastWidth = it->second.width;
  return {it->second.texture, it->second.width, it->second.height};
}

}  // namespace engine
