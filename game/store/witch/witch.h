#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GameManager;
class SaveManager;
class InteractObject;
struct OutfitPartData;
class Wand;

// The player's avatar. Taps on the cauldron or the counter send her there by
// path finding; on arrival she works at what she walked to. She wears the
// outfit pieces the record names: "Face" and "Eyes" as pictures on her own
// renderers, "Hat", "Hair", "Glasses", "Body" and "Scarf" as objects hung
// under `bodyTf`.
class Witch : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::SpriteRenderer> face;
  engine::Ref<engine::SpriteRenderer> eyes;
  engine::Ref<engine::GameObject> bodyTf;
  engine::Ref<Wand> wand;
  std::vector<engine::ClipTransition> animations;  // [0] idle, [1] walk

  engine::NavAgent* ai = nullptr;
  engine::Animator* anim = nullptr;
  engine::AnimationState animState;
  bool reached = false;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void Methods(engine::MethodTable& m) override;

  // Fires the wand at the last tap, only in wand mode (the wand shown).
  void Spell();

  // Walks to `position`; on arrival acts on `target` when it is the cauldron or the counter.
  void GotoInteractObject(InteractObject* target, engine::Vec2 position);
  // Walks to `position`; the target stays what it was.
  void GoToDestination(engine::Vec2 position);
  bool IsAtCounter() const;
  bool IsAtCaldron() const;
  InteractObject* interactObject() const;

  // Wears the pieces of the record's chosen outfit.
  void LoadOutfit();
  void SetFace(int v) { SetPicture(kFace, v); }
  void SetEyes(int v) { SetPicture(kEyes, v); }
  void SetHat(int v) { SetPiece(kHat, v); }
  void SetHair(int v) { SetPiece(kHair, v); }
  void SetGlasses(int v) { SetPiece(kGlasses, v); }
  void SetBody(int v) { SetPiece(kBody, v); }
  void SetScarf(int v) { SetPiece(kScarf, v); }

  // The piece worn per part ("Face", "Hat", ...); -2 before the first write.
  int WornIndex(const std::string& part) const;
  engine::GameObject* WornPiece(const std::string& part) const;

 private:
  // Parts in the order their pictures are drawn, back to front.
  enum Part { kBody, kFace, kEyes, kScarf, kHair, kGlasses, kHat, kPartCount };
  static const char* PartName(Part p);
  const OutfitPartData* PartData(Part p) const;
  void SetPicture(Part p, int v);
  void SetPiece(Part p, int v);
  void SortPieces();
  void Play(size_t clip);

  engine::Ref<engine::Component> interactObject_;
  std::array<int, kPartCount> index_{-2, -2, -2, -2, -2, -2, -2};
  std::array<engine::Ref<engine::GameObject>, kPartCount> pieces_;
};
