#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

class LanguageSelector;

// The rating prompt ("RateBox"): a plea in the player's language for five
// stars, a rating button that opens the store page, and a close button that
// works only 1.5 s (unscaled) after the prompt appeared. Closing sets the
// preference "rate" back to 0, so counting starts again; rating leaves it at
// -1, so the prompt never returns.
class RateBox : public engine::Component {
 public:
  static constexpr float kLockSeconds = 1.5f;

  engine::Ref<LanguageSelector> text;  // the plea
  std::string url_android;             // the store page; the address opened
  std::string url_ios;                 // kept with the template; not read
  bool _press = false;                 // the close button works
  engine::Ref<engine::RectTransform> box;  // the panel that pops in

  // The plea for a language code ("TH", "ES", "FR"; English for any other).
  static std::string Plea(const std::string& lang);

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void OnDestroy() override;

  // The rating button: opens the store page at once and closes the prompt.
  void OK();
  // The close button: nothing while locked; then "rate" = 0 and the prompt goes.
  void Close();

 private:
  void CanPress() { _press = true; }
  engine::TweenHandle unlock_;
};
