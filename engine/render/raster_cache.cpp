/*
 * Turns SVG bytes into ARGB8888 pixels and keeps the larger results as files, so the same picture
 * at the same width is read back instead of drawn again. Rasterize drives it: Load tries the disk,
 * RasterizeSvg does the work on a miss, and Store writes the result and lets Prune bring the
 * folder back under its budget. Load and Store share one layout, a 12-byte header and then rows of
 * pixels without padding, so a change to one needs the same change in the other.
 */
#include "engine/render/raster_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[4] = {'P', 'S', 'R', '1'};
constexpr size_t kHeader = 12;  // magic, width, height

// Lowest byte first whatever the machine: a width of 300 (0x12c) is stored as 2c 01 00 00.
void PutU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  // Through unsigned char first: a signed char such as 0xc8 would otherwise extend its sign into
  // the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

}  // namespace

SDL_Surface* RasterizeSvg(std::string_view svg, int width) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return s;
}

uint64_t RasterCache::Hash(std::string_view svg) {
  // FNV-1a, seeded with the rasteriser's version: a new SDL_image rasterises anew.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](unsigned char c) {
    h ^= c;
    h *= 0x100000001b3ull;
  };
  for (int v : {SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL}) mix(static_cast<unsigned char>(v));
  for (char c : svg) mix(static_cast<unsigned char>(c));
  return h;
}

void RasterCache::SetFolder(std::filesystem::path folder, uintmax_t budgetBytes) {
  // Made by the first raster stored: a start that fails early leaves the data folder as it was.
  folder_ = std::move(folder);
  budget_ = budgetBytes;
}

std::filesystem::path RasterCache::FileFor(std::string_view svg, int width) const {
  char name[48];
  // The width stands beside the hash, so one picture can have several files, such as one ending in
  // -256.raster and one in -512.raster.
  std::snprintf(name, sizeof name, "%016llx-%d.raster", static_cast<unsigned long long>(Hash(svg)), width);
  return folder_ / name;
}

bool RasterCache::Has(std::string_view svg, int width) const {
  std::error_code ec;
  return !folder_.empty() && std::filesystem::is_regular_file(FileFor(svg, width), ec);
}

SDL_Surface* RasterCache::Load(std::string_view svg, int width) {
  if (folder_.empty() || width <= 0) return nullptr;
  std::filesystem::path file = FileFor(svg, width);
  std::ifstream in(file, std::ios::binary);
  char header[kHeader];
  if (!in || !in.read(header, kHeader) || std::memcmp(header, kMagic, 4) != 0) return nullptr;
  uint32_t w = GetU32(header + 4), h = GetU32(header + 8);
  // Checked before allocating, to keep a damaged header from asking for a huge surface.
  if (w != static_cast<uint32_t>(width) || h == 0 || h > 16384) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  bool ok = true;
  // Row by row, as SDL may pad a row: the pitch can exceed w * 4 bytes.
  for (int y = 0; y < s->h && ok; ++y) ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + y * s->pitch, w * 4));
  if (ok) ok = in.peek() == std::char_traits<char>::eof();  // a longer file is not ours either
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::error_code ec;
  // Prune goes by modification time, so a hit has to renew it; a failure here only makes the file
  // look older.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);  // recently used
  return s;
}

void RasterCache::Store(std::string_view svg, int width, SDL_Surface* s) {
  if (folder_.empty() || !s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w != width) return;
  std::error_code made;
  std::filesystem::create_directories(folder_, made);
  if (made) return;
  std::filesystem::path file = FileFor(svg, width);
  std::filesystem::path tmp = file;
  // Threads storing the same raster write to separate temporary files, and the extension is no
  // longer .raster, so Prune passes over them.
  tmp += ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    char header[kHeader];
    std::memcpy(header, kMagic, 4);
    PutU32(header + 4, static_cast<uint32_t>(s->w));
    PutU32(header + 8, static_cast<uint32_t>(s->h));
    out.write(header, kHeader);
    for (int y = 0; y < s->h; ++y) out.write(static_cast<const char*>(s->pixels) + y * s->pitch, s->w * 4);
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  Prune();
}

void RasterCache::Prune() {
  std::lock_guard<std::mutex> lock(mutex_);
  namespace fs = std::filesystem;
  std::error_code ec;
  struct File {
    fs::path path;
    fs::file_time_type time;
    uintmax_t size;
  };
  std::vector<File> files;
  uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(folder_, ec)) {
    if (e.path().extension() != ".raster") continue;
    File f{e.path(), e.last_write_time(ec), e.file_size(ec)};
    if (ec) continue;
    total += f.size;
    files.push_back(std::move(f));
  }
  if (total <= budget_) return;
  // Oldest first: with a budget of 96 MB, 100 MB stored and oldest files of 3 and 2 MB, both go
  // and 95 MB stay.
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.time < b.time; });
  for (const File& f : files) {
    if (total <= budget_) break;
    if (fs::remove(f.path, ec)) total -= f.size;
  }
}

SDL_Surface* RasterCache::Rasterize(std::string_view svg, int width) {
  if (SDL_Surface* s = Load(svg, width)) {
    // The lock covers just the counter; rasterising runs outside it, so threads work in parallel,
    // and two that miss the same picture both draw it.
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_;
    return s;
  }
  SDL_Surface* s = RasterizeSvg(svg, width);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++misses_;
  }
  // Small pictures rasterise in well under a millisecond: not worth a file.
  if (s && static_cast<int64_t>(s->w) * s->h >= kMinStoredPixels) Store(svg, width, s);
  return s;
}

}  // namespace engine
