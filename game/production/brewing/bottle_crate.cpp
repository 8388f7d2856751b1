/*
 * Manages the bottle slots: which are owned, which stand ready, and which one goes to the cauldron
 * next. The saved record holds ownership and readiness, each bottle holds its own available flag,
 * and availableBottles is a working list of candidates that NumAvailableBottles rebuilds. Refills
 * and purchases animate first and make bottles available only on completion, after which the
 * cauldron is asked to check its finished brew. refilling_ and pendingUpgrades_ mark that gap, so
 * a save made meanwhile still counts those bottles.
 */
#include "game/production/brewing/bottle_crate.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/bottle_ui.h"
#include "game/production/brewing/caldron.h"

using namespace engine;

namespace {
constexpr float kFillSeconds = 0.25f;
}

void BottleCrate::Visit(FieldVisitor& v) {
  v.Field("caldron", caldron);
  v.Field("bottleUI", bottleUI);
  v.Field("bottles", bottles);
  v.Field("fillButton", fillButton);
  v.Field("movingBottle", movingBottle);
  v.Field("refilling", refilling_);
}

void BottleCrate::Awake() {
  if (!bottles.empty()) return;
  std::vector<BottleEmpty*> found;
  gameObject()->GetComponentsInChildren<BottleEmpty>(found, true);
  for (BottleEmpty* b : found) bottles.emplace_back(b);
}

void BottleCrate::Start() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
}

BottleEmpty* BottleCrate::bottle(int i) const {
  return i >= 0 && i < slotCount() ? bottles[static_cast<size_t>(i)].get() : nullptr;
}

int BottleCrate::OwnedSlots() const {
  // A record may own more bottles than the crate has places.
  return save ? std::clamp(save->data.bottleNum, 0, slotCount()) : 0;
}

void BottleCrate::Init() {
  // Looked up here too, as Init may run before Start has set the pointers.
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  // A record shorter than the crate is extended, with owned slots counted as ready. With 5 places,
  // bottleNum 3 and nothing saved, the result is true, true, true, false, false.
  auto& saved = save->data.bottles;
  while (saved.size() < bottles.size()) saved.push_back(static_cast<int>(saved.size()) < save->data.bottleNum);
  for (size_t i = 0; i < bottles.size(); ++i)
    if (BottleEmpty* b = bottles[i].get()) b->SetAvailable(saved[i]);
}

int BottleCrate::NumAvailableBottles() {
  availableBottles.clear();
  for (const Ref<BottleEmpty>& b : bottles)
    if (b && b->Available()) availableBottles.push_back(b);
  if (Button* f = fillButton.get()) f->interactable = availableBottles.empty();
  return static_cast<int>(availableBottles.size());
}

void BottleCrate::MoveBottleToFill() {
  // One flight at a time; moveCompleted clears the flag on arrival.
  if (movingBottle) return;
  // Bottles may have been used up or destroyed since the list was last built.
  std::erase_if(availableBottles, [](const Ref<BottleEmpty>& b) { return !b || !b->Available(); });
  if (availableBottles.empty()) return;
  Caldron* c = caldron ? caldron.get() : (gm ? gm->caldron.get() : nullptr);
  // Leaving before the draw means that no bottle drops off the list when there is no cauldron to
  // take it.
  if (!c) return;
  int pick = world().random().Range(0, static_cast<int>(availableBottles.size()));
  BottleEmpty* b = availableBottles[static_cast<size_t>(pick)].get();
  // Only the list forgets the bottle. Its available flag stays set, so the next
  // NumAvailableBottles counts it again.
  availableBottles.erase(availableBottles.begin() + pick);
  Vec3 p = c->transform().position();
  movingBottle = true;
  b->MoveToCaldron({p.x, p.y + 2.3f}, [this](BottleEmpty* arrived) { moveCompleted(arrived); });
}

void BottleCrate::moveCompleted(BottleEmpty* b) {
  // Cleared before the cauldron is called, so that a new move requested from there is not refused.
  movingBottle = false;
  Caldron* c = caldron ? caldron.get() : (gm ? gm->caldron.get() : nullptr);
  if (c) c->CheckContinueMeth(b);
}

