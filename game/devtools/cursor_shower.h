#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
}

// A finger that follows the pointer, for screen recordings: its object moves
// to the pointer each frame; `image` shows `press` from the frame the primary
// pointer went down and `finger` from the frame it came up. A press and a
// release between two frames leave `press` shown until the next release.
// Only in development runs; otherwise the picture stays hidden.
class CursorShower : public engine::Component {
 public:
  std::string finger;  // the picture while the pointer is up
  std::string press;   // the picture while it is down
  engine::Ref<engine::Image> image;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
