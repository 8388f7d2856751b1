#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class BoxCollider2D;
}

class AttractCustomerUI;
class GameManager;
class OwlFly;

// The owl's perch in the store: a tap sends the owl out and starts the boost
// that brings customers faster for a while.
class Owl : public engine::Component {
 public:
  // Scene data.
  engine::Ref<AttractCustomerUI> customerUI;         // the boost timer
  engine::Ref<engine::GameObject> owl;               // the perched owl's picture
  engine::Ref<OwlFly> owlFly;                        // the owl in flight
  engine::Ref<engine::BoxCollider2D> boxCollider2D;  // the perch's tap area

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  // The tap on the perch: only while no boost runs and the owl is home.
  void AttractCustomers();
  // Sends the owl and starts the boost.
  void AttractingCustomers();

  // The perched picture and the tap area, together: the owl is either on its
  // perch and can be sent, or away (out, or on its way back).
  void ShowPerched(bool perched);
  void SetTapArea(bool on);

 private:
  GameManager* gm = nullptr;
};
