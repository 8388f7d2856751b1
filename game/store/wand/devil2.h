#pragma once
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/store/wand/bolt_target.h"

class GameManager;

// A flying demon of wand mode: crosses the store from one side to the other
// in `speedTime` seconds and is gone; hit by a bolt it vanishes in a flash
// and drops gems, more the richer the player is, while the balance is below 100.
class Devil2 : public engine::Component, public BoltTarget {
 public:
  static constexpr float kEdgeX = 13.7f;
  static constexpr float kMinY = -1.8f, kMaxY = 13;
  static constexpr int kGemCap = 100;

  float speedTime = 5;
  std::string deadFX;  // template of the hit effect
  engine::TweenHandle tw;
  GameManager* gm = nullptr;
  engine::SpriteRenderer* sp = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override { tw.Kill(); }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  bool HitBy(MagicFX& bolt) override;

  // Gems a hit pays at `money` coins; draws a random number only below 20,000.
  static int GemsFor(int money, engine::Random& random);
  bool hit() const { return hit_; }

 private:
  void OnComplete();
  bool hit_ = false;
};
