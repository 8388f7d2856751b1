/*
 * Opens, places and hides a popup that belongs to a point in the world but is drawn on the canvas.
 * Place turns that point into canvas units through the main camera; it runs on opening, on MoveTo
 * and in each LateUpdate, so camera movement is followed.
 */
#include "game/ui/popups/anchored_popup.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/pop_in.h"

using namespace engine;

void AnchoredPopup::VisitPopup(FieldVisitor& v) {
  v.Field("anchor", anchor);
  v.Field("offset", offset);
  v.Field("clearTop", clearTop);
}

void AnchoredPopup::Awake() {
  CacheRefs();
  gameObject()->SetActive(false);
}

// Looks up only what is still null, so it can be called again until the managers exist.
void AnchoredPopup::CacheRefs() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
}

bool AnchoredPopup::TutorialRuns() {
  CacheRefs();
  return gm && gm->tut;
}

bool AnchoredPopup::isShown() const { return gameObject()->activeSelf(); }

void AnchoredPopup::MoveTo(Vec2 worldPoint) {
  usePoint_ = true;
  point_ = worldPoint;
  Place();
}

// The earlier timer is killed before a new one is armed. A popup opened at second 0 and again at
// second 3 hides at 8, not at 5.
void AnchoredPopup::Open() {
  CacheRefs();
  gameObject()->SetActive(true);
  Place();
  PlayUiSound("pop1");
  tw.Kill();
  tw = Tweens(world()).DelayedCall(kAutoHideSeconds, [this] { Hide(); }, true, this);
}

void AnchoredPopup::Hide() {
  tw.Kill();
  gameObject()->SetActive(false);
}

Vec2 AnchoredPopup::WorldPoint() const {
  Vec2 at = point_;
  if (!usePoint_)
    if (GameObject* a = anchor.get()) {
      Vec3 p = a->transform().position();
      at = {p.x, p.y};
    }
  return {at.x + offset.x, at.y + offset.y};
}

void AnchoredPopup::Place() {
  auto* rect = GetComponent<RectTransform>();
  Camera* cam = Camera::main(world());
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!rect || !cam || !canvas) return;
  if (!usePoint_ && !anchor.get()) return;
  Vec2 at = WorldPoint();
  Vec3 screen = cam->WorldToScreenPoint({at.x, at.y, 0});
  // The lower bound keeps the divisions below from dividing by zero.
  float scale = std::max(canvas->scaleFactor(), 1e-4f);
  // Canvas units from the screen's bottom-left corner; the popup stays whole on screen.
  Vec2 size{static_cast<float>(cam->pixelWidth()) / scale, static_cast<float>(cam->pixelHeight()) / scale};
  Vec2 pos{screen.x / scale, screen.y / scale};
  Vec2 half{rect->sizeDelta.x * 0.5f, rect->sizeDelta.y * 0.5f};
  // On a canvas 1000 units wide, a popup 200 wide keeps its centre between 100 and 900, so a point
  // at 950 gives 900. The inner max covers a popup wider than the screen, as std::clamp needs its
  // upper bound not below its lower one.
  pos.x = std::clamp(pos.x, half.x, std::max(half.x, size.x - half.x));
  pos.y = std::clamp(pos.y, half.y, std::max(half.y, size.y - half.y - std::max(0.0f, clearTop)));
  rect->anchorMin = {0, 0};
  rect->anchorMax = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = pos;
}
