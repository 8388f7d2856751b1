/*
 * Finds sprite files by name, works out their size and turns them into SDL textures at the width a
 * draw needs. SpriteLibrary keeps bytes and metadata until Reload; TextureCache keys its textures
 * by file path and raster width. Prefetch hands a vector raster to a worker thread, and
 * UploadFinished or Get later collects the surface and makes the texture on the calling thread. A
 * failure is remembered, by the library until Reload and by the cache until Clear. Whoever takes a
 * surface from its future must free it, while textures stay owned by the cache.
 */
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
  // A leading slash must be refused because joining an absolute path to the sprite folder would
  // discard the folder.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  std::filesystem::path p(name);
  // Checks whole path parts, so "units/tank" passes and "a/../b" does not, while a name such as
  // "a..b" is still allowed.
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
    // Needs white space before the match, so that looking for "width" skips the tail of
    // stroke-width="2" and searches on.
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
    // Commas and spaces both separate viewBox numbers: "0,0,64,32" becomes "0 0 64 32" and gives
    // 64 x 32.
    for (char& c : vb)
      if (c == ',') c = ' ';
    std::istringstream ss(vb);
    float x, y, w, h;
    if (ss >> x >> y >> w >> h && w > 0 && h > 0) {
      size = {w, h};
      return true;
    }
  }
  // strtof stops at the unit, so "64px" reads as 64; a missing attribute reads as 0 and fails the
  // test below.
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

// Destroys every SpriteInfo handed out so far. The new generation number tells holders of such
// pointers to call Find again.
void SpriteLibrary::Reload() {
  ++generation_;
  sprites_.clear();
  overrides_ = Json();
  overridesLoaded_ = false;
}

const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  // The empty entry goes in before the checks, so each early return below leaves a null behind:
  // later calls return it at once, without reading the disk or warning again until Reload.
  auto& slot = sprites_[name];
  if (!SafeSpriteName(name)) {
    if (!name.empty()) LogWarning("sprite name \"" + name + "\" is not a plain name under sprites/; drawn as nothing");
    return nullptr;
  }
  std::filesystem::path dir = world_.assetDir() / "sprites";
  if (!overridesLoaded_) {
    // Set before reading, so a missing or broken sprites.json is not tried again for every new
    // sprite.
    overridesLoaded_ = true;
    std::string text;
    if (ReadFile(dir / "sprites.json", text)) {
      try {
        overrides_ = Json::parse(text);
        if (!overrides_.is_object()) throw std::invalid_argument("expected an object of sprite names");
      } catch (const std::exception& e) {
        LogError((dir / "sprites.json").string() + ": " + e.what());
        // Back to a non-object value, so the override step below is skipped and sprites keep their
        // defaults.
        overrides_ = Json();
      }
    }
  }

  auto info = std::make_unique<SpriteInfo>();
  info->name = name;
  // Shared ownership lets a queued raster job keep the bytes alive after Reload has dropped the
  // SpriteInfo.
  auto bytes = std::make_shared<std::string>();
  if (ReadFile(dir / (name + ".svg"), *bytes)) {
    info->file = dir / (name + ".svg");
    info->vector = true;
    // A cut-off file parses as whatever came before the cut, often nothing.
    const size_t end = bytes->find_last_not_of(" \t\r\n");
    // `end` is the index of the last character that is not white space, so the six characters of
    // the closing tag start at end - 5. In "<svg></svg>" followed by a newline, `end` is 10 and
    // the compare starts at 5.
    if (end == std::string::npos || end < 5 || bytes->compare(end - 5, 6, "</svg>") != 0) {
      LogWarning("sprite \"" + name + "\": " + info->file.string() + " is truncated (no closing </svg>); drawn as nothing");
      return nullptr;
    }
    if (SvgSize(*bytes, info->sourceSize) &&
        std::max(info->sourceSize.x, info->sourceSize.y) > static_cast<float>(kMaxRasterSide)) {
      // Only a warning: sourceSize keeps the declared numbers, so the world size is unaffected,
      // and KeyFor limits the raster.
      LogWarning("sprite \"" + name + "\" declares " + std::to_string(static_cast<long long>(info->sourceSize.x)) +
                 " x " + std::to_string(static_cast<long long>(info->sourceSize.y)) + "; rasterised at most " +
                 std::to_string(kMaxRasterSide) + " pixels a side");
    } else if (info->sourceSize.x <= 0 || info->sourceSize.y <= 0) {
      // No size in the root tag: ask the rasteriser for its natural size.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
      // The loader leaves the stream open, so it is closed here, whether or not the load worked.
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
    // Decoded just to learn the picture's size; the 0 leaves closing the stream to us.
    // TextureCache::Get decodes the bytes again for the texture.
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
    // A bad override does not lose the sprite. The pivot is applied first, so it survives a
    // pixelsPerUnit that is rejected afterwards.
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
  // Reached only when everything needed was read. The pointer returned stays valid until Reload.
  slot = std::move(info);
  return slot.get();
}

// ---------------------------------------------------------------- TextureCache

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  // A static local, so SDL_image is initialised once however many caches are made.
  static bool imgInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)imgInit;
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    // A renderer may report 0 for its limits, meaning none is known; kMaxRasterSide then stands
    // in.
    int m = std::min(info.max_texture_width > 0 ? info.max_texture_width : kMaxRasterSide,
                     info.max_texture_height > 0 ? info.max_texture_height : kMaxRasterSide);
    maxTextureSize_ = std::min(m, kMaxRasterSide);
  }
}

