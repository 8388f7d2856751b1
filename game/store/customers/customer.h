#pragma once
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class GameManager;
class SaveManager;
class Counter;
class ItemSell;
class PotionTable;

// One visitor of the store. It walks by path finding to a display table that
// holds an item, carries the item to the counter, pays and leaves by a door.
// Each frame it looks whether it has arrived and then decides by its status.
class Customer : public engine::Component {
 public:
  enum Status { kBrowsing = -1, kToCounter = 0, kWaitingToPay = 1, kLeaving = 2 };

  // Template data.
  engine::Vec2 moveSpeed{1.6f, 2.4f};  // lowest and highest walking speed
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> itemTrf;  // the hand
  std::vector<engine::ClipTransition> animations;  // [0] idle, [1] walk
  bool male = true;
  int index = 0;  // the customer kind

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void Init(int kind, const std::string& image, bool isMale);

  // The name of the carried item, "" when nothing is carried.
  std::string PickedItemName() const;
  int Status() const { return _status; }
  engine::Vec2 Position() const;
  void SetPosition(engine::Vec2 p);
  // Places the customer at `p` a moment (0.25 s) after it was made, and only
  // then shows its picture and shadow.
  void SetPositionDelay(engine::Vec2 p);

  void FirstCome();
  void Decision();
  void GoToCheckOut();
  void PayForItem();
  void GoOut();
  void NewCharacter();
  void GoToDestination(engine::Vec2 p);
  // Takes an item object into the hand (its flight and pulse stop).
  void StartPickItem(ItemSell* item);
  // Makes the named item in the hand; false when the game cannot make it.
  bool StartPickItem(const std::string& itemName);

  ItemSell* pickedItem() const;
  PotionTable* selectedTable() const;
  Counter* counter() const;
  engine::GameObject* newMarker() const { return _new.get(); }
  int failedDecisions() const { return c; }
  bool placed() const { return placed_; }
  const engine::TweenHandle& paymentDelay() const { return tw; }

 private:
  void onDelayPosition();
  void RandomDestination();
  // Books a table with an item and walks there; false when none is free.
  bool GoToTable();
  void PickPotion();
  void Paid();
  void RandomVoice();
  void Play(size_t clip);
  bool Chance(int outOf);

  engine::Ref<engine::GameObject> body;    // parent of the new-kind marker
  engine::Ref<engine::GameObject> shadow;  // shown once placed
  engine::NavAgent* ai = nullptr;
  engine::AnimationState animState;
  engine::Ref<PotionTable> selectedTable_;
  engine::Ref<ItemSell> pickedItem_;
  engine::Ref<Counter> counter_;
  int _status = kBrowsing;
  int c = 0;  // decisions made without finding a table
  engine::Ref<engine::GameObject> _new;
  engine::TweenHandle tw;       // the pending payment
  engine::TweenHandle pause_;   // the pending decision after an idle pause
  std::string image;
  engine::Vec3 positionDelay{};
  bool placed_ = false;
};
