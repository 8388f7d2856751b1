#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

class InteractObject;
class PlantHerb;

// The garden's hand: walks to a bed when it is to be harvested or sown and
// hands control back to the bed on arrival; then stays until sent again.
class Mole : public engine::Component {
 public:
  // Scene data: [0] idle, [1] walk, [2] dig (played once on arrival).
  std::vector<engine::ClipTransition> animations;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  engine::NavAgent* ai = nullptr;
  engine::Animator* anim = nullptr;
  bool reached = true;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void GoToDestination(engine::Vec2 position);
  void GotoInteractObject(PlantHerb* bed, engine::Vec2 position);
  void SetTarget(PlantHerb* bed);
  PlantHerb* target() const { return interactObject_.get(); }

 private:
  void Play(size_t clip);
  engine::Ref<PlantHerb> interactObject_;
  bool digging_ = false;
};
