#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/track_binding.h"
#include "engine/scene/component.h"

namespace engine {

class Animator;

// A clip to play directly on an animator, without a state machine: what game
// code keeps in its "animations" lists (idle, walk). JSON: "walk" or
// {"clip": "walk", "speed": 1.5}.
struct ClipTransition {
  std::string clip;
  float speed = 1;
};
void to_json(Json& j, const ClipTransition& t);
void from_json(const Json& j, ClipTransition& t);

// A named state of an animator's controller. JSON: {"name": "Idle", "clip": "cat_idle", "speed": 1}.
struct AnimatorState {
  std::string name;
  std::string clip;
  float speed = 1;
};
void to_json(Json& j, const AnimatorState& s);
void from_json(const Json& j, AnimatorState& s);

// A transition between two states. It fires when its trigger is set (if it has
// one) and the state's normalized time has reached `exitTime` (if it has one).
// One with neither fires at the end of the clip (exit time 1).
// JSON: {"from": "Idle", "to": "Blink", "trigger": "blink"} or
//       {"from": "Blink", "to": "Idle", "exitTime": 1}.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string trigger;  // empty: none
  float exitTime = -1;  // normalized; below 0: none
};
void to_json(Json& j, const AnimatorTransition& t);
void from_json(const Json& j, AnimatorTransition& t);

// What Play(ClipTransition) hands back: a handle on that one playback. It
// reads as not playing once the animator plays something else or is gone.
class AnimationState {
 public:
  AnimationState() = default;
  bool IsPlaying() const;
  float normalizedTime() const;
  const std::string& clip() const { return clip_; }

 private:
  friend class Animator;
  Ref<Animator> animator_;
  uint64_t serial_ = 0;
  std::string clip_;
};

// Plays animation clips on its object and its descendants: either the named
// states of its controller (scene data: states, default state, transitions,
// triggers) or clips handed to it directly. One layer. Runs on scaled time, so
// a time scale of 0 freezes it; it updates after the default execution order,
// so a Play from an ordinary Update shows in the same frame.
//
// normalizedTime counts whole loops: 1.5 is half way through the second pass
// of a looping clip; a clip that does not loop holds its last frame from 1 on.
// Re-enabling the component (or its object) restarts the default state, so a
// reused object starts its animation afresh.
class Animator : public Component {
 public:
  static constexpr int kExecutionOrder = 1000;

  // --- scene data
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorTransition> transitions;
  float speed = 1;  // multiplies every state's speed; negative counts as 0

  void Visit(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Enters `stateName` at `normalizedTime` (0 = its start) and shows that pose
  // at once. An unknown name logs a warning and keeps the current state. Only
  // layer 0 exists.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
  // Plays a clip directly. When that clip is already playing it carries on
  // (a walk asked for again does not stutter); otherwise it starts from 0.
  AnimationState Play(const ClipTransition& transition);
  // Triggers stay set until a transition uses them (or ResetTrigger).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  const std::string& CurrentStateName();
  bool IsInState(const std::string& name);
  float normalizedTime() const;
  // Length in seconds of the clip playing; 0 when none.
  float currentClipLength() const { return clip_ ? clip_->length : 0; }
  bool HasState(const std::string& name) const { return FindState(name) >= 0; }

  // Runs the animation forward by `dt` seconds (before speed) and applies the pose.
  void Advance(float dt);

 private:
  int FindState(const std::string& name) const;
  void EnsureInitialised();
  std::shared_ptr<const AnimationClip> ClipOf(int stateIndex);
  void Enter(int stateIndex, double startSeconds);
  void EnterClip(std::shared_ptr<const AnimationClip> clip, float rate);
  void BindClip();
  void Sample();
  // A transition out of the current state whose conditions hold, or -1.
  int ReadyTransition() const;
  double Rate() const;

  bool initialised_ = false;
  bool enabledBefore_ = false;
  int state_ = -1;         // index into states; -1 with a clip means a direct clip
  std::string current_;    // name of the state (or the clip) playing
  std::shared_ptr<const AnimationClip> clip_;
  std::vector<std::shared_ptr<const AnimationClip>> stateClips_;
  float clipSpeed_ = 1;    // the state's or the clip transition's own speed
  double elapsed_ = 0;     // seconds of clip time since the state was entered
  uint64_t serial_ = 0;    // bumped at each entry, for AnimationState
  std::set<std::string> triggers_;
  struct Bound {
    size_t track;  // index in the clip, for messages
    TrackBinding binding;
  };
  std::vector<Bound> bindings_;  // the tracks of clip_ that found their target
  void Rebind(bool sameClip);
  std::set<std::string> warned_;  // binding faults already logged
  friend class AnimationState;
};

}  // namespace engine
