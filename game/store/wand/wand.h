#pragma once
#include "engine/core/math.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class GameManager;

// The witch's wand in wand mode: turns toward the last tap, fires a bolt from
// its tip and recharges for `spawnTime` seconds, its tint fading back to white.
class Wand : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> wand;     // its picture; the tint shows the recharge
  engine::Ref<engine::ParticleSystem> particles;  // glow from a shot until ready again
  engine::Ref<engine::ParticleSystem> burst;      // flash of a shot
  engine::Color color{1, 0.55f, 0.9f, 1};         // tint right after a shot
  engine::Ref<engine::GameObject> tip;            // where bolts start
  float spawnTime = 2;
  bool _ready = true;
  GameManager* gm = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void OnDestroy() override;

  // Shows or hides the wand's object.
  void SetEnable(bool on) { gameObject()->SetActive(on); }
  // Fires at the last tap when ready and a bolt is free; otherwise nothing.
  void Spell();
  void MagicReady();

 private:
  engine::TweenHandle recharge_;
};
