#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/store/wand/bolt_target.h"

class GameManager;
class SaveManager;

// A walking demon: placed by scene data, it wanders to three random points of
// the store floor by path finding, then leaves through a random door; it buys
// and pays nothing, and vanishes at once when a bolt touches it.
class Devil : public engine::Component, public BoltTarget {
 public:
  static constexpr int kWandering = -1, kLeaving = 2;
  static constexpr int kLegs = 3;  // random points before the door

  engine::Vec2 moveSpeed{1.4f, 2.2f};  // lowest and highest walking speed
  engine::Ref<engine::BoxCollider2D> boxCollider2D;
  engine::Ref<engine::SpriteRenderer> sprite;
  std::string image;  // the picture shown once placed
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> shadow;
  std::vector<engine::ClipTransition> animations;  // [1] walk
  engine::NavAgent* ai = nullptr;
  engine::AnimationState animState;
  int _status = kWandering;
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  int c = 0;  // decisions made so far
  engine::Vec3 positionDelay{};
  // A leg that has not ended after this many seconds counts as ended, so a
  // point it can never reach does not keep it walking for ever.
  float legTimeLimit = 15;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override { placement_.Kill(); }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  bool HitBy(MagicFX& bolt) override;

  int Status() const { return _status; }
  engine::Vec2 Position() const;
  void SetPosition(engine::Vec2 p);
  // Places it after 0.25 s of scaled time and starts its walk.
  void SetPositionDelay(engine::Vec2 p);

  void GoToDestination(engine::Vec2 p);
  void Decision();
  void GoOut();

 private:
  void OnDelayPosition();
  void Arrived();
  void Vanish();
  engine::TweenHandle placement_;
  float legTime_ = 0;
};
