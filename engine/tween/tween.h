#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/tween/ease.h"

namespace engine {

// The tween facility: values eased from a start to an end over time, and
// delayed calls, owned by the world (`Tweens(world)`) and advanced in the
// PostUpdate phase of every frame (after component Update, before LateUpdate).
//
// Rules:
// - A tween first advances in the first frame that begins after it was made.
//   One made in a component's Update, in a tween callback or between frames
//   counts its first delta in the next Step, so a 1 s delayed call made at
//   any point of frame N fires in the frame whose accumulated time since
//   frame N reaches 1 s.
// - Scaled tweens advance by Time::deltaTime (a time scale of 0 freezes them);
//   those set with SetUpdate(true) by Time::unscaledDeltaTime.
// - An end (of a delay, a cycle or the tween) counts as reached within 10 µs,
//   so float durations and float frame steps meet: 3 frames of 0.1 s end a
//   0.3 s tween.
// - The start value is read from the getter when the tween starts, i.e. once
//   its delay has passed, not when it is made.
// - Within a frame, tweens advance and complete in creation order.
// - A tween bound to a target (a GameObject or a Component) dies, without any
//   further callback, as soon as the target is destroyed (Destroy counts at
//   once, not only when the object is freed). Getters and setters may use a
//   raw pointer to the target: they are never called once it is gone.
// - Callbacks may create and kill tweens, including the running one.
// - Kill(complete=true) jumps to the end value and runs OnUpdate,
//   OnStepComplete and OnComplete once each (a tween still in its delay reads
//   its start value and runs OnStart first). For endless loops the end is the
//   end of the current cycle.
//
// Extending it: other modules add their own small helpers on the generic To,
// binding the tween to the component they animate, for example
//
//   inline TweenHandle TweenFade(SpriteRenderer* sr, float alpha, float duration) {
//     return Tweens(sr->world()).To(
//         sr, [sr] { return sr->color().a; },
//         [sr](float a) { Color c = sr->color(); c.a = a; sr->SetColor(c); }, alpha, duration);
//   }
//
// and callers chain the options: TweenFade(sr, 0, 1.5f).SetDelay(1).OnComplete(...).

enum class LoopType {
  Restart,      // every cycle runs start to end
  Yoyo,         // every second cycle plays the previous one backwards
  Incremental,  // every cycle continues from where the previous one ended
};

class TweenManager;

// A small value naming one tween or delayed call; holdable in a field. All
// operations are safe on a default (null) handle, on a finished or killed
// tween, and after the world is gone: they do nothing and read 0 / false.
// The option setters return the handle so they chain; set them right after
// creating the tween (a delay set after the tween started has no effect).
class TweenHandle {
 public:
  TweenHandle() = default;

  // True from creation until the tween completes, is killed or loses its target.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Stops the tween and clears this handle (other copies read inactive). With
  // `complete`, the end value and completion callbacks happen first, once.
  void Kill(bool complete = false);
  // Forgets the tween without stopping it.
  void Reset() { *this = TweenHandle{}; }

  // Seconds played after the delay; with `includeLoops` the completed cycles
  // count too, otherwise only the current cycle.
  float Elapsed(bool includeLoops = true) const;
  // Length of one cycle, or with `includeLoops` of all cycles (infinity for
  // endless loops). The delay is not part of it.
  float Duration(bool includeLoops = true) const;
  // Duration(true) - Elapsed(true): the play time left, not counting any part
  // of the delay still to wait. 0 when inactive.
  float Remaining() const;
  int CompletedLoops() const;

  TweenHandle SetDelay(float seconds) const;
  TweenHandle SetEase(Ease ease) const;
  // The curve (time 0..1 to progress) replaces the ease.
  TweenHandle SetCurve(const AnimationCurve& curve) const;
  // `loops` cycles in all; -1 loops without end; 0 and 1 play once.
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // true: advance on unscaled time, ignoring the time scale.
  TweenHandle SetUpdate(bool unscaled) const;
  // Swaps the ends: the value jumps now to the given end and tweens back to
  // what it is now. Only for getter/setter tweens that have not started.
  TweenHandle From() const;

  TweenHandle OnStart(std::function<void()> fn) const;         // delay over, start value read
  TweenHandle OnUpdate(std::function<void()> fn) const;        // after every value change
  TweenHandle OnStepComplete(std::function<void()> fn) const;  // at the end of every cycle
  TweenHandle OnComplete(std::function<void()> fn) const;      // once, at the very end

