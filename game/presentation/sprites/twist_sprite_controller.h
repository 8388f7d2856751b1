#pragma once
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace engine {
class World;
}

// The two shared materials of room-object looks: the normal sprite material
// and the one twist material every look's build effect uses.
struct UpgradeMaterials {
  engine::Material* spriteMat = nullptr;
  engine::Material* twistMat = nullptr;
};

// Where looks get their materials: the room-object manager's spriteMat and
// twistMat, else the material library's shared "Sprite" and "Twist".
UpgradeMaterials UpgradeManagerMaterials(engine::World& world);

// Build effect of a newly shown look: for 0.1 s of game time its sprite is
// drawn with the shared twist material, whose twist fades from full to none;
// then the sprite gets its normal material back and the component removes
// itself. Only one look twists at a time: a controller that starts while
// another look's twist runs completes that twist at once.
//
// The sprite is the renderer on the component's object, else the one on the
// object's first child; with neither, the component only removes itself.
class TwistSpriteController : public engine::Component {
 public:
  static constexpr float kTwistDelay = 0.05f;     // full twist held this long
  static constexpr float kTwistDuration = 0.05f;  // then fades out linearly over this

  engine::Ref<engine::Material> defaultMat;
  engine::Ref<engine::Material> twistMat;
  engine::Ref<engine::SpriteRenderer> sp;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  void finish();
};
