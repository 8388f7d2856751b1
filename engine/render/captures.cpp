/*
 * Writes pictures of the game to files along two routes that both end in WriteImageFile.
 * Screenshots are queued, and TakeScreenshots serves the whole queue from one read of the screen;
 * a camera snapshot is rendered off-screen and written at once. The queue logs its failures, while
 * SnapshotCamera hands them back through its error string.
 */
#include "engine/render/captures.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/new_file.h"
#include "engine/render/camera.h"

namespace engine {

std::optional<std::filesystem::path> WriteImageFile(SDL_Surface* pixels, ImageFormat format,
                                                    const std::filesystem::path& folder, const std::string& stem,
                                                    std::string* error) {
  std::vector<uint8_t> bytes;
  // Encoding comes first, so a picture that cannot be encoded leaves no file behind.
  if (!EncodeImage(pixels, format, bytes, error)) return std::nullopt;
  return WriteNewFile(folder, stem, ImageExtension(format),
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

void Captures::RequestScreenshot(std::filesystem::path folder, std::string stem, ImageFormat format) {
  pending_.push_back({std::move(folder), std::move(stem), format});
}

std::vector<std::filesystem::path> Captures::TakeScreenshots() {
  std::vector<std::filesystem::path> written;
  if (pending_.empty()) return written;
  std::vector<Request> todo;
  // Emptied before the capture: the requests are gone even if it fails, and one added while
  // screen_ draws waits for the next call.
  todo.swap(pending_);
  if (!screen_) {
    LogWarning("screenshot: this run has no screen to capture");
    return written;
  }
  std::string error;
  SurfacePtr pixels = screen_(&error);
  if (!pixels) {
    LogWarning("screenshot: cannot read the screen: " + error);
    return written;
  }
  for (const Request& r : todo) {
    // A request that fails is logged and the remaining ones are still written.
    if (auto file = WriteImageFile(pixels.get(), r.format, r.folder, r.stem, &error))
      written.push_back(*file);
    else
      LogWarning("screenshot: " + error);
  }
  return written;
}

std::optional<std::filesystem::path> Captures::SnapshotCamera(Camera& camera, int width, int height, ImageFormat format,
                                                              const std::filesystem::path& folder,
                                                              const std::string& stem, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::filesystem::path> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!renderer_) return fail("this run draws nothing (no renderer)");
  // 16384 is still accepted, 0 and 16385 are not.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    return fail("the size " + std::to_string(width) + "x" + std::to_string(height) + " is not a picture size");
  SurfacePtr pixels;
  {
    RenderTarget target(renderer_->sdl(), width, height);
    if (!target.ok()) return fail(std::string("cannot make a render target: ") + SDL_GetError());
    {
      // bound ends with this inner block, after the camera was drawn and before the pixels are
      // read.
      auto bound = target.Bind();
      renderer_->RenderCamera(world_, camera, width, height);
    }
    pixels = target.ReadPixels();
  }  // the target goes here, whatever follows
  if (!pixels) return fail(std::string("cannot read the rendered pixels: ") + SDL_GetError());
  return WriteImageFile(pixels.get(), format, folder, stem, error);
}

}  // namespace engine
