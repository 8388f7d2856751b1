/*
 * Runs timed value changes in pooled records, which handles name by index and generation. Allocate
 * queues a record as Waiting; PostUpdate advances the queued records once a frame through Begin,
 * Apply and Finish, running callbacks between steps. Since a callback may make or kill tweens or
 * destroy the target, state and target are checked again after it. Finished and killed records
 * stay in active_ until Release drops them at the end of the pass and recycles their slots. The
 * transform helpers at the end only bind a getter and a setter to a game object.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <limits>

namespace engine {

using tween_detail::Record;
using tween_detail::State;
using tween_detail::TargetKind;

namespace {

// Durations and frame steps are floats: three steps of 0.1f fall just short of
// 0.3f. Time within this margin of an end counts as having reached it.
constexpr double kTimeEpsilon = 1e-5;

// Runs a callback slot so that the callback may replace or clear its own slot
// (or its tween's other slots) without destroying the function that runs.
void Invoke(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn;
  fn.swap(slot);
  fn();
  // Put back unless the callback stored a replacement, so onUpdate and onStep can fire again.
  // While fn runs the slot is empty, so a nested Invoke of it does nothing.
  if (!slot) slot.swap(fn);
}

}  // namespace

// ---- manager

TweenManager::TweenManager(World& world) : world_(world), anchor_(this) {}

TweenManager::~TweenManager() = default;

std::pair<Record*, TweenHandle> TweenManager::Allocate(Object* target, float duration, int dims) {
  uint32_t idx;
  if (!free_.empty()) {
    idx = free_.back();
    free_.pop_back();
  } else {
    idx = static_cast<uint32_t>(records_.size());
    // Advance and Finish keep using their record across callbacks that can land here, so growth of
    // records_ has to leave references to existing records valid.
    records_.emplace_back();
  }
  Record& r = records_[idx];
  r.state = State::Waiting;
  r.dims = static_cast<uint8_t>(dims);
  r.ease = defaultEase_;
  // Negative and NaN durations become 0.
  r.duration = duration > 0 ? duration : 0;
  // PostUpdate skips records made in the current frame, so time starts to count with the next one.
  r.createdFrame = world_.time().frameCount();
  if (target) {
    r.targetSlot = target->slot();
    r.targetGen = target->generation();
    // The kind is settled once here, which lets TargetAlive use static_cast each time it checks.
    if (dynamic_cast<GameObject*>(target))
      r.targetKind = TargetKind::GameObject;
    else if (dynamic_cast<Component*>(target))
      r.targetKind = TargetKind::Component;
    else
      r.targetKind = TargetKind::Other;
  }
  active_.push_back(idx);
  TweenHandle h;
  // The handle finds the manager by looking up the anchor's slot and generation, not through a raw
  // pointer.
  h.mgrSlot_ = anchor_.slot();
  h.mgrGen_ = anchor_.generation();
  h.index_ = idx;
  h.gen_ = r.gen;
  return {&r, h};
}

// A tween without values: with 0 dims Apply does nothing, and the wait is the duration itself. As
// fn sits in onStep, SetLoops(3) calls it after each of three cycles and OnComplete stays free,
// but OnStepComplete on the handle replaces fn.
TweenHandle TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool unscaled, Object* target) {
  auto [r, h] = Allocate(target, seconds, 0);
  r->ease = Ease::Linear;
  r->unscaled = unscaled;
  r->onStep = std::move(fn);
  return h;
}

// The generation check rejects handles to a slot that has since been recycled. A dead record is
// still found until Release, which is why the handle methods also ask IsLive.
Record* TweenManager::Find(const TweenHandle& h) {
  if (h.index_ >= records_.size()) return nullptr;
  Record& r = records_[h.index_];
  return r.gen == h.gen_ && r.state != State::Free ? &r : nullptr;
}

const Record* TweenManager::Find(const TweenHandle& h) const { return const_cast<TweenManager*>(this)->Find(h); }

// A tween without a target counts as alive. For game objects and components resolving is not
// enough, as they may still resolve when already marked destroyed.
bool TweenManager::TargetAlive(const Record& r) const {
  if (r.targetKind == TargetKind::None) return true;
  Object* o = Object::Resolve(r.targetSlot, r.targetGen);
  if (!o) return false;
  switch (r.targetKind) {
    case TargetKind::GameObject: return !static_cast<GameObject*>(o)->IsDestroyed();
    case TargetKind::Component: return !static_cast<Component*>(o)->IsDestroyed();
    default: return true;
  }
}

// Finishing and dead records are not live, nor is a running one whose target has gone but which no
// pass has retired yet.
bool TweenManager::IsLive(const Record& r) const {
  return (r.state == State::Waiting || r.state == State::Running) && TargetAlive(r);
}

// A curve takes precedence over the ease, so SetEase has to drop the curve to have an effect.
float TweenManager::Progress(const Record& r, float fraction) const {
  return r.curve ? r.curve->Evaluate(fraction) : EaseValue(r.ease, fraction);
}

void TweenManager::Apply(Record& r, int cycle, float fraction) {
  if (!r.dims || !r.set) return;
  float p;
  switch (r.loopType) {
    case LoopType::Yoyo: p = Progress(r, (cycle & 1) ? 1 - fraction : fraction); break;
    case LoopType::Incremental: p = static_cast<float>(cycle) + Progress(r, fraction); break;
    default: p = Progress(r, fraction); break;
  }
  float v[4];
  for (int d = 0; d < r.dims; ++d)  // exact ends, not a rounded lerp
    v[d] = p == 1 ? r.to[d] : p == 0 ? r.from[d] : r.from[d] + (r.to[d] - r.from[d]) * p;
  r.set(v);
}

void TweenManager::ApplyEnd(Record& r) {
  // The cycle that ends: the last one, or for endless loops the current one.
  int cycle = r.loops >= 0 ? r.loops - 1 : r.completedLoops;
  // Goes through Apply so the loop type decides where the tween rests: Yoyo with 2 loops ends on
  // cycle 1, back at its start value.
  Apply(r, cycle, 1);
}

bool TweenManager::Begin(Record& r) {
  // The start value is read when the delay is over, not at creation, so the tween sets off from
  // wherever the target is by then. It is read before onStart runs.
  if (r.dims && !r.startGiven && r.get) r.get(r.from);
  Invoke(r.onStart);
  return TargetAlive(r);
}

// Shared by the natural end and by Kill with complete. The setter and each callback can destroy
// the target, so it is checked again before the next one runs. Loops skipped by an early
// completion do not get their own onStep; it runs once.
void TweenManager::Finish(Record& r) {
  bool wasWaiting = r.state == State::Waiting;
  r.state = State::Finishing;  // not live: a Kill from the callbacks below is a no-op
  auto targetGone = [&] {
    if (TargetAlive(r)) return false;
    MarkDead(r);
    return true;
  };
  // A tween completed during its delay still needs its start value and onStart before the end is
  // applied.
  if (wasWaiting && !Begin(r)) {
    MarkDead(r);
    return;
  }
  ApplyEnd(r);
  if (r.loops >= 0) r.completedLoops = r.loops;
  r.elapsed = r.duration;
  if (targetGone()) return;
  Invoke(r.onUpdate);
  if (targetGone()) return;
  Invoke(r.onStep);
  if (targetGone()) return;
  Invoke(r.onComplete);
  MarkDead(r);
}

void TweenManager::Kill(Record& r, bool complete) {
  if (r.state != State::Waiting && r.state != State::Running) return;
  // Without a living target there is nothing to complete, so the tween ends with no final value
  // and no callbacks.
  if (complete && TargetAlive(r))
    Finish(r);
  else
    MarkDead(r);
}

void TweenManager::Advance(Record& r, double dt) {
  // To be asked after each callback: false means the tween was killed, completed or lost its
  // target, and the caller must leave the record alone.
  auto stillRunning = [&] {
    if (r.state != State::Running) return false;
    if (TargetAlive(r)) return true;
    MarkDead(r);
    return false;
  };
  if (!TargetAlive(r)) {
    MarkDead(r);
    return;
  }
  if (r.state == State::Waiting) {
    r.delayElapsed += dt;
    if (r.delayElapsed + kTimeEpsilon < r.delay) return;
    // Time left over from the delay goes to the first cycle: with a delay of 0.5 and 0.6 waited,
    // 0.1 is already played.
    dt = std::max(0.0, r.delayElapsed - r.delay);
    r.state = State::Running;
    // The result can be ignored because stillRunning checks the target as well as the state.
    Begin(r);
    if (!stillRunning()) return;
  }
  r.elapsed += dt;
  // A long frame can cover several cycles. An endless tween of 0.1 s given 0.25 s runs onStep
  // twice and goes on at 0.05. Each finished cycle has its end value applied before its onStep.
  while (r.elapsed + kTimeEpsilon >= r.duration) {
    // The last cycle is left to Finish: with 3 loops that is when completedLoops is 2.
    if (r.loops >= 0 && r.completedLoops + 1 >= r.loops) {
      Finish(r);
      return;
    }
    Apply(r, r.completedLoops, 1);
    ++r.completedLoops;
    // The margin may end a cycle slightly early, which would leave a tiny negative time without
    // the clamp.
    r.elapsed = std::max(0.0, r.elapsed - r.duration);
    Invoke(r.onStep);
    if (!stillRunning()) return;
    if (r.duration <= 0) break;  // endless zero-length cycles: one per frame
  }
  Apply(r, r.completedLoops, r.duration > 0 ? static_cast<float>(r.elapsed / r.duration) : 1);
  if (r.onUpdate && stillRunning()) Invoke(r.onUpdate);
}

void TweenManager::PostUpdate(World& world) {
  const Time& time = world.time();
  const uint64_t frame = time.frameCount();
  const double scaled = time.deltaTime(), unscaled = time.unscaledDeltaTime();
  // Tweens made by callbacks during this pass are appended behind `n` and wait for the next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    // Looked up by index on each round, because a callback that makes a tween can grow active_.
    Record& r = records_[active_[i]];
    if ((r.state == State::Waiting || r.state == State::Running) && r.createdFrame < frame)
      Advance(r, r.unscaled ? unscaled : scaled);
  }
  Release();
}

void TweenManager::Release() {
  // Drop dead records from the running list first, then free them: clearing
  // their callbacks runs destructors of captured values, which may make tweens.
  if (!anyDead_) return;
  // Cleared before the work, so a flag raised by destructors further down is kept for the next
  // Release.
  anyDead_ = false;
  size_t firstDead = active_.size();
  for (size_t i = 0; i < active_.size(); ++i)
    if (records_[active_[i]].state == State::Dead) {
      firstDead = i;
      break;
    }
  if (firstDead == active_.size()) return;
  std::vector<uint32_t>& dead = releasing_;
  dead.clear();
  // Closes the gaps in place and keeps the order: [4, 7, 2] with 7 dead becomes [4, 2].
  size_t w = firstDead;
  for (size_t i = firstDead; i < active_.size(); ++i) {
    uint32_t idx = active_[i];
    if (records_[idx].state == State::Dead)
      dead.push_back(idx);
    else
      active_[w++] = idx;
  }
  active_.resize(w);
  for (uint32_t idx : dead) {
    Record& r = records_[idx];
    // The new generation turns all handles to the old tween stale; 0 is skipped when the counter
    // wraps.
    uint32_t gen = r.gen + 1;
    // The old contents move here and are destroyed at the end of the loop body. By then the slot
    // is reset and on the free list, so a destructor that makes a tween can take this very slot.
    Record cleared;
    std::swap(r, cleared);
    r.gen = gen == 0 ? 1 : gen;
    free_.push_back(idx);
  }
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (uint32_t idx : active_) {
    const Record& r = records_[idx];
    // Both slot and generation must match, so a new object in a reused slot is not taken for the
    // old one.
    if (r.targetKind != TargetKind::None && r.targetSlot == target->slot() && r.targetGen == target->generation() &&
        IsLive(r))
      return true;
  }
  return false;
}

int TweenManager::KillTweens(const Object* target, bool complete) {
  if (!target) return 0;
  // Copied first, because a completion callback may destroy the target during the loop.
  const uint32_t slot = target->slot(), gen = target->generation();
  int count = 0;
  // Fixed before the loop, so tweens started by completion callbacks are not killed along with the
  // old ones; KillAll does the same.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = records_[active_[i]];
    if (r.targetKind == TargetKind::None || r.targetSlot != slot || r.targetGen != gen || !IsLive(r)) continue;
    ++count;
    Kill(r, complete);
  }
  return count;
}

void TweenManager::KillAll(bool complete) {
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) Kill(records_[active_[i]], complete);
}

size_t TweenManager::activeCount() const {
  size_t n = 0;
  // The list size would be too high, since ended tweens stay listed until Release.
  for (uint32_t idx : active_) n += IsLive(records_[idx]) ? 1 : 0;
  return n;
}

// ---- handle

TweenManager* TweenHandle::Manager() const {
  if (!mgrSlot_) return nullptr;
  Object* o = Object::Resolve(mgrSlot_, mgrGen_);
  return o ? static_cast<TweenManager::Anchor*>(o)->owner : nullptr;
}

bool TweenHandle::IsActive() const {
  TweenManager* m = Manager();
  const Record* r = m ? m->Find(*this) : nullptr;
  return r && m->IsLive(*r);
}

void TweenHandle::Kill(bool complete) {
  // The copy still names the tween once Reset has emptied this handle.
  TweenHandle self = *this;
  Reset();  // first, so a completion callback may store a new tween in this handle
  TweenManager* m = self.Manager();
  if (Record* r = m ? m->Find(self) : nullptr) m->Kill(*r, complete);
}

float TweenHandle::Elapsed(bool includeLoops) const {
  TweenManager* m = Manager();
  const Record* r = m ? m->Find(*this) : nullptr;
  if (!r || !m->IsLive(*r) || r->state == State::Waiting) return 0;
  double e = r->elapsed + (includeLoops ? static_cast<double>(r->completedLoops) * r->duration : 0);
  return static_cast<float>(e);
}

float TweenHandle::Duration(bool includeLoops) const {
  TweenManager* m = Manager();
  const Record* r = m ? m->Find(*this) : nullptr;
  if (!r || !m->IsLive(*r)) return 0;
  if (!includeLoops) return r->duration;
  if (r->loops < 0) return std::numeric_limits<float>::infinity();
  return r->duration * static_cast<float>(r->loops);
}

// Infinite for endless tweens and 0 for inactive ones. A tween still in its delay reports its full
// duration, without the delay left.
float TweenHandle::Remaining() const {
  float d = Duration(true);
  if (d == std::numeric_limits<float>::infinity()) return d;
  return std::max(0.f, d - Elapsed(true));
}

int TweenHandle::CompletedLoops() const {
  TweenManager* m = Manager();
  const Record* r = m ? m->Find(*this) : nullptr;
  return r && m->IsLive(*r) ? r->completedLoops : 0;
}

// Finds the live record and runs body on it. If the tween has ended the option is dropped
// silently, and the handle is still returned so a chain of calls goes on.
#define TWEEN_OPTION(body)                              \
  TweenManager* m = Manager();                          \
  Record* r = m ? m->Find(*this) : nullptr;             \
  if (r && m->IsLive(*r)) {                             \
    body;                                               \
  }                                                     \
  return *this;

TweenHandle TweenHandle::SetDelay(float seconds) const {
  // Ignored once the tween runs, as the delay has then been used up.
  TWEEN_OPTION(if (r->state == State::Waiting) r->delay = seconds > 0 ? seconds : 0)
}
TweenHandle TweenHandle::SetEase(Ease ease) const {
  TWEEN_OPTION(r->ease = ease; r->curve.reset())
}
TweenHandle TweenHandle::SetCurve(const AnimationCurve& curve) const {
  TWEEN_OPTION(r->curve = std::make_shared<const AnimationCurve>(curve))
}
TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  // Any negative count means endless and is stored as -1; 0 is raised to 1.
  TWEEN_OPTION(r->loops = loops < 0 ? -1 : std::max(1, loops); r->loopType = type)
}
TweenHandle TweenHandle::SetUpdate(bool unscaled) const { TWEEN_OPTION(r->unscaled = unscaled) }
TweenHandle TweenHandle::From() const {
  // Swaps the ends: an object at 5 with a tween to 0 now runs from 0 to 5. The start is applied at
  // once, so the old value does not show until the next pass. startGiven stops Begin from reading
  // the start again and a second From from swapping back.
  TWEEN_OPTION(if (r->state == State::Waiting && r->dims && r->get && !r->startGiven) {
    float now[4];
    r->get(now);
    std::copy(r->to, r->to + 4, r->from);
    std::copy(now, now + 4, r->to);
    r->startGiven = true;
    r->set(r->from);
  })
}
TweenHandle TweenHandle::OnStart(std::function<void()> fn) const { TWEEN_OPTION(r->onStart = std::move(fn)) }
TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const { TWEEN_OPTION(r->onUpdate = std::move(fn)) }
TweenHandle TweenHandle::OnStepComplete(std::function<void()> fn) const { TWEEN_OPTION(r->onStep = std::move(fn)) }
TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const { TWEEN_OPTION(r->onComplete = std::move(fn)) }

#undef TWEEN_OPTION

// ---- transform tweens

namespace {
// A null object gives no manager, and the helpers then return an empty handle.
TweenManager* ManagerOf(GameObject* obj) { return obj ? &Tweens(obj->world()) : nullptr; }
}  // namespace

TweenHandle TweenMove(GameObject* obj, Vec3 to, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  // The lambdas hold a bare Transform pointer. Passing obj as the target is what ends the tween
  // when the object is destroyed, before the pointer is used again.
  return m->To(obj, [t] { return t->position(); }, [t](Vec3 p) { t->SetPosition(p); }, to, duration);
}

TweenHandle TweenMoveX(GameObject* obj, float x, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(
      obj, [t] { return t->position().x; },
      [t](float v) {
        // Reads the position afresh and changes one axis, so an X and a Y tween can run on the
        // same object together.
        Vec3 p = t->position();
        p.x = v;
        t->SetPosition(p);
      },
      x, duration);
}

TweenHandle TweenMoveY(GameObject* obj, float y, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(
      obj, [t] { return t->position().y; },
      [t](float v) {
        Vec3 p = t->position();
        p.y = v;
        t->SetPosition(p);
      },
      y, duration);
}

TweenHandle TweenLocalMove(GameObject* obj, Vec3 to, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(obj, [t] { return t->localPosition(); }, [t](Vec3 p) { t->SetLocalPosition(p); }, to, duration);
}

TweenHandle TweenLocalMoveX(GameObject* obj, float x, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(
      obj, [t] { return t->localPosition().x; },
      [t](float v) {
        Vec3 p = t->localPosition();
        p.x = v;
        t->SetLocalPosition(p);
      },
      x, duration);
}

TweenHandle TweenLocalMoveY(GameObject* obj, float y, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(
      obj, [t] { return t->localPosition().y; },
      [t](float v) {
        Vec3 p = t->localPosition();
        p.y = v;
        t->SetLocalPosition(p);
      },
      y, duration);
}

TweenHandle TweenScale(GameObject* obj, Vec3 to, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(obj, [t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, to, duration);
}

TweenHandle TweenScale(GameObject* obj, float uniform, float duration) {
  return TweenScale(obj, Vec3{uniform, uniform, uniform}, duration);
}

TweenHandle TweenScaleY(GameObject* obj, float y, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(
      obj, [t] { return t->localScale().y; },
      [t](float v) {
        Vec3 s = t->localScale();
        s.y = v;
        t->SetLocalScale(s);
      },
      y, duration);
}

TweenHandle TweenRotate(GameObject* obj, float zDegrees, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  // Degrees are blended as plain numbers, with no search for the shorter way: a start read as 350
  // goes to 10 through 180.
  return m->To(obj, [t] { return t->rotation(); }, [t](float d) { t->SetRotation(d); }, zDegrees, duration);
}

TweenHandle TweenLocalRotate(GameObject* obj, float zDegrees, float duration) {
  TweenManager* m = ManagerOf(obj);
  if (!m) return {};
  Transform* t = &obj->transform();
  return m->To(obj, [t] { return t->localRotation(); }, [t](float d) { t->SetLocalRotation(d); }, zDegrees, duration);
}

}  // namespace engine
