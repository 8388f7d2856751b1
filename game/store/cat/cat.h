#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// The store cat: hidden until start-up has finished, then shown with its
// normal look; a scene event switches it to its angry look and back.
class Cat : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cat;        // the normal look
  engine::Ref<engine::GameObject> cat_angry;  // the angry look

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  // Shows the cat with exactly one look, the normal one (the game root's load callback).
  void Show();
  void Angry(bool value);

 private:
  bool shown_ = false;  // the game root has shown it
};
