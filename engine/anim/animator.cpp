/*
 * Moves a clip clock forward and writes the pose for that time onto the object and its
 * descendants, with clips picked by a state machine or handed over directly. Update runs Advance,
 * which alternates between taking ready transitions and adding time to elapsed_, and then Sample
 * applies the bound tracks. Entering a state or a direct clip sets clip_, clipSpeed_, elapsed_ and
 * serial_ together before calling Rebind, because the bindings belong to the clip held in clip_.
 * While a direct clip plays, state_ is -1, which keeps the transitions out of play.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/clip_library.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Rejects misspelt keys instead of ignoring them. A "comment" key is accepted in every object, so
// data files can carry notes.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what) {
  if (!j.is_object()) throw std::invalid_argument(std::string("expected an object for ") + what);
  for (auto& [k, v] : j.items()) {
    bool ok = k == "comment";
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) throw std::invalid_argument(std::string("unknown key \"") + k + "\" in " + what);
  }
}

std::string RequireString(const Json& j, const char* key, const char* what) {
  if (!j.contains(key) || !j[key].is_string())
    throw std::invalid_argument(std::string(what) + " needs \"" + key + "\" (a string)");
  return j[key].get<std::string>();
}

// A state whose clip is missing still runs (and reaches its end) so the
// controller's transitions keep working; it just moves nothing.
std::shared_ptr<const AnimationClip> EmptyClip(const std::string& name) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  return c;
}

}  // namespace

// ---- data forms

void to_json(Json& j, const ClipTransition& t) {
  // Normal speed collapses to the bare string form, which from_json reads back as speed 1.
  if (t.speed == 1)
    j = t.clip;
  else
    j = Json{{"clip", t.clip}, {"speed", t.speed}};
}
void from_json(const Json& j, ClipTransition& t) {
  if (j.is_string()) {
    t = {j.get<std::string>(), 1};
    return;
  }
  CheckKeys(j, {"clip", "speed"}, "a clip transition");
  t.clip = RequireString(j, "clip", "a clip transition");
  t.speed = j.value("speed", 1.0f);
}

void to_json(Json& j, const AnimatorState& s) {
  j = Json{{"name", s.name}, {"clip", s.clip}};
  if (s.speed != 1) j["speed"] = s.speed;
}
void from_json(const Json& j, AnimatorState& s) {
  CheckKeys(j, {"name", "clip", "speed"}, "a state");
  s.name = RequireString(j, "name", "a state");
  s.clip = j.contains("clip") ? RequireString(j, "clip", "a state") : std::string();
  s.speed = j.value("speed", 1.0f);
}

void to_json(Json& j, const AnimatorTransition& t) {
  j = Json{{"from", t.from}, {"to", t.to}};
  if (!t.trigger.empty()) j["trigger"] = t.trigger;
  if (t.exitTime >= 0) j["exitTime"] = t.exitTime;
}
void from_json(const Json& j, AnimatorTransition& t) {
  CheckKeys(j, {"from", "to", "trigger", "exitTime"}, "a transition");
  t.from = RequireString(j, "from", "a transition");
  t.to = RequireString(j, "to", "a transition");
  t.trigger = j.contains("trigger") ? RequireString(j, "trigger", "a transition") : std::string();
  // Below 0 means no exit time. A transition with just a trigger keeps -1 and can fire at any
  // moment; one with neither condition becomes 1 below.
  t.exitTime = -1;
  if (j.contains("exitTime")) {
    if (!j["exitTime"].is_number() || j["exitTime"].get<float>() < 0)
      throw std::invalid_argument("\"exitTime\" must be a number from 0 (normalized time)");
    t.exitTime = j["exitTime"].get<float>();
  }
  if (t.trigger.empty() && t.exitTime < 0) t.exitTime = 1;  // at the clip's end
}

// ---- AnimationState

bool AnimationState::IsPlaying() const {
  Animator* a = animator_.get();
  return a && serial_ != 0 && a->serial_ == serial_;
}

float AnimationState::normalizedTime() const { return IsPlaying() ? animator_->normalizedTime() : 0; }

// ---- Animator

void Animator::Visit(FieldVisitor& v) {
  v.Field("states", states);
  v.Field("defaultState", defaultState);
  v.Field("transitions", transitions);
  v.Field("speed", speed);
}

void Animator::Awake() {
  std::string where = "Animator on \"" + gameObject()->Path() + "\": ";
  // Faults in the controller data are logged and the animator still runs: an unknown default falls
  // back to the first state, and ReadyTransition passes over a transition whose target is unknown.
  if (!defaultState.empty() && FindState(defaultState) < 0)
    LogError(where + "default state \"" + defaultState + "\" is not one of its states");
  for (const AnimatorTransition& t : transitions) {
    if (FindState(t.from) < 0) LogError(where + "transition from unknown state \"" + t.from + "\"");
    if (FindState(t.to) < 0) LogError(where + "transition to unknown state \"" + t.to + "\"");
  }
  EnsureInitialised();
}

void Animator::OnEnable() {
  if (enabledBefore_) {
    // Back from being disabled: start over, as a fresh copy would.
    if (!states.empty()) {
      // Dropping both the state and the clip gets past the early return in EnsureInitialised. With
      // clip_ null, Enter also sees a different clip and binds all its tracks again. A direct clip
      // that was playing gives way to the default state here.
      state_ = -1;
      clip_.reset();
      triggers_.clear();
      EnsureInitialised();
    } else if (clip_) {
      // Without states there is no default to return to, so the direct clip restarts from 0. The
      // new serial makes handles from before the restart read as not playing.
      elapsed_ = 0;
      ++serial_;
      Rebind(true);
      Sample();
    }
  }
  enabledBefore_ = true;
}

void Animator::Update() {
  EnsureInitialised();
  Advance(time().deltaTime());
}

int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::EnsureInitialised() {
  // A direct clip counts as initialised although state_ is -1; otherwise the next Update would
  // replace it with the default state.
  if (state_ >= 0 || clip_ || states.empty()) return;
  int def = defaultState.empty() ? 0 : FindState(defaultState);
  Enter(def < 0 ? 0 : def, 0);
  Sample();
}

std::shared_ptr<const AnimationClip> Animator::ClipOf(int i) {
  // A changed number of states drops the whole cache, since the slots are matched to states by
  // index alone.
  if (stateClips_.size() != states.size()) stateClips_.assign(states.size(), nullptr);
  auto& slot = stateClips_[i];
  if (slot && slot->name == states[i].clip) return slot;
  std::shared_ptr<const AnimationClip> c;
  if (!states[i].clip.empty()) c = world().Service<ClipLibrary>().Find(states[i].clip);  // logs a fault once
  slot = c ? c : EmptyClip(states[i].clip);
  return slot;
}

// Clip seconds per second of game time. Each factor is clamped by itself, since -1 times -2 would
// otherwise run forward at 2.
double Animator::Rate() const { return std::max(0.0f, speed) * static_cast<double>(std::max(0.0f, clipSpeed_)); }

void Animator::Enter(int i, double startSeconds) {
  std::shared_ptr<const AnimationClip> c = ClipOf(i);
  // Must be compared before clip_ is overwritten, as Rebind uses it to decide whether the existing
  // bindings still fit.
  bool sameClip = c == clip_;
  state_ = i;
  current_ = states[i].name;
  clip_ = std::move(c);
  clipSpeed_ = states[i].speed;
  elapsed_ = startSeconds;
  ++serial_;
  Rebind(sameClip);
}

void Animator::EnterClip(std::shared_ptr<const AnimationClip> c, float rate) {
  bool sameClip = c == clip_;
  state_ = -1;
  // The clip's name stands in for a state name, so CurrentStateName and IsInState answer with it
  // during a direct clip.
  current_ = c->name;
  clip_ = std::move(c);
  clipSpeed_ = rate;
  elapsed_ = 0;
  ++serial_;
  Rebind(sameClip);
}

void Animator::Rebind(bool sameClip) {
  // Re-entering the clip that is bound only refreshes it, unless some track
  // missed its target: that may have appeared since.
  bool whole = clip_ && bindings_.size() == clip_->tracks.size();
  // A binding goes dead when its write was refused. One dead binding forces a full bind, which
  // gives that track another try at this entry.
  bool alive = std::none_of(bindings_.begin(), bindings_.end(), [](const Bound& b) { return b.binding.dead(); });
  if (sameClip && whole && alive) {
    for (Bound& b : bindings_) b.binding.Refresh();
    return;
  }
  BindClip();
}

void Animator::BindClip() {
  bindings_.clear();
  if (!clip_) return;
  bindings_.reserve(clip_->tracks.size());
  for (size_t i = 0; i < clip_->tracks.size(); ++i) {
    // The binding keeps a pointer to this track, so the bindings must not be sampled after clip_
    // has moved to another clip without a new bind.
    const ClipTrack& tr = clip_->tracks[i];
    TrackBinding b;
    std::string why;
    if (!b.Bind(gameObject(), tr, why)) {
      // "#" marks bind faults and "!" in Sample marks write faults, so a track can log one of
      // each. The keys outlive rebinding, which keeps a looping state machine from repeating the
      // message.
      std::string key = clip_->name + "#" + std::to_string(i);
      if (warned_.insert(key).second)
        LogWarning("Animator on \"" + gameObject()->Path() + "\": clip \"" + clip_->name + "\" track " +
                   std::to_string(i) + " (" + tr.component + "." + tr.field + "): " + why);
      continue;  // tried again the next time the clip is entered
    }
    bindings_.push_back({i, std::move(b)});
  }
}

void Animator::Sample() {
  if (!clip_) return;
  float t = clip_->ClipTime(elapsed_);
  for (Bound& b : bindings_) {
    std::string why;
    if (!b.binding.Apply(t, why)) {
      std::string key = clip_->name + "!" + std::to_string(b.track);
      if (warned_.insert(key).second)
        LogWarning("Animator on \"" + gameObject()->Path() + "\": clip \"" + clip_->name + "\": " + why);
    }
  }
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  if (layer != 0) {
    LogWarning("Animator on \"" + gameObject()->Path() + "\": no layer " + std::to_string(layer));
    return;
  }
  int i = FindState(stateName);
  if (i < 0) {
    LogWarning("Animator on \"" + gameObject()->Path() + "\": no state \"" + stateName + "\"");
    return;
  }
  EnsureInitialised();
  std::shared_ptr<const AnimationClip> c = ClipOf(i);
  // Converts to clip seconds: 0.5 on a clip of 0.8 seconds starts at 0.4.
  Enter(i, static_cast<double>(normalizedTime) * c->length);
  Sample();
}

AnimationState Animator::Play(const ClipTransition& t) {
  AnimationState st;
  if (t.clip.empty()) {
    LogWarning("Animator on \"" + gameObject()->Path() + "\": a clip transition without a clip");
    return st;
  }
  std::shared_ptr<const AnimationClip> c = world().Service<ClipLibrary>().Find(t.clip);
  if (!c) return st;  // the library logged why; the current animation goes on
  // Carrying on needs a direct clip, the same clip object, and time left to run. A finished clip
  // that does not loop starts again, and so does a clip that was playing as part of a state.
  bool running = state_ < 0 && c == clip_ && (c->loop || elapsed_ < c->length);
  if (running) {
    // Just the speed changes. serial_ stays as it was, so handles from earlier calls remain valid
    // for this playback.
    clipSpeed_ = t.speed;
  } else {
    EnterClip(std::move(c), t.speed);
    Sample();
  }
  st.animator_.Reset(this);
  st.serial_ = serial_;
  st.clip_ = current_;
  return st;
}

// Triggers form a set: setting one twice before it is used still fires a single transition.
void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

const std::string& Animator::CurrentStateName() {
  EnsureInitialised();
  return current_;
}

bool Animator::IsInState(const std::string& name) {
  EnsureInitialised();
  return (clip_ != nullptr) && current_ == name;
}

float Animator::normalizedTime() const {
  return clip_ ? static_cast<float>(elapsed_ / clip_->length) : 0.0f;
}

int Animator::ReadyTransition() const {
  if (state_ < 0 || !clip_) return -1;
  double nt = elapsed_ / clip_->length;
  // List order is priority: the first transition that meets its conditions wins. Normalized time
  // does not wrap, so on a looping clip an exit time of 1 stays satisfied through every later
  // pass.
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    if (t.from != current_) continue;
    if (!t.trigger.empty() && !triggers_.count(t.trigger)) continue;
    if (t.exitTime >= 0 && nt < t.exitTime) continue;
    if (FindState(t.to) < 0) continue;  // reported at Awake
    return static_cast<int>(i);
  }
  return -1;
}

void Animator::Advance(float dt) {
  double remaining = dt > 0 ? dt : 0;
  double advanced = 0;  // seconds of this call already run in the current state
  // A few transitions may chain within one frame; the cap keeps a loop of
  // instant transitions (exit time 0 both ways) from spinning forever.
  for (int guard = 0; guard < 16; ++guard) {
    int ti = ReadyTransition();
    if (ti >= 0) {
      const AnimatorTransition& t = transitions[ti];
      // Time of this frame run past the exit point belongs to the next state,
      // so stepped runs land exactly where a smooth clock would.
      double carry = 0;
      double rate = Rate();
      // Example: length 0.5, exit time 1, rate 1, elapsed 0.45, dt 0.1. The clock reaches 0.55,
      // the transition fires, and the 0.05 past the exit is run in the next state at that state's
      // rate. The upper bound keeps time from earlier calls out: a late trigger found before any
      // time has run carries 0. A rate of 0 is excluded because of the division.
      if (t.exitTime >= 0 && rate > 0)
        carry = std::clamp((elapsed_ - t.exitTime * clip_->length) / rate, 0.0, advanced);
      // The trigger is used up here, so a second transition waiting for the same name needs it set
      // again.
      if (!t.trigger.empty()) triggers_.erase(t.trigger);
      Enter(FindState(t.to), 0);
      remaining += carry;
      advanced = 0;
      continue;
    }
    if (remaining <= 0) break;
    elapsed_ += remaining * Rate();
    // Remembered for the next pass, which checks whether this step crossed an exit point and may
    // hand part of it back.
    advanced = remaining;
    remaining = 0;
  }
  Sample();
}

}  // namespace engine
