/*
 * Emits, moves and retires particles in world space. Enabling only marks a pending start; the next
 * Update turns it into Play if playOnAwake is set, unless Play or Stop came first. Play, Burst and
 * the timed emission in Update all go through Emit, which enforces maxParticles.
 */
#include "engine/render/particles.h"

#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

void ParticleSystem::Visit(FieldVisitor& v) {
  v.Field("playOnAwake", playOnAwake);
  v.Field("looping", looping);
  v.Field("duration", duration);
  v.Field("startLifetime", startLifetime);
  v.Field("startSpeedMin", startSpeedMin);
  v.Field("startSpeedMax", startSpeedMax);
  v.Field("angleMin", angleMin);
  v.Field("angleMax", angleMax);
  v.Field("radius", radius);
  v.Field("startSize", startSize);
  v.Field("startColor", startColor);
  v.Field("gravity", gravity);
  v.Field("emissionRate", emissionRate);
  v.Field("burstCount", burstCount);
  v.Field("maxParticles", maxParticles);
  v.Field("sprite", sprite);
  v.Field("sortingLayer", sortingLayer);
  v.Field("sortingOrder", sortingOrder);
}

void ParticleSystem::Methods(MethodTable& m) {
  m.Add("Play", [this] { Play(); });
  m.Add("Stop", [this] { Stop(); });
  // An argument that is not an integer counts as 1.
  m.AddWithArg("Burst", [this](const Json& a) { Burst(a.is_number_integer() ? a.get<int>() : 1); });
}

void ParticleSystem::OnEnable() {
  world().Service<RendererSet>().particles.Add(this);
  // Decided at the next frame, so that code adding and configuring the
  // system (or calling Play or Stop itself) has its say first.
  autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
  if (auto* set = world().FindService<RendererSet>()) set->particles.Remove(this);
  // A hidden effect is gone; shown again it starts afresh.
  Stop(true);
}

void ParticleSystem::Play() {
  autoPlayPending_ = false;
  // playing_ stays true until the last particle of a finished play has died, so Play does nothing
  // during that tail either.
  if (playing_) return;
  playing_ = true;
  playTime_ = 0;
  emitCarry_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  autoPlayPending_ = false;
  playing_ = false;
  if (clear) particles_.clear();
}

bool ParticleSystem::isEmitting() const { return playing_ && (looping || playTime_ < duration); }

void ParticleSystem::Burst(int n) { Emit(n); }

void ParticleSystem::Emit(int n) {
  if (!gameObject()) return;
  Random& rnd = world().random();
  Affine2 m = transform().LocalToWorld();
  Vec2 origin = m.Apply({0, 0});
  float baseAngle = transform().rotation();
  // With maxParticles 1000 and 990 alive, a request for 50 yields 10; the rest are dropped, not
  // queued.
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  n = std::min(n, room);
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.position = origin;
    // The square root offsets the area growing with the radius: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the disc. Without it particles would crowd the centre.
    if (radius > 0) {
      // Uniform over the disc.
      float a = rnd.Range(0.0f, 2 * kPi), r = radius * std::sqrt(rnd.Value());
      p.position += Vec2{std::cos(a), std::sin(a)} * r;
    }
    float angle = (baseAngle + rnd.Range(angleMin, angleMax)) * kDeg2Rad;
    float speed = rnd.Range(startSpeedMin, startSpeedMax);
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(1e-4f, startLifetime);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    if (playOnAwake) Play();
  }
  float dt = time().deltaTime();
  // While time stands still nothing moves or is emitted, but a pending start above has already
  // run, including its burst.
  if (dt <= 0) return;
  // Age and move what exists, then emit, so a new particle is drawn once at its start.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  if (isEmitting()) {
    // The last step of a play counts only up to its end: at playTime_ 4.95 of 5, a dt of 0.1 emits
    // for 0.05 s.
    float span = looping ? dt : std::min(dt, duration - playTime_);
    // Fractions carry over between frames: at 10 per second and a dt of 0.016 each frame adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += emissionRate * std::max(0.0f, span);
    // The small allowance keeps float steps (0.1 s ten times) from losing a particle.
    int n = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
    emitCarry_ -= n;
    Emit(n);
  }
  playTime_ += dt;
  if (!looping && playTime_ >= duration && particles_.empty()) playing_ = false;
}

DrawOrder ParticleSystem::drawOrder() const {
  DrawOrder k;
  k.layer = world().Service<RenderSettings>().SortingLayerIndex(sortingLayer);
  k.order = sortingOrder;
  // The emitter's height sorts the whole system, wherever its particles have drifted.
  k.y = transform().position().y;
  return k;
}

}  // namespace engine
