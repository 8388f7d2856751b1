#pragma once

// A world object that a walker acts on when it arrives (the cauldron, the
// counter, a garden bed).
class InteractObject {
 public:
  virtual ~InteractObject() = default;
  virtual void Interact() = 0;
};
