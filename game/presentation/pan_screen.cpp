#include "game/presentation/pan_screen.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_pointers.h"

using namespace engine;

void PanScreen::Visit(FieldVisitor& v) {
  v.Field("smooth", smooth);
  v.Field("power", power);
  v.Field("footer", footer);
  v.Field("side", side);
  v.Field("_panable", _panable);
  v.Field("_drag", _drag);
  v.Field("_isMultiTouch", _isMultiTouch);
  v.Field("_limitPos", _limitPos);
  v.Field("StartPosition", StartPosition);
  v.Field("PositionDifference", PositionDifference);
  v.Field("originPosition", originPosition);
  v.Field("min", min);
  v.Field("max", max);
}

void PanScreen::Methods(MethodTable& m) {
  m.Add("SetToOriginPosition", [this] { SetToOriginPosition(); });
  m.Add("SetToShop", [this] { SetToShop(); });
  m.Add("SetToPot", [this] { SetToPot(); });
  m.Add("SetToPlant", [this] { SetToPlant(); });
  m.AddWithArg("panable", [this](const Json& on) { set_panable(on.is_boolean() ? on.get<bool>() : true); });
}

void PanScreen::Start() {
  Vec3 p = transform().position();
  transform().SetPosition({p.x, 0, p.z});
  if (Camera* cam = Camera::main(world())) RefreshLimits(*cam);
}

void PanScreen::RefreshLimits(const Camera& cam) {
  min = cam.ViewportToWorldPoint({0, 0, 0});
  max = cam.ViewportToWorldPoint({1, 1, 1});
  _limitPos = {0, (max.y - min.y) * 0.5f + kStripBottom};
}

float PanScreen::ClampY(float y) const {
  // Lowest first, so a view taller than the whole strip rests at its lowest
  // y rather than between two crossed limits.
  if (y < _limitPos.y) return _limitPos.y;
  if (y > _limitPos.x) return _limitPos.x;
  return y;
}

float PanScreen::WorldYUnder(const Camera& cam, Vec2 screenPx) const {
  return cam.ScreenToWorldPoint({screenPx, 0}).y;
}

bool PanScreen::PressMayPan(Vec2 p, bool onCanvas) const {
  // Panels, buttons, dialogs and the input blocker keep their presses.
  if (onCanvas) return false;
  // The panels' edges facing the scene, on screen: the footer's top and the
  // side panel's left, wherever their pivots sit.
  UiSystem* ui = world().FindService<UiSystem>();
  auto bounds = [ui](RectTransform* rt) -> std::optional<Rect> {
    if (!rt || !ui) return std::nullopt;
    const UiNode* n = ui->NodeOf(rt->gameObject());
    if (!n || !n->rect) return std::nullopt;
    return TransformedBounds(n->toScreen, n->rect->rect());
  };
  if (auto s = bounds(side.get()); s && p.x >= s->x) return false;
  if (auto f = bounds(footer.get()); f && p.y <= f->y + f->h) return false;
  return true;
}

void PanScreen::MoveCamera(Camera& cam, float step) {
  Transform& t = cam.transform();
  Vec3 p = t.position();
  t.SetPosition({p.x, ClampY(p.y - step), p.z});
}

void PanScreen::Update() {
  if (!_panable) return;
  Camera* cam = Camera::main(world());
  if (!cam) return;
  RefreshLimits(*cam);
  const WorldPointers& pointers = world().Service<WorldPointers>();
  if (pointers.heldCount() >= 2) {
    _drag = false;
    _isMultiTouch = true;
    PositionDifference = 0;
    return;
  }
  const WorldPointers::Primary& primary = pointers.primary();
  if (!_isMultiTouch) {
    if (primary.pressedThisFrame) {
      if (PressMayPan(primary.position, primary.pressOnCanvas)) {
        _drag = true;
        StartPosition = WorldYUnder(*cam, primary.position);
      }
    } else if (primary.releasedThisFrame || (_drag && !primary.held)) {
      // The second test ends a drag whose release came in the frame of its
      // press: that frame counted the press only, and no release would follow.
      if (_drag) PositionDifference = (WorldYUnder(*cam, primary.position) - StartPosition) * power;
      _drag = false;
    }
  }
  if (_drag) {
    PositionDifference = WorldYUnder(*cam, primary.position) - StartPosition;
    MoveCamera(*cam, PositionDifference);
  } else {
    PositionDifference *= 1 - std::clamp(smooth, 0.0f, 1.0f);
    MoveCamera(*cam, PositionDifference);
    if (pointers.heldCount() == 0) _isMultiTouch = false;
  }
}

void PanScreen::LateUpdate() {
  if (!pendingPanable_) return;
  _panable = *pendingPanable_;
  pendingPanable_.reset();
  if (!_panable) {
    _drag = false;
    PositionDifference = 0;
  }
}

void PanScreen::OnDisable() {
  // Switched off (the tutorial moves the camera itself): no drag or glide is
  // left to resume when it comes back on.
  _drag = false;
  PositionDifference = 0;
  pendingPanable_.reset();
}

void PanScreen::SetToOriginPosition() {
  if (!enabled()) return;
  _panable = false;
  pendingPanable_.reset();
  _drag = false;
  PositionDifference = 0;
  transform().SetPosition(originPosition);
}

void PanScreen::StopAt(float y) {
  if (!enabled()) return;
  PositionDifference = 0;
  transform().SetPosition({0, y, kDepth});
}

void PanScreen::SetToShop() { StopAt(0); }
void PanScreen::SetToPot() { StopAt(kPotY); }

void PanScreen::SetToPlant() {
  if (Camera* cam = Camera::main(world())) RefreshLimits(*cam);
  StopAt(_limitPos.y);
}
