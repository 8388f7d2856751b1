/*
 * Chooses one picture name at random on waking and gives it to the assigned image, or to the image
 * on the same object when none is assigned.
 */
#include "game/ui/thanks/title_background.h"

#include "engine/scene/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

using namespace engine;

void TitleBackground::Visit(FieldVisitor& v) {
  v.Field("image", image);
  v.Field("sprites", sprites);
}

void TitleBackground::Awake() {
  Image* pic = image ? image.get() : GetComponent<Image>();
  if (!pic) return;
  if (sprites.empty()) {
    LogWarning("title: no pictures to choose from");
    pic->sprite.clear();
    return;
  }
  // The list is not empty here. The draw relies on Range leaving out its upper bound: three
  // sprites give 0 to 2.
  pic->sprite = sprites[static_cast<size_t>(world().random().Range(0, static_cast<int>(sprites.size())))];
}
