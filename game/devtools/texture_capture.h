#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Renders one camera into a picture of `width` x `height`: JPG (quality 100)
// or TGA in 24-bit colour, PNG with alpha, named after the first active child
// of `target`, else `imageName`, else the scene. Names keep to a safe set of
// characters (see SafeFileStem), so none leaves its folder, and an empty one
// takes the scene's name; an existing file is never replaced. Nothing in the
// game calls it: the driver's `snapshot` does. Only in development runs.
class TextureCapture : public engine::Component {
 public:
  enum class ImageType { JPG = 0, PNG = 1, TGA = 2 };

  engine::Ref<engine::Camera> camera;
  int width = 256;
  int height = 256;
  ImageType type = ImageType::JPG;  // "imageType" in scene data
  std::string path;  // folder of the picture (see CaptureFolder)
  engine::Ref<engine::GameObject> target;
  std::string imageName;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // The file name, extension aside, that the next snapshot takes.
  std::string ImageName() const;
  // The picture written by the last snapshot; empty when it failed.
  const std::string& lastFile() const { return lastFile_; }

 private:
  void SnapShot();
  std::string lastFile_;
};