void BottleCrate::CheckFillBottleButton() {
  // Relies on the list as it stands, without recounting or dropping stale entries.
  if (!availableBottles.empty()) return;
  if (BottleUI* ui = bottleUI.get()) ui->EnableFillButton();
}

void BottleCrate::FillBottles() {
  if (refilling_) return;
  refilling_ = true;
  int owned = OwnedSlots();
  for (int i = 0; i < owned; ++i) {
    BottleEmpty* b = bottle(i);
    // The bottle in the pot stays there until its potion leaves.
    if (!b || b->transform().localScale().x == 0) continue;
    // A pop-in may still be running on this bottle; two tweens must not drive the same scale.
    Tweens(world()).KillTweens(b->gameObject());
    b->transform().SetLocalScale({1, 0, 1});
    b->transform().SetPosition({b->home().x, b->home().y, b->transform().position().z});
    b->gameObject()->SetActive(true);
    TweenScaleY(b->gameObject(), 1.0f, kFillSeconds).SetEase(Ease::OutBack);
  }
  // A single timer ends the refill, not the bottles' own tweens, so it completes even if every
  // bottle was skipped.
  Tweens(world()).DelayedCall(kFillSeconds, [this] { fillCompleted(); }, true, this);
  if (gm && gm->sound) gm->sound->PlaySFX("bottlefilled", false, 1);
}

void BottleCrate::fillCompleted() {
  refilling_ = false;
  // The refill stood every owned bottle ready, those still popping in as well.
  pendingUpgrades_.clear();
  int owned = OwnedSlots();
  for (int i = 0; i < owned; ++i) {
    BottleEmpty* b = bottle(i);
    // The bottle in the pot comes home too; it is used up when its waiting potion leaves.
    if (b) b->SetAvailable(true);
  }
  // The list has to be rebuilt before the cauldron checks, since MoveBottleToFill draws from it.
  NumAvailableBottles();
  if (Caldron* c = caldron ? caldron.get() : (gm ? gm->caldron.get() : nullptr)) c->CheckFinishMeth();
}

void BottleCrate::UpgradeBottle() {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  // Slots count from 0, so the old count is the new bottle's slot: with 3 owned, slots 0 to 2 are
  // taken and the new one is 3.
  int slot = save->data.bottleNum;
  BottleEmpty* b = bottle(slot);
  if (!b) return;  // the crate has no place for another bottle
  b->transform().SetLocalScale({1, 0, 1});
  b->gameObject()->SetActive(true);
  // Raised before the animation ends, so a save during the pop-in already includes the purchase.
  save->data.bottleNum += 1;
  // Each bought bottle pops in on its own: several may be on their way at once.
  pendingUpgrades_.push_back(slot);
  TweenScaleY(b->gameObject(), 1.0f, kFillSeconds).SetEase(Ease::OutBack).OnComplete([this, slot] {
    upgradeBottleCompleted(slot);
  });
}

bool BottleCrate::PoppingIn(int slot) const {
  return std::find(pendingUpgrades_.begin(), pendingUpgrades_.end(), slot) != pendingUpgrades_.end();
}

void BottleCrate::upgradeBottleCompleted(int slot) {
  if (!PoppingIn(slot)) return;  // a refill already made it ready
  std::erase(pendingUpgrades_, slot);
  if (BottleEmpty* b = bottle(slot)) {
    b->SetAvailable(true);
    // Appended without a recount, so the refill button keeps its state until the next
    // NumAvailableBottles, and a bottle already in flight is not put back on the list.
    availableBottles.emplace_back(b);
  }
  if (Caldron* c = caldron ? caldron.get() : (gm ? gm->caldron.get() : nullptr)) c->CheckFinishMeth();
}

void BottleCrate::SaveData() {
  if (!save) save = SaveManager::Ins;
  if (!save) return;
  auto& saved = save->data.bottles;
  // The record only grows here; entries past the owned slots keep their values.
  if (saved.size() < bottles.size()) saved.resize(bottles.size(), false);
  int owned = OwnedSlots();
  for (int i = 0; i < owned; ++i) {
    BottleEmpty* b = bottle(i);
    // Bottles paid for but still popping in are as good as standing ready.
    saved[static_cast<size_t>(i)] = (b && b->Available()) || refilling_ || PoppingIn(i);
  }
}