  bool operator==(const TweenHandle& o) const = default;

 private:
  friend class TweenManager;
  TweenManager* Manager() const;
  uint32_t mgrSlot_ = 0, mgrGen_ = 0;  // the manager's anchor object
  uint32_t index_ = 0, gen_ = 0;       // the tween's record
};

namespace tween_detail {

template <class T>
struct Value;
template <>
struct Value<float> {
  static constexpr int dims = 1;
  static void Store(float v, float* o) { o[0] = v; }
  static float Load(const float* i) { return i[0]; }
};
template <>
struct Value<Vec2> {
  static constexpr int dims = 2;
  static void Store(Vec2 v, float* o) { o[0] = v.x, o[1] = v.y; }
  static Vec2 Load(const float* i) { return {i[0], i[1]}; }
};
template <>
struct Value<Vec3> {
  static constexpr int dims = 3;
  static void Store(Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
  static Vec3 Load(const float* i) { return {i[0], i[1], i[2]}; }
};
template <>
struct Value<Color> {
  static constexpr int dims = 4;
  static void Store(Color c, float* o) { o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a; }
  static Color Load(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};

template <class T>
concept Tweenable = requires { Value<T>::dims; };

enum class State : uint8_t { Free, Waiting, Running, Finishing, Dead };
enum class TargetKind : uint8_t { None, GameObject, Component, Other };

struct Record {
  uint32_t gen = 1;
  State state = State::Free;
  uint8_t dims = 0;  // 0: a delayed call, no value
  TargetKind targetKind = TargetKind::None;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool startGiven = false;  // `from` is fixed (free values, From())
  int loops = 1;
  int completedLoops = 0;
  float duration = 0;
  float delay = 0;
  double delayElapsed = 0;
  double elapsed = 0;  // within the current cycle
  uint64_t createdFrame = 0;
  uint32_t targetSlot = 0, targetGen = 0;
  float from[4] = {}, to[4] = {};
  std::shared_ptr<const AnimationCurve> curve;
  std::function<void(float*)> get;
  std::function<void(const float*)> set;
  std::function<void()> onStart, onUpdate, onStep, onComplete;
};

}  // namespace tween_detail

class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;

  // Tweens the value read by `get` and written by `set` to `end` over
  // `duration` seconds, bound to `target` (may be null for an unbound tween).
  // The value type (float, Vec2, Vec3 or Color) is the getter's return type.
  template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
    requires tween_detail::Tweenable<T>
  TweenHandle To(Object* target, Getter get, Setter set, std::type_identity_t<T> end, float duration) {
    using V = tween_detail::Value<T>;
    auto [r, h] = Allocate(target, duration, V::dims);
    V::Store(end, r->to);
    r->get = [g = std::move(get)](float* out) mutable { V::Store(g(), out); };
    r->set = [s = std::move(set)](const float* in) mutable { s(V::Load(in)); };
    return h;
  }

  // A free value from `from` to `to`, reported through `onValue(T)` at every
  // change; bound to `target` when given.
  template <class T, class F>
    requires tween_detail::Tweenable<T>
  TweenHandle ToValue(T from, std::type_identity_t<T> to, float duration, F onValue, Object* target = nullptr) {
    using V = tween_detail::Value<T>;
    auto [r, h] = Allocate(target, duration, V::dims);
    V::Store(from, r->from);
    V::Store(to, r->to);
    r->startGiven = true;
    r->set = [s = std::move(onValue)](const float* in) mutable { s(V::Load(in)); };
    return h;
  }

  // Runs `fn` after `seconds` (at the end of every cycle when loops are set),
  // on scaled time unless `unscaled`; bound to `target` when given, so it is
  // dropped when the target is destroyed.
  TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false, Object* target = nullptr);

  // Does any live tween or delayed call (also one still in its delay) name
  // exactly this target? Tweens of its components or children do not count.
  bool IsTweening(const Object* target) const;
  // Kills every tween and delayed call bound to exactly this target, in
  // creation order; with `complete` each jumps to its end and runs its
  // completion callbacks once. Returns how many were live.
  int KillTweens(const Object* target, bool complete = false);
  // Kills every tween and delayed call that exists when it is called (ones
  // made by completion callbacks meanwhile live on).
  void KillAll(bool complete = false);
  // Live tweens and delayed calls.
  size_t activeCount() const;

