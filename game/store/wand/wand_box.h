#pragma once
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

class LanguageSelector;

// The notice that introduces wand mode (the "WandBox" resource). It can be
// closed only 5 s after it appeared; closing it marks the record so it never
// comes back.
class WandBox : public engine::Component {
 public:
  static constexpr float kCloseAfter = 5;

  engine::Ref<LanguageSelector> text;
  bool _press = false;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void OnDestroy() override { wait_.Kill(); }

  void Close();

 private:
  engine::TweenHandle wait_;
};
