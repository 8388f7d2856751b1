#include "game/store/witch/witch.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/interact_object.h"
#include "game/core/save/save_manager.h"
#include "game/production/brewing/caldron.h"
#include "game/store/counter.h"
#include "game/store/wand/wand.h"

using namespace engine;

const char* Witch::PartName(Part p) {
  static constexpr const char* kNames[kPartCount] = {"Body", "Face", "Eyes", "Scarf", "Hair", "Glasses", "Hat"};
  return kNames[p];
}

void Witch::Visit(FieldVisitor& v) {
  v.Field("face", face);
  v.Field("eyes", eyes);
  v.Field("bodyTf", bodyTf);
  v.Field("wand", wand);
  v.Field("animations", animations);
  v.Field("reached", reached);
  v.Field("interactObject", interactObject_);
}

void Witch::Methods(MethodTable& m) { m.Add("Spell", [this] { Spell(); }); }

void Witch::Spell() {
  if (Wand* w = wand.get(); w && w->gameObject()->activeInHierarchy()) w->Spell();
}

void Witch::Awake() {
  ai = GetComponent<NavAgent>();
  anim = gameObject()->GetComponentInChildren<Animator>(true);
}

void Witch::Start() { Play(0); }

void Witch::Play(size_t clip) {
  if (anim && clip < animations.size()) animState = anim->Play(animations[clip]);
}

InteractObject* Witch::interactObject() const { return dynamic_cast<InteractObject*>(interactObject_.get()); }

void Witch::GotoInteractObject(InteractObject* target, Vec2 position) {
  interactObject_.Reset(dynamic_cast<Component*>(target));
  GoToDestination(position);
}

void Witch::GoToDestination(Vec2 position) {
  reached = false;
  if (ai) {
    ai->destination = position;
    ai->canMove = true;
    // The search is synchronous and clears the old path's "reached end", so
    // the next Update cannot take the previous walk's end for this one's.
    ai->SearchPath();
  }
  Play(1);
}

void Witch::Update() {
  if (ai) ai->updateRotation = false;
  transform().SetRotation(0);
  if (!ai || !ai->canMove || ai->pathPending() || !ai->hasPath() || !ai->reachedEndOfPath()) return;
  ai->canMove = false;
  reached = true;
  Component* target = interactObject_.get();
  if (auto* c = dynamic_cast<Caldron*>(target))
    c->Interact();
  else if (auto* c = dynamic_cast<Counter*>(target))
    c->Interact();
  Play(0);
}

bool Witch::IsAtCounter() const { return reached && dynamic_cast<Counter*>(interactObject_.get()); }
bool Witch::IsAtCaldron() const { return reached && dynamic_cast<Caldron*>(interactObject_.get()); }

void Witch::LoadOutfit() {
  SaveManager* save = SaveManager::Ins;
  if (!save) return;
  const auto& chosen = save->data.selectedCharacter;
  auto worn = [&](const char* key) {
    const int32_t* v = chosen.get(key);
    return v ? *v : -1;  // a part the record does not list is worn by no piece
  };
  SetFace(worn("Face"));
  SetEyes(worn("Eyes"));
  SetHat(worn("Hat"));
  SetHair(worn("Hair"));
  SetGlasses(worn("Glasses"));
  SetBody(worn("Body"));
  SetScarf(worn("Scarf"));
}

const OutfitPartData* Witch::PartData(Part p) const {
  GameManager* gm = GameManager::Ins;
  if (!gm || !gm->db || !gm->db->ok()) return nullptr;
  return gm->db->catalogue().FindOutfitPart(PartName(p));
}

namespace {
// The piece `v` of a part, or null when the record names one the part does not have.
const CharPriceData* Piece(const OutfitPartData* part, int v, const char* name) {
  if (v < 0) return nullptr;
  if (!part || v >= static_cast<int>(part->charPrices.size())) {
    LogWarning(std::string("witch: \"") + name + "\" has no piece " + std::to_string(v));
    return nullptr;
  }
  return &part->charPrices[static_cast<size_t>(v)];
}
}  // namespace

void Witch::SetPicture(Part p, int v) {
  if (index_[p] == v) return;
  SpriteRenderer* r = (p == kFace ? face : eyes).get();
  const CharPriceData* piece = Piece(PartData(p), v, PartName(p));
  if (r) r->sprite = piece ? piece->sprite : std::string();
  index_[p] = piece ? v : -1;  // a piece the part lacks is worn as none
}

void Witch::SetPiece(Part p, int v) {
  if (index_[p] == v) return;
  if (GameObject* old = pieces_[p].get()) world().Destroy(old);
  pieces_[p].Reset();
  const CharPriceData* piece = Piece(PartData(p), v, PartName(p));
  if (piece) {
    try {
      pieces_[p].Reset(world().Instantiate(piece->obj, bodyTf ? bodyTf.get() : gameObject(), false));
    } catch (const AssetError& e) {
      LogError(std::string("witch: ") + e.what());
    }
  }
  index_[p] = piece ? v : -1;  // a piece the part lacks is worn as none
  SortPieces();
}

void Witch::SortPieces() {
  // Pictures of equal depth draw in hierarchy order: a new piece must not
  // land in front of the ones meant to cover it (a hat over the hair).
  GameObject* parent = bodyTf.get();
  if (!parent) return;
  auto rank = [&](GameObject* g) {
    if (face && g == face->gameObject()) return static_cast<int>(kFace);
    if (eyes && g == eyes->gameObject()) return static_cast<int>(kEyes);
    for (int i = 0; i < kPartCount; ++i)
      if (pieces_[i].get() == g) return i;
    return -1;  // anything else stays behind the outfit
  };
  std::vector<GameObject*> kids(parent->transform().children().begin(), parent->transform().children().end());
  std::stable_sort(kids.begin(), kids.end(), [&](GameObject* a, GameObject* b) { return rank(a) < rank(b); });
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

int Witch::WornIndex(const std::string& part) const {
  for (int i = 0; i < kPartCount; ++i)
    if (part == PartName(static_cast<Part>(i))) return index_[i];
  return -2;
}

GameObject* Witch::WornPiece(const std::string& part) const {
  for (int i = 0; i < kPartCount; ++i)
    if (part == PartName(static_cast<Part>(i))) return pieces_[i].get();
  return nullptr;
}
