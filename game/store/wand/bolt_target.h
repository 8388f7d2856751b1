#pragma once

class MagicFX;

// A demon a magic bolt can hit. The bolt and the demon both hear of their
// contact; whichever hears first calls HitBy and the other call finds the
// work done: a bolt ends once and a demon is hit once.
class BoltTarget {
 public:
  virtual ~BoltTarget() = default;
  // Ends the bolt's flight and takes the hit, when the bolt is still flying
  // and this demon was not hit before. True when the hit happened now.
  virtual bool HitBy(MagicFX& bolt) = 0;
};

namespace engine {
class Collider2D;
}
// The bolt behind a collider (its hit box), or null.
MagicFX* BoltOf(engine::Collider2D* other);
// The demon behind a collider, or null.
BoltTarget* BoltTargetOf(engine::Collider2D* other);
