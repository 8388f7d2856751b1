#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace engine {

class Camera;

// Pictures of the running game written to files: screenshots of the whole
// screen and snapshots of one camera into an off-screen target. The program
// that draws plugs in its renderer and how to read its screen. Files are never
// replaced: a taken name gets a number (see WriteNewFile).
class Captures : public WorldService {
 public:
  explicit Captures(World& world) : world_(world) {}

  // Draws the current frame and returns its pixels (null with the reason).
  using ScreenSource = std::function<SurfacePtr(std::string* error)>;
  void SetScreenSource(ScreenSource s) { screen_ = std::move(s); }
  void SetRenderer(Renderer* r) { renderer_ = r; }

  // A screenshot "<folder>/<stem><ext>" taken when the frame is done (after
  // its updates; TakeScreenshots runs them).
  void RequestScreenshot(std::filesystem::path folder, std::string stem, ImageFormat format);
  size_t pendingScreenshots() const { return pending_.size(); }
  // Takes the screenshots asked for; returns the files written. Failures are
  // logged and the request dropped.
  std::vector<std::filesystem::path> TakeScreenshots();

  // Renders `camera` once into a render target of `width` x `height` pixels
  // and writes it as "<folder>/<stem><ext>": JPG (quality 100) and TGA as
  // 24-bit colour, PNG with alpha. The target and the read-back pixels are
  // released before it returns, and the renderer draws to the screen again.
  std::optional<std::filesystem::path> SnapshotCamera(Camera& camera, int width, int height, ImageFormat format,
                                                      const std::filesystem::path& folder, const std::string& stem,
                                                      std::string* error);

 private:
  struct Request {
    std::filesystem::path folder;
    std::string stem;
    ImageFormat format;
  };
  World& world_;
  ScreenSource screen_;
  Renderer* renderer_ = nullptr;
  std::vector<Request> pending_;
};

// Encodes `pixels` and writes them as a new file in `folder` (see WriteNewFile).
std::optional<std::filesystem::path> WriteImageFile(SDL_Surface* pixels, ImageFormat format,
                                                    const std::filesystem::path& folder, const std::string& stem,
                                                    std::string* error);

}  // namespace engine
