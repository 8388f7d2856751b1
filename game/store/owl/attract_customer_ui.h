#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CustomerManager;
class GameManager;
class Owl;
class SaveManager;

// The owl boost's timer on the canvas: while it runs the ring empties over
// `attractTime` seconds, the label counts the minutes and seconds down and
// the customer spawner draws its short intervals. The time left goes into the
// record at every save and the boost resumes at the next start-up.
class AttractCustomerUI : public engine::Component {
 public:
  // Scene data.
  float attractTime = 120;  // seconds of one boost
  engine::Ref<CustomerManager> customerManager;
  engine::Ref<engine::GameObject> sign;  // shown while a boost runs
  engine::Ref<engine::Image> circle;     // the ring that empties
  engine::Ref<engine::Text> text;        // "mm:ss"
  engine::Ref<Owl> owl;                  // the perch

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  bool IsWorking() const { return tw.IsActive(); }

  // Start-up, from the customer spawner: resumes the boost the record holds.
  void Init();
  // Starts a boost, unless one runs.
  void OnAttractCustomer();
  // The canvas button: asks first; the answer starts the boost if none runs by then.
  void AttractCustomer();
  // The pause save: the seconds left into the record (0 with no boost).
  void SaveData();

  int countdown() const { return countdown_; }
  // Seconds the ring has left; 0 with no boost.
  float timeLeft() const { return tw.Remaining(); }
  // "mm:ss" of whole seconds, e.g. 119 -> "01:59".
  static std::string FormatCountdown(int seconds);
  // The whole seconds a label shows for `secondsLeft` on the ring: the
  // nearest, halves down, so a tick that lands a frame late on the ring still
  // shows the second it stands for.
  static int ShownSeconds(float secondsLeft);

 private:
  void StartRing(float seconds);
  void StartTicks();
  void onCountdown();
  void setText();
  void onComplete();
  void ShowRing(bool on);
  void SetAttracting(bool on);

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  engine::TweenHandle tw;   // the ring's fill; set exactly while a boost runs
  engine::TweenHandle tw2;  // the one-second ticks, or the wait for the first one after a resume
  int countdown_ = 0;       // whole seconds the label shows
};
