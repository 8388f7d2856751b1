#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

class Wand;

// The canvas switch of wand mode. `ON` is the one way the game root's
// `isWand` is written: it shows or hides the witch's wand and picks the
// button's sprite.
class WandButton : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> image;
  std::string normal, on;  // the button's sprites, off and on
  engine::Ref<Wand> wand;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  bool ON() const;
  void SetON(bool v);
  void Toggle();
};
