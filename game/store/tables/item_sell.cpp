/*
 * Runs two pairs of tweens on one item: the flight to a table and the waiting pulse. Both pairs
 * write the height of the same object, so a new flight ends the pulse first, and KillTweens ends
 * everything. The flying_ flag holds from launch until landing or KillTweens.
 */
#include "game/store/tables/item_sell.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "game/store/tables/i_table.h"

using namespace engine;

void ItemSell::Visit(FieldVisitor& v) {
  v.Field("easeX", easeX);
  v.Field("easeY", easeY);
  v.Field("time", time);
  v.Field("isFX", isFX);
  v.Field("flying", flying_);
}

// An ITable is not itself a Component, so the reference keeps the component side and this casts
// across to the interface; null when no table is set.
ITable* ItemSell::table() const { return dynamic_cast<ITable*>(table_.get()); }
void ItemSell::SetTable(ITable* t) { table_.Reset(t ? t->AsComponent() : nullptr); }

void ItemSell::MoveItemToTable(Vec2 position, std::function<void()> moveEvent) {
  scaleTw.Kill();
  moveYTw.Kill();
  flightX_.Kill();
  flightY_.Kill();
  // The pulse may have been stopped anywhere between scale 1 and 1.2.
  transform().SetLocalScale({1, 1, 1});
  // The flight takes 60% of `time`: the default 0.7 gives 0.42 s.
  float d = 0.6f * time;
  flying_ = true;
  flightX_ = TweenMoveX(gameObject(), position.x, d).SetEase(easeX);
  flightY_ = TweenMoveY(gameObject(), position.y, d);
  if (!easeY.empty()) flightY_.SetCurve(easeY);
  flightY_.OnComplete([this, ev = std::move(moveEvent)] {
    // Bound to this object: it never runs for an item destroyed or taken mid-flight.
    flying_ = false;
    if (ev) ev();
  });
}

void ItemSell::KillTweens() {
  flightX_.Kill();
  flightY_.Kill();
  scaleTw.Kill();
  moveYTw.Kill();
  flying_ = false;
}

void ItemSell::ScaleFX() {
  if (isFX) return;
  isFX = true;
  auto& tw = Tweens(world());
  scaleTw = TweenScale(gameObject(), 1.2f, 0.4f).SetEase(tw.defaultEase()).SetLoops(-1, LoopType::Yoyo);
  moveYTw = TweenMoveY(gameObject(), transform().position().y + 0.25f, 0.4f).SetLoops(-1, LoopType::Yoyo);
}

void ItemSell::SortOrder(int index) {
  if (auto* sr = GetComponent<SpriteRenderer>()) sr->sortingOrder = index;
}

void ItemSell::HideShadow() {
  if (GameObject* s = gameObject()->FindChild("shadow")) s->SetActive(false);
}
