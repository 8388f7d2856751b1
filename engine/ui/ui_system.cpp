/*
 * Places a world's UI and flattens it into a list of nodes, afresh on each Layout. The root
 * canvases are sorted into drawing order and fitted to the screen, then LayoutTree resolves
 * anchors from parent to child and writes the results into the transforms. Collect next reads
 * those transforms to build nodes_, carrying screen matrix, alpha, interactability and clip
 * downwards, and index_ finds an object's node. Control tints come last because they need the
 * collected interactability. Each Layout clears nodes_, so a pointer from NodeOf holds only until
 * the next one.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/text/font_cache.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"

namespace engine {

namespace {

// The search starts at the parent, so an object's own canvas does not count. A disabled canvas
// above still does: its nested canvases are not roots either.
bool HasCanvasAbove(const GameObject* obj) {
  for (const GameObject* g = obj->transform().parent(); g; g = g->transform().parent())
    if (g->GetComponent<Canvas>()) return true;
  return false;
}

// Drawing order of root canvases: by sorting order, then hierarchy order.
bool DrawnBefore(const Canvas* a, const Canvas* b) {
  if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
  return HierarchyBefore(a->gameObject(), b->gameObject());
}

// Rectangles that do not meet give zero size, never a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}


}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

FontCache& UiSystem::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontCache>((world_.assetDir() / "fonts").string());
  return *fonts_;
}

TextRenderer& UiSystem::textRenderer() {
  if (!text_) text_ = std::make_unique<TextRenderer>(fonts());
  return *text_;
}

void UiSystem::PostLate(World&) { Layout(); }

void UiSystem::Layout() {
  RenderSettings& rs = world_.Service<RenderSettings>();
  Layout(rs.screenWidth(), rs.screenHeight());
}

void UiSystem::AddCanvas(Canvas* c) { canvases_.Add(c); }
void UiSystem::RemoveCanvas(Canvas* c) { canvases_.Remove(c); }

void UiSystem::Layout(int screenWidth, int screenHeight) {
  float W = static_cast<float>(std::max(1, screenWidth)), H = static_cast<float>(std::max(1, screenHeight));

  // The enabled canvases that are roots of their trees, in drawing order (a
  // handful: an insertion sort).
  roots_.clear();
  for (Canvas* c : canvases_.items()) {
    if (c->IsDestroyed() || HasCanvasAbove(c->gameObject())) continue;
    size_t at = roots_.size();
    roots_.push_back(c);
    // The new canvas moves forward only past those it must strictly precede, so ties keep the
    // order of items().
    while (at > 0 && DrawnBefore(c, roots_[at - 1])) {
      roots_[at] = roots_[at - 1];
      --at;
    }
    roots_[at] = c;
  }
  for (Canvas* canvas : roots_) {
    GameObject* obj = canvas->gameObject();
    CanvasScaler* scaler = obj->GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ScaleFor(static_cast<int>(W), static_cast<int>(H)) : 1.0f;
    // Written as a negation so that NaN is caught as well as zero and negative scales; s is a
    // divisor below.
    if (!(s > 1e-6f)) s = 1;
    canvas->scale_ = s;
    Transform& tf = obj->transform();
    Vec3 centre{W * 0.5f, H * 0.5f, tf.localPosition().z};
    if (tf.localPosition() != centre) tf.SetLocalPosition(centre);
    if (tf.localRotation() != 0) tf.SetLocalRotation(0);
    Vec3 scale{s, s, tf.localScale().z};
    if (tf.localScale() != scale) tf.SetLocalScale(scale);
    // The rectangle is in canvas units around the centre. At 1920 x 1080 with s = 2 it is {-480,
    // -270, 960, 540}, and its left edge lands on -480 * 2 + 960 = 0.
    Rect rect{-W * 0.5f / s, -H * 0.5f / s, W / s, H / s};
    if (RectTransform* rt = obj->GetComponent<RectTransform>()) {
      if (!rt->laidOut_ || rt->rect_ != rect) ++rt->layouts_;
      rt->rect_ = rect;
      rt->laidOut_ = true;
      rt->lastLayoutPos_ = {W * 0.5f, H * 0.5f};
    }
    for (GameObject* ch : tf.children()) LayoutTree(ch, rect, true);
  }

  nodes_.clear();
  index_.clear();
  for (Canvas* canvas : roots_) {
    GameObject* obj = canvas->gameObject();
    if (!canvas->enabled() || !obj->activeInHierarchy()) continue;
    // The canvas's local matrix is used as the whole way to the screen, so transforms above a root
    // canvas have no effect.
    Collect(obj, canvas, -1, obj->transform().LocalMatrix());
  }
  // NodeOf does a binary search, so this must follow the last Collect.
  std::sort(index_.begin(), index_.end());

  // Transition tints of the controls, from their state now.
  for (const UiNode& n : nodes_) n.object->ForEachComponentOf<Graphic>([](Graphic* g) { g->tint_ = Color::White(); });
  UiInput* input = world_.FindService<UiInput>();
  Selectable* pressed = input ? input->pressed() : nullptr;
  // A second pass, so that the reset to white cannot wipe a tint already set on a graphic that
  // sits on a later node.
  for (const UiNode& n : nodes_)
    n.object->ForEachComponentOf<Selectable>([&](Selectable* sel) {
      if (!sel->enabled()) return;
      Image* g = sel->graphic();
      if (!g) return;
      // Being disabled wins over being pressed, and a CanvasGroup further up is enough to disable,
      // through n.interactable.
      if (!sel->interactable || !n.interactable) g->tint_ = sel->disabledColor;
      else if (sel == pressed) g->tint_ = sel->pressedColor;
      else g->tint_ = sel->normalColor;
    });
}

void UiSystem::LayoutTree(GameObject* obj, const Rect& parentRect, bool parentHasRect) {
  // Inactive sub-trees wait: they are laid out when they show again.
  if (obj->IsDestroyed() || !obj->activeSelf()) return;
  // Controls first: they set the anchors of their fill and handle (laid out below them).
  obj->ForEachComponentOf<Slider>([](Slider* s) { s->SyncVisuals(); });
  obj->ForEachComponentOf<Toggle>([](Toggle* t) {
    if (t->isActiveAndEnabled()) t->SyncGraphic();
  });
  RectTransform* rt = obj->GetComponent<RectTransform>();
  if (!rt) {
    // Without a rectangle here, descendants get an empty parent: their anchors all fall on this
    // object's origin and their size is just sizeDelta.
    for (GameObject* ch : obj->transform().children()) LayoutTree(ch, Rect{}, false);
    return;
  }
  Rect P = parentHasRect ? parentRect : Rect{};
  Transform& tf = obj->transform();
  Vec3 cur = tf.localPosition();
  // If the last layout put it at (100, 50) and it now stands at (110, 50), anchoredPosition grows
  // by (10, 0), which also triggers the placement below. Before the first layout there is nothing
  // to compare with, and the anchors decide.
  if (rt->laidOut_ && (cur.x != rt->lastLayoutPos_.x || cur.y != rt->lastLayoutPos_.y))
    rt->anchoredPosition += Vec2{cur.x, cur.y} - rt->lastLayoutPos_;  // moved since: keep the move
  // Laid out again only when something that places it changed.
  if (!rt->laidOut_ || P != rt->lastParentRect_ || rt->anchorMin != rt->lastAnchorMin_ ||
      rt->anchorMax != rt->lastAnchorMax_ || rt->pivot != rt->lastPivot_ ||
      rt->anchoredPosition != rt->lastAnchoredPosition_ || rt->sizeDelta != rt->lastSizeDelta_) {
    // Example: P {-100, -50, 200, 100}, anchors (0, 0) to (1, 0), pivot (0.5, 0), sizeDelta (-20,
    // 30), anchoredPosition (0, 5). The span is (200, 0), the size (180, 30), the position (0,
    // -45) and rect_ {-90, 0, 180, 30}, relative to the pivot.
    Vec2 amin{P.x + rt->anchorMin.x * P.w, P.y + rt->anchorMin.y * P.h};
    Vec2 amax{P.x + rt->anchorMax.x * P.w, P.y + rt->anchorMax.y * P.h};
    Vec2 span = amax - amin;
    Vec2 size = span + rt->sizeDelta;
    Vec2 pos{amin.x + span.x * rt->pivot.x + rt->anchoredPosition.x,
             amin.y + span.y * rt->pivot.y + rt->anchoredPosition.y};
    if (cur.x != pos.x || cur.y != pos.y) tf.SetLocalPosition({pos.x, pos.y, cur.z});
    // Must match what was written to the transform, or the next layout would take its own
    // placement for a move.
    rt->lastLayoutPos_ = pos;
    rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    rt->laidOut_ = true;
    rt->lastParentRect_ = P;
    rt->lastAnchorMin_ = rt->anchorMin;
    rt->lastAnchorMax_ = rt->anchorMax;
    rt->lastPivot_ = rt->pivot;
    rt->lastAnchoredPosition_ = rt->anchoredPosition;
    rt->lastSizeDelta_ = rt->sizeDelta;
    ++rt->layouts_;
  }
  // Runs once this rectangle is known and before the children are placed, so placement fields it
  // changes on them count in this same pass.
  if (GridLayoutGroup* grid = obj->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->Arrange();
  // Done even when this object was not placed again, since a descendant may have changed by
  // itself.
  for (GameObject* ch : tf.children()) LayoutTree(ch, rt->rect_, true);
}

void UiSystem::Collect(GameObject* obj, Canvas* canvas, int parent, const Affine2& toScreen) {
  if (obj->IsDestroyed() || !obj->activeSelf()) return;
  UiNode n;
  n.object = obj;
  n.canvas = canvas;
  n.rect = obj->GetComponent<RectTransform>();
  n.parent = parent;
  n.toScreen = toScreen;
  if (parent >= 0) {
    // This reference is good only until the push_back below, which may reallocate nodes_; hence
    // parents are passed as indices and values copied.
    const UiNode& p = nodes_[static_cast<size_t>(parent)];
    n.alpha = p.alpha;
    n.interactable = p.interactable;
    n.blocksRaycasts = p.blocksRaycasts;
    n.clipped = p.childClipped;
    n.clip = p.childClip;
  }
  // Groups can only restrict: alphas multiply (0.5 under 0.5 gives 0.25), and a flag turned off
  // above stays off.
  obj->ForEachComponentOf<CanvasGroup>([&n](CanvasGroup* g) {
    if (!g->enabled()) return;
    n.alpha *= Clamp01(g->alpha);
    n.interactable = n.interactable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  });
  n.childClipped = n.clipped;
  n.childClip = n.clip;
  Mask* mask = obj->GetComponent<Mask>();
  if (mask && mask->enabled() && n.rect) {
    Rect r = TransformedBounds(toScreen, n.rect->rect());
    // A mask clips its descendants, not its own node. Nested masks can only shrink the clip; an
    // empty one still counts as clipped, unlike no clip at all.
    n.childClip = n.clipped ? Intersect(n.clip, r) : r;
    n.childClipped = true;
  }
  int idx = static_cast<int>(nodes_.size());
  nodes_.push_back(n);
  index_.emplace_back(obj, idx);
  const auto& children = obj->transform().children();
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject* ch = children[i];
    Collect(ch, canvas, idx, toScreen * ch->transform().LocalMatrix());
  }
}

const UiNode* UiSystem::NodeOf(const GameObject* obj) const {
  // Real indices start at 0, so pairing with -1 lands on the object's entry itself if it has one.
  auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<const GameObject*, int>(obj, -1));
  return it == index_.end() || it->first != obj ? nullptr : &nodes_[static_cast<size_t>(it->second)];
}

void ForceLayout(World& world) { world.Service<UiSystem>().Layout(); }

// Gives the centre of the rectangle, not the pivot, or the object's origin when it has no
// rectangle. Each call runs a full layout; objects not collected, such as inactive ones, give
// nullopt.
std::optional<Vec2> ScreenPositionOf(GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return std::nullopt;
  UiSystem& ui = obj->world().Service<UiSystem>();
  ui.Layout();
  const UiNode* n = ui.NodeOf(obj);
  if (!n) return std::nullopt;
  Rect r = n->rect ? n->rect->rect() : Rect{};
  return n->toScreen.Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

}  // namespace engine
