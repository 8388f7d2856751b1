/*
 * Switches one portrait between its locked and met looks by setting the picture's tint and the
 * grayscale effect together.
 */
#include "game/ui/collection/customer_slot.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

using namespace engine;

void CustomerSlot::Visit(FieldVisitor& v) {
  v.Field("image", image);
  v.Field("index", index);
  v.Field("fx", fx);
  v.Field("lockColor", lockColor);
}

void CustomerSlot::Lock() {
  if (Image* i = image.get()) i->color = lockColor;
  if (GrayscaleEffect* f = fx.get()) f->SetEnabled(true);
}

void CustomerSlot::Unlock() {
  // A white tint leaves the sprite's own colours unchanged.
  if (Image* i = image.get()) i->color = Color{1, 1, 1, 1};
  if (GrayscaleEffect* f = fx.get()) f->SetEnabled(false);
}

void CustomerSlot::SetImage(const std::string& sprite) {
  if (Image* i = image.get()) i->sprite = sprite;
}

// The effect's state is the only record of the lock: without an effect this is false even after
// Lock.
bool CustomerSlot::locked() const {
  const GrayscaleEffect* f = fx.get();
  return f && f->enabled();
}
