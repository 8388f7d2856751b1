#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class GameManager;
class SaveManager;

// A small popup on the screen canvas that stands by an object of the world
// and follows it while the camera pans, kept inside the screen and below the
// counters at its top. Opening plays
// "pop1" and arms a hide 5 s later on unscaled time, so the popup stays 5 s
// after it was last opened; a purchase hides it at once.
class AnchoredPopup : public engine::Component {
 public:
  static constexpr float kAutoHideSeconds = 5.0f;

  engine::Ref<engine::GameObject> anchor;  // the world object it stands by
  engine::Vec2 offset{0, 0};               // world units from the anchor (or the point it was moved to)
  float clearTop = 0;                      // canvas units at the top of the screen it never covers (the counters)
  engine::TweenHandle tw;                  // the pending hide
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Awake() override;  // a popup starts hidden
  void LateUpdate() override { Place(); }

  // Stands by this world point from now on instead of the anchor.
  void MoveTo(engine::Vec2 worldPoint);
  bool isShown() const;
  // The world point the popup stands by: the point it was moved to, else its
  // anchor's position, plus the offset. The popup's own transform is canvas units.
  engine::Vec2 WorldPoint() const;
  virtual void Hide();

 protected:
  void VisitPopup(engine::FieldVisitor& v);
  void CacheRefs();
  // Shown in place, "pop1", the hide re-armed.
  void Open();
  bool TutorialRuns();

 private:
  void Place();
  bool usePoint_ = false;
  engine::Vec2 point_{0, 0};
};
