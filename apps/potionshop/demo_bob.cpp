/*
 * Runs two endless yoyo tweens on one object, a local vertical move and a scale, and keeps their
 * handles so that Start can stop a running pair before it launches another.
 */
#include "apps/potionshop/demo_bob.h"

#include "engine/scene/game_object.h"

void DemoBob::Visit(engine::FieldVisitor& v) {
  v.Field("bobHeight", bobHeight);
  v.Field("bobTime", bobTime);
  v.Field("pulseScale", pulseScale);
  v.Field("pulseTime", pulseTime);
  v.Field("ease", ease);
}

void DemoBob::Start() {
  using engine::LoopType;
  float y = transform().localPosition().y;
  bob_.Kill();
  bob_ = engine::TweenLocalMoveY(gameObject(), y + bobHeight, bobTime).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
  pulse_.Kill();
  pulse_ = engine::TweenScale(gameObject(), pulseScale, pulseTime).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
}

void RegisterDemoComponents(engine::ComponentRegistry& registry) { registry.Register<DemoBob>("DemoBob"); }
