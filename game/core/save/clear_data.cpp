#include "game/core/save/clear_data.h"

#include "engine/scene/world.h"

void ClearData::Start() {
  engine::World& w = world();
  if (engine::GameObject* main = w.Find("Main")) w.Destroy(main);
  if (engine::GameObject* pool = w.Find("Sources Pool Parent")) w.Destroy(pool);
  // Loads at the end of this frame, after the two roots are gone.
  w.LoadScene("Main");
}
