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

bool HasCanvasAbove(const GameObject* obj) {
  for (const GameObject* g = obj->transform().parent(); g; g = g->transform().parent())
    if (g->GetComponent<Canvas>()) return true;
  return false;
}

// Root canvases in drawing order: by sorting order, then hierarchy order.
std::vector<Canvas*> RootCanvases(World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : world.FindComponents<Canvas>())
    if (!c->gameObject()->IsDestroyed() && !HasCanvasAbove(c->gameObject())) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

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

void UiSystem::Layout(int screenWidth, int screenHeight) {
  float W = static_cast<float>(std::max(1, screenWidth)), H = static_cast<float>(std::max(1, screenHeight));

  std::vector<Canvas*> roots = RootCanvases(world_);
  for (Canvas* canvas : roots) {
    GameObject* obj = canvas->gameObject();
    CanvasScaler* scaler = obj->GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ScaleFor(static_cast<int>(W), static_cast<int>(H)) : 1.0f;
    if (!(s > 1e-6f)) s = 1;
    canvas->scale_ = s;
    Transform& tf = obj->transform();
    tf.SetLocalPosition({W * 0.5f, H * 0.5f, tf.localPosition().z});
    tf.SetLocalRotation(0);
    tf.SetLocalScale({s, s, tf.localScale().z});
    Rect rect{-W * 0.5f / s, -H * 0.5f / s, W / s, H / s};
    if (RectTransform* rt = obj->GetComponent<RectTransform>()) {
      rt->rect_ = rect;
      rt->laidOut_ = true;
      rt->lastLayoutPos_ = {W * 0.5f, H * 0.5f};
    }
    for (GameObject* ch : tf.children()) LayoutTree(ch, rect, true);
  }

  nodes_.clear();
  index_.clear();
  for (Canvas* canvas : roots) {
    GameObject* obj = canvas->gameObject();
    if (!canvas->enabled() || !obj->activeInHierarchy()) continue;
    Collect(obj, canvas, -1, obj->transform().LocalMatrix());
  }

  // Transition tints of the controls, from their state now.
  for (const UiNode& n : nodes_)
    for (Graphic* g : n.object->GetComponents<Graphic>()) g->tint_ = Color::White();
  UiInput* input = world_.FindService<UiInput>();
  Selectable* pressed = input ? input->pressed() : nullptr;
  for (const UiNode& n : nodes_)
    for (Selectable* sel : n.object->GetComponents<Selectable>()) {
      if (!sel->enabled()) continue;
      Image* g = sel->graphic();
      if (!g) continue;
      if (!sel->interactable || !n.interactable) g->tint_ = sel->disabledColor;
      else if (sel == pressed) g->tint_ = sel->pressedColor;
      else g->tint_ = sel->normalColor;
    }
}

void UiSystem::LayoutTree(GameObject* obj, const Rect& parentRect, bool parentHasRect) {
  if (obj->IsDestroyed()) return;
  // Controls first: they set the anchors of their fill and handle (laid out below them).
  for (Slider* s : obj->GetComponents<Slider>()) s->SyncVisuals();
  for (Toggle* t : obj->GetComponents<Toggle>())
    if (t->isActiveAndEnabled()) t->SyncGraphic();
  RectTransform* rt = obj->GetComponent<RectTransform>();
  if (!rt) {
    for (GameObject* ch : obj->transform().children()) LayoutTree(ch, Rect{}, false);
    return;
  }
  Rect P = parentHasRect ? parentRect : Rect{};
  Transform& tf = obj->transform();
  Vec3 cur = tf.localPosition();
  if (rt->laidOut_ && (cur.x != rt->lastLayoutPos_.x || cur.y != rt->lastLayoutPos_.y))
    rt->anchoredPosition += Vec2{cur.x, cur.y} - rt->lastLayoutPos_;  // moved since: keep the move
  Vec2 amin{P.x + rt->anchorMin.x * P.w, P.y + rt->anchorMin.y * P.h};
  Vec2 amax{P.x + rt->anchorMax.x * P.w, P.y + rt->anchorMax.y * P.h};
  Vec2 span = amax - amin;
  Vec2 size = span + rt->sizeDelta;
  Vec2 pos{amin.x + span.x * rt->pivot.x + rt->anchoredPosition.x, amin.y + span.y * rt->pivot.y + rt->anchoredPosition.y};
  tf.SetLocalPosition({pos.x, pos.y, cur.z});
  rt->lastLayoutPos_ = pos;
  rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  rt->laidOut_ = true;
  if (GridLayoutGroup* grid = obj->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->Arrange();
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
    const UiNode& p = nodes_[static_cast<size_t>(parent)];
    n.alpha = p.alpha;
    n.interactable = p.interactable;
    n.blocksRaycasts = p.blocksRaycasts;
    n.clipped = p.childClipped;
    n.clip = p.childClip;
  }
  for (CanvasGroup* g : obj->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    n.alpha *= Clamp01(g->alpha);
    n.interactable = n.interactable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  }
  n.childClipped = n.clipped;
  n.childClip = n.clip;
  Mask* mask = obj->GetComponent<Mask>();
  if (mask && mask->enabled() && n.rect) {
    Rect r = TransformedBounds(toScreen, n.rect->rect());
    n.childClip = n.clipped ? Intersect(n.clip, r) : r;
    n.childClipped = true;
  }
  int idx = static_cast<int>(nodes_.size());
  nodes_.push_back(n);
  index_[obj] = idx;
  const auto& children = obj->transform().children();
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject* ch = children[i];
    Collect(ch, canvas, idx, toScreen * ch->transform().LocalMatrix());
  }
}

const UiNode* UiSystem::NodeOf(const GameObject* obj) const {
  auto it = index_.find(obj);
  return it == index_.end() ? nullptr : &nodes_[static_cast<size_t>(it->second)];
}

void ForceLayout(World& world) { world.Service<UiSystem>().Layout(); }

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
