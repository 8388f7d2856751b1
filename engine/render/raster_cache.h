#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace engine {

// Rasters of SVG pictures kept on disk, so a start does not rasterise again
// what an earlier start already did. A raster is found by a hash of the SVG's
// bytes (and of the rasteriser's version) and its pixel width: an edited
// picture or another size misses and is rasterised anew. Files are plain
// pixels, written whole and renamed into place; a damaged or foreign file
// reads as a miss. The folder is kept under a byte budget by dropping the
// least recently used files. Safe to use from several threads.
class RasterCache {
 public:
  static constexpr uintmax_t kDefaultBudget = 96u << 20;
  static constexpr int64_t kMinStoredPixels = 128 * 128;

  // No folder: every lookup misses and nothing is written.
  void SetFolder(std::filesystem::path folder, uintmax_t budgetBytes = kDefaultBudget);
  const std::filesystem::path& folder() const { return folder_; }

  // The SVG rasterised `width` pixels wide (height from its aspect), as an
  // ARGB8888 surface the caller frees; from disk when there, else rasterised
  // and stored. Null when the SVG cannot be rasterised.
  SDL_Surface* Rasterize(std::string_view svg, int width);
  // Whether a raster of this SVG and width is stored.
  bool Has(std::string_view svg, int width) const;
  // Only the disk: the stored raster, or null.
  SDL_Surface* Load(std::string_view svg, int width);
  void Store(std::string_view svg, int width, SDL_Surface* argb);

  static uint64_t Hash(std::string_view svg);
  std::filesystem::path FileFor(std::string_view svg, int width) const;

  // Counts since creation (tests and figures).
  uint64_t hits() const { return hits_; }
  uint64_t misses() const { return misses_; }

 private:
  void Prune();

  std::filesystem::path folder_;
  uintmax_t budget_ = kDefaultBudget;
  std::mutex mutex_;  // guards pruning and the counters
  uint64_t hits_ = 0, misses_ = 0;
};

// Rasterises SVG bytes `width` pixels wide (0: the picture's own size) to an
// ARGB8888 surface; null on failure. No disk involved.
SDL_Surface* RasterizeSvg(std::string_view svg, int width);

}  // namespace engine
