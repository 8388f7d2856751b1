#pragma once
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/pool/object_pool.h"

namespace engine {
class CanvasGroup;
class Text;
class WorldText;
}  // namespace engine

class GameManager;

// A rising "+N" label where coins (CoinFX) or gems (GemFX) are earned. Taken
// from its pool by the object factory, started with SetCoin / SetGem, and
// handed back when its rise ends. The label's opacity is `group`'s alpha; a
// label drawn in the world (a WorldText and sprites below the group) follows
// that alpha too.
class RisingLabelFX : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::GameObject> coinText;  // the label: a Text (canvas) or a WorldText (world)
  GameManager* gm = nullptr;

  void Visit(engine::FieldVisitor& v) override;

 protected:
  // Resets the label and starts its 2 s rise of `rise` units; `done` runs at its end.
  void StartRise(int amount, float rise, std::function<void()> done);
  void SetLabel(const std::string& s);
  // World labels have no canvas to carry the group's alpha down; pass it on.
  void ApplyAlpha();
};

class CoinFX : public RisingLabelFX {
 public:
  void SetCoin(int price);

 private:
  void moveComplete();
};

class GemFX : public RisingLabelFX {
 public:
  void SetGem(int price);

 private:
  void moveComplete();
};