TextureCache::~TextureCache() {
  // Must come before Clear: it fulfils every outstanding promise, so the waits in Clear can't
  // block on jobs nobody will run.
  StopWorker();
  Clear();
}

void TextureCache::StartWorker() {
  // Called for each queued job, but starts a thread only if none is running.
  if (worker_.joinable()) return;
  stopWorker_ = false;
  worker_ = std::thread([this] {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(jobsMutex_);
        jobsReady_.wait(lock, [this] { return stopWorker_ || !jobs_.empty(); });
        if (stopWorker_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs after the lock is released, so other threads can queue jobs while a slow raster is
      // being made.
      job.done.set_value(rasters_.Rasterize(*job.bytes, job.width));
    }
  });
}

void TextureCache::StopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    // Changed under the mutex so that the worker can't test its wait condition, miss the change
    // and then sleep through the notify.
    stopWorker_ = true;
    for (Job& j : jobs_) j.done.set_value(nullptr);  // never started
    jobs_.clear();
  }
  jobsReady_.notify_all();
  // A raster already being made is finished first, and its surface waits in the future for Clear
  // to free.
  worker_.join();
}

void TextureCache::Clear() {
  // Rasters in the making are waited for and dropped: their textures would belong to the old renderer state.
  for (auto& [key, p] : pending_)
    if (SDL_Surface* s = p.surface.get()) SDL_FreeSurface(s);
  pending_.clear();
  for (auto& [file, ft] : files_)
    for (auto& [w, e] : ft.byWidth)
      if (e.texture) gfx::DestroyTexture(e.texture);
  // This also forgets the `failed` marks, so broken files get another try.
  files_.clear();
}

size_t TextureCache::textureCount() const {
  size_t n = 0;
  for (auto& [file, ft] : files_) n += ft.byWidth.size();
  return n;
}

int TextureCache::BucketFor(float pixelWidth) const {
  // Written as a negated test so that NaN also ends up at the smallest size.
  if (!(pixelWidth > 8)) return 8;
  // Widths round up to half powers of two, so a slowly zooming sprite reuses its raster over a
  // range of sizes: 70 gives 91 and 100 gives 128. The small subtraction keeps an exact 128 from
  // slipping to the next step.
  int k = static_cast<int>(std::ceil(2.0 * std::log2(static_cast<double>(pixelWidth)) - 1e-9));
  int w = static_cast<int>(std::ceil(std::pow(2.0, k / 2.0) - 1e-6));
  return std::clamp(w, 8, maxTextureSize_);
}

int TextureCache::LastRasterWidth(const std::filesystem::path& file) const {
  auto it = files_.find(file.string());
  return it == files_.end() ? 0 : it->second.lastWidth;
}

int TextureCache::KeyFor(const SpriteInfo& sprite, float pixelWidth) const {
  // A bitmap has a single size, so all requests for it share key 0.
  if (!sprite.vector) return 0;
  int key = BucketFor(pixelWidth);
  // Keep the raster height within the texture limit as well.
  if (sprite.aspect() < 1) key = std::min(key, std::max(8, static_cast<int>(maxTextureSize_ * sprite.aspect())));
  return key;
}

// Accepts a null surface, which counts as a failure. The caller still owns the surface afterwards.
SDL_Texture* TextureCache::MakeTexture(SDL_Surface* surface, const std::string& name) {
  SDL_Texture* tex = surface ? gfx::CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (tex) {
    gfx::SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    gfx::SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++rasterisations_;
  } else {
    LogWarning("sprite \"" + name + "\": cannot make a texture (" + SDL_GetError() + "); drawn as nothing");
  }
  return tex;
}

