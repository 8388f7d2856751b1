#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class GrayscaleEffect;
}  // namespace engine

// One portrait of the customer album: a customer kind, in colour once met,
// else a dark silhouette.
class CustomerSlot : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  int index = 0;  // the customer kind shown
  engine::Ref<engine::GrayscaleEffect> fx;  // the locked look while enabled
  engine::Color lockColor{0.25f, 0.17f, 0.33f, 1};

  void Visit(engine::FieldVisitor& v) override;
  void Lock();
  void Unlock();
  void SetImage(const std::string& sprite);
  bool locked() const;
};
