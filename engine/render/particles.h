#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace engine {

// Small sprite (or plain square) particles simulated in world space, so they
// stay where they were emitted when the emitter moves. Time is the scaled
// frame time; random draws come from the world's Random, so a seeded run
// repeats exactly.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec2 position, velocity;
    Color color;
    float size = 0;      // world units across
    float age = 0, lifetime = 1;
  };

  // --- fields
  bool playOnAwake = true;   // plays from the first frame after the object becomes active
  bool looping = true;
  float duration = 5;        // seconds of emission per play when not looping
  float startLifetime = 1;   // seconds
  float startSpeedMin = 1, startSpeedMax = 1;  // world units per second
  float angleMin = 0, angleMax = 360;          // launch direction, degrees from +x, counter-clockwise, relative to the object
  float radius = 0;          // emission from a disc of this radius around the object
  float startSize = 0.2f;    // world units; a sprite keeps its aspect
  Color startColor{1, 1, 1, 1};
  float gravity = 0;         // downward acceleration, world units per second squared
  float emissionRate = 10;   // particles per second while emitting
  int burstCount = 0;        // emitted at once when a play starts
  int maxParticles = 1000;
  std::string sprite;        // empty: plain squares of the particle colour
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void Visit(FieldVisitor& v) override;
  void Methods(MethodTable& m) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Starts emitting (a new play: the burst, then the rate); nothing when already playing.
  void Play();
  // Stops emitting; live particles run out their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `n` particles now, within maxParticles.
  void Burst(int n);
  // Start colour of particles emitted from now on.
  void SetStartColor(const Color& c) { startColor = c; }

  bool isPlaying() const { return playing_; }
  bool isEmitting() const;
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  DrawOrder drawOrder() const;

 private:
  void Emit(int n);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool autoPlayPending_ = false;
  float playTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace engine