void TextureCache::Insert(FileTextures& ft, int key, SDL_Texture* tex, int w, int h) {
  Entry e;
  e.texture = tex;
  e.width = w;
  e.height = h;
  e.lastUse = ++useCounter_;
  // `key` must not be present yet: emplace would keep the old entry and leave `tex` without an
  // owner. Callers ensure this by looking in byWidth first or by holding the one pending job for
  // that key.
  auto it = ft.byWidth.emplace(key, e).first;
  // Keep the two most recently used raster sizes of this sprite.
  while (ft.byWidth.size() > 2) {
    auto oldest = ft.byWidth.end();
    for (auto j = ft.byWidth.begin(); j != ft.byWidth.end(); ++j)
      if (j != it && (oldest == ft.byWidth.end() || j->second.lastUse < oldest->second.lastUse)) oldest = j;
    // A SpriteTexture returned earlier by Get may refer to this texture, so don't hold one across
    // later inserts for the same file.
    gfx::DestroyTexture(oldest->second.texture);
    ft.byWidth.erase(oldest);
  }
}

void TextureCache::Prefetch(const SpriteInfo& sprite, float pixelWidth) {
  if (!renderer_ || !sprite.bytes || !sprite.vector) return;
  const std::string file = sprite.file.string();
  // Uses find, not operator[], so that prefetching alone adds no empty record for the file.
  auto fit = files_.find(file);
  // The same key calculation as in Get, which is how Get recognises the raster when the sprite is
  // drawn.
  int key = KeyFor(sprite, pixelWidth);
  if (fit != files_.end() && (fit->second.failed || fit->second.byWidth.count(key))) return;
  auto pkey = std::make_pair(file, key);
  if (pending_.count(pkey)) return;
  pending_.emplace(std::move(pkey), Pending{RasterizeLater(sprite.bytes, key), sprite.name});
}

std::future<SDL_Surface*> TextureCache::RasterizeLater(std::shared_ptr<const std::string> svg, int width) {
  StartWorker();
  Job job{std::move(svg), width, {}};
  // The future has to be taken before the job is moved into the queue, as the promise goes with
  // it.
  std::future<SDL_Surface*> done = job.done.get_future();
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    jobs_.push_back(std::move(job));
  }
  jobsReady_.notify_one();
  return done;
}

void TextureCache::UploadFinished() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A zero wait only polls, so unfinished rasters are left for a later call and the frame isn't
    // held up.
    if (it->second.surface.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    SDL_Surface* s = it->second.surface.get();
    FileTextures& ft = files_[it->first.first];
    if (SDL_Texture* tex = MakeTexture(s, it->second.name))
      Insert(ft, it->first.second, tex, s->w, s->h);
    else
      ft.failed = true;
    if (s) SDL_FreeSurface(s);
    it = pending_.erase(it);
  }
}

SpriteTexture TextureCache::Get(const SpriteInfo& sprite, float pixelWidth) {
  if (!renderer_ || !sprite.bytes) return {};
  FileTextures& ft = files_[sprite.file.string()];
  if (ft.failed) return {};
  int key = KeyFor(sprite, pixelWidth);
  auto it = ft.byWidth.find(key);
  // On a miss the surface comes from the pending job if there is one, else from rasterising or
  // decoding right here, which holds up the caller.
  if (it == ft.byWidth.end()) {
    SDL_Surface* surface = nullptr;
    auto pending = pending_.find(std::make_pair(sprite.file.string(), key));
    if (pending != pending_.end()) {
      surface = pending->second.surface.get();  // already on its way: wait rather than rasterise twice
      // Erased because a future can be read only once, and UploadFinished must not insert the same
      // key again.
      pending_.erase(pending);
    } else if (sprite.vector) {
      surface = rasters_.Rasterize(*sprite.bytes, key);
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(sprite.bytes->data(), static_cast<int>(sprite.bytes->size()))) {
      surface = IMG_Load_RW(rw, 0);
      SDL_RWclose(rw);
    }
    SDL_Texture* tex = MakeTexture(surface, sprite.name);
    // The size is copied out before the surface is freed, since Insert needs it afterwards.
    int w = surface ? surface->w : 0, h = surface ? surface->h : 0;
    if (surface) SDL_FreeSurface(surface);
    if (!tex) {
      ft.failed = true;
      return {};
    }
    Insert(ft, key, tex, w, h);
    it = ft.byWidth.find(key);
  }
  // Hits count as use too, so the size being drawn is not the one Insert evicts next.
  it->second.lastUse = ++useCounter_;
  ft.lastWidth = it->second.width;
  return {it->second.texture, it->second.width, it->second.height};
}

}  // namespace engine
