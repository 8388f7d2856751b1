#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Image;
}

// The picture behind the title screen, drawn at random from `sprites` once
// per start of the scene.
class TitleBackground : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  std::vector<std::string> sprites;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
};
