#pragma once
#include <string>

#include "engine/scene/component.h"
#include "game/core/data/data_assets.h"

namespace engine {
class TextReveal;
}

class LanguageSelector;

// The end notice ("Thanks"), shown once when every recipe and every herb is
// owned: a title and a body text in the player's language, the body revealed
// letter by letter. The game root creates it and removes it 10 s later.
class ThankBox : public engine::Component {
 public:
  engine::Ref<LanguageSelector> thankText;  // the title
  engine::Ref<engine::TextReveal> text;     // the body, revealed letter by letter
  DescriptionData TH, EN, ES, FR;           // the body texts (their `desc`)
  // The reveal goes at least this fast, and fast enough to end within `revealSeconds`.
  float lettersPerSecond = 30;
  float revealSeconds = 6;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

  // The title and the body in a language: "TH", "ES", "FR", anything else English.
  static std::string Title(const std::string& lang);
  const DescriptionData& Body(const std::string& lang) const;
};
