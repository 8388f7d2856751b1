/*
 * Renders one camera to a picture file on request. The scene system reaches SnapShot by name
 * through the method table; it checks the run and the camera, maps the component's image type to
 * the engine's format, and passes size, folder and ImageName's result to the Captures service. The
 * outcome stays in lastFile_ for the caller to read afterwards.
 */
#include "game/devtools/texture_capture.h"

#include "engine/core/log.h"
#include "engine/core/new_file.h"
#include "engine/render/camera.h"
#include "engine/render/captures.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/devtools/capture_folder.h"

using namespace engine;

namespace {
constexpr const char* kNoName = "capture";  // neither the object nor the scene gives a usable name
}

void TextureCapture::Visit(FieldVisitor& v) {
  v.Field("camera", camera);
  v.Field("width", width);
  v.Field("height", height);
  v.Field("imageType", type);  // "type" names the component in scene data
  v.Field("path", path);
  v.Field("target", target);
  v.Field("imageName", imageName);
}

void TextureCapture::Methods(MethodTable& m) { m.Add("SnapShot", [this] { SnapShot(); }); }

std::string TextureCapture::ImageName() const {
  std::string name;
  if (const GameObject* t = target.get()) {
    for (const GameObject* child : t->transform().children())
      if (child->activeInHierarchy()) {
        name = child->name();
        break;
      }
  } else if (!imageName.empty()) {
    name = imageName;
  } else {
    name = world().sceneName();
  }
  std::string safe = SafeFileStem(name);
  // A target without an active child also arrives here with an empty name: imageName is not
  // consulted once a target is set. kNoName closes the chain, so the result is never empty.
  if (safe.empty()) safe = SafeFileStem(world().sceneName());
  return safe.empty() ? kNoName : safe;
}

void TextureCapture::SnapShot() {
  // Cleared before the first check, so every early return leaves it empty and an older picture is
  // not taken for this one.
  lastFile_.clear();
  if (!DevelopmentRun(world())) {
    LogWarning("TextureCapture: snapshots are taken in development runs only (--dev)");
    return;
  }
  Camera* cam = camera.get();
  if (!cam) {
    LogWarning("TextureCapture: no camera to render");
    return;
  }
  const ImageFormat format = type == ImageType::PNG ? ImageFormat::Png
                             : type == ImageType::TGA ? ImageFormat::Tga
                                                      : ImageFormat::Jpg;
  std::string error;
  auto file = world().Service<Captures>().SnapshotCamera(*cam, width, height, format, CaptureFolder(world(), path),
                                                         ImageName(), &error);
  if (!file) {
    LogWarning("TextureCapture: " + error);
    return;
  }
  lastFile_ = file->string();
  Log("-- Snap the texture!!! --");
  Log("texture snapshot: " + lastFile_);
}