  // The ease new tweens get (delayed calls have no ease). OutQuad unless changed.
  void SetDefaultEase(Ease e) { defaultEase_ = e; }
  Ease defaultEase() const { return defaultEase_; }

  void PostUpdate(World& world) override;

 private:
  friend class TweenHandle;
  using Record = tween_detail::Record;

  struct Anchor : Object {
    explicit Anchor(TweenManager* m) : owner(m) {}
    TweenManager* owner;
  };

  std::pair<Record*, TweenHandle> Allocate(Object* target, float duration, int dims);
  Record* Find(const TweenHandle& h);
  const Record* Find(const TweenHandle& h) const;
  bool IsLive(const Record& r) const;
  bool TargetAlive(const Record& r) const;
  void Advance(Record& r, double dt);
  bool Begin(Record& r);
  void Finish(Record& r);
  void Kill(Record& r, bool complete);
  void Apply(Record& r, int cycle, float fraction);
  void ApplyEnd(Record& r);
  float Progress(const Record& r, float fraction) const;
  void Release();
  void MarkDead(Record& r) {
    r.state = tween_detail::State::Dead;
    anyDead_ = true;
  }

  World& world_;
  std::deque<Record> records_;    // stable addresses while callbacks add more
  std::vector<uint32_t> active_;  // record indices in creation order
  std::vector<uint32_t> free_;
  std::vector<uint32_t> releasing_;
  Ease defaultEase_ = Ease::OutQuad;
  bool anyDead_ = false;  // some record waits for Release
  // Last, so it goes first: handles read null while the records are torn down.
  Anchor anchor_;
};

inline TweenManager& Tweens(World& world) { return world.Service<TweenManager>(); }

// Transform tweens, bound to the object. Move and rotation come in world and
// local forms; the single-axis forms leave the other axes as they are each frame,
// so an x and a y tween can run on one object together.
TweenHandle TweenMove(GameObject* obj, Vec3 to, float duration);
TweenHandle TweenMoveX(GameObject* obj, float x, float duration);
TweenHandle TweenMoveY(GameObject* obj, float y, float duration);
TweenHandle TweenLocalMove(GameObject* obj, Vec3 to, float duration);
TweenHandle TweenLocalMoveX(GameObject* obj, float x, float duration);
TweenHandle TweenLocalMoveY(GameObject* obj, float y, float duration);
TweenHandle TweenScale(GameObject* obj, Vec3 to, float duration);  // local scale
TweenHandle TweenScale(GameObject* obj, float uniform, float duration);
TweenHandle TweenScaleY(GameObject* obj, float y, float duration);
TweenHandle TweenRotate(GameObject* obj, float zDegrees, float duration);  // world rotation
TweenHandle TweenLocalRotate(GameObject* obj, float zDegrees, float duration);

inline TweenHandle TweenMove(Transform& t, Vec3 to, float d) { return TweenMove(t.gameObject(), to, d); }
inline TweenHandle TweenMoveX(Transform& t, float x, float d) { return TweenMoveX(t.gameObject(), x, d); }
inline TweenHandle TweenMoveY(Transform& t, float y, float d) { return TweenMoveY(t.gameObject(), y, d); }
inline TweenHandle TweenLocalMove(Transform& t, Vec3 to, float d) { return TweenLocalMove(t.gameObject(), to, d); }
inline TweenHandle TweenLocalMoveX(Transform& t, float x, float d) { return TweenLocalMoveX(t.gameObject(), x, d); }
inline TweenHandle TweenLocalMoveY(Transform& t, float y, float d) { return TweenLocalMoveY(t.gameObject(), y, d); }
inline TweenHandle TweenScale(Transform& t, Vec3 to, float d) { return TweenScale(t.gameObject(), to, d); }
inline TweenHandle TweenScale(Transform& t, float s, float d) { return TweenScale(t.gameObject(), s, d); }
inline TweenHandle TweenScaleY(Transform& t, float y, float d) { return TweenScaleY(t.gameObject(), y, d); }
inline TweenHandle TweenRotate(Transform& t, float z, float d) { return TweenRotate(t.gameObject(), z, d); }
inline TweenHandle TweenLocalRotate(Transform& t, float z, float d) { return TweenLocalRotate(t.gameObject(), z, d); }

}  // namespace engine
