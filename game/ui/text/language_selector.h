#pragma once
#include <map>
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/text_label.h"
#include "game/ui/text/text_style.h"

// What the canvas and world label selectors share. The label takes the style
// of the player's language (SaveManager::Ins->lang) from `lang_style` when the
// component is enabled, and only then: a change of language restyles a label
// the next time its object (or a parent) is activated. A language missing
// from the table leaves the label as its object set it.
template <class Label>
class LocalisedLabel : public engine::Component {
 public:
  std::map<std::string, TextStyle> lang_style;  // language code -> style, from scene data
  TextStyle currentStyle;                        // the style applied last
  engine::Ref<Label> _text;                      // the label on the same object
  std::string lang;                              // the code last looked up; "" until the first look-up
  std::string _str;                              // the last text written through SetText

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void OnEnable() override;

  // Writes the label's text. A label not yet taken is taken (and styled) first;
  // otherwise the style is not looked up again.
  void SetText(std::string value);
  // The last value written through SetText, whatever the label shows now.
  const std::string& text() const { return _str; }

  // Takes the style of the player's language now, as enabling does: for a
  // label that stays shown while the language changes.
  void Restyle() { SelectStyle(); }

  // Authoring: adds a style for every "FontStyle/" asset whose code has no
  // entry yet (its font and size, no material). Existing entries stay as they are.
  void ApplyFontStyle();

 protected:
  virtual bool AppliesMaterial() const = 0;

 private:
  void SelectStyle();
};

// On a canvas Text: sets the font, the size and, when the style names one, the material.
class LanguageSelector : public LocalisedLabel<engine::Text> {
 protected:
  bool AppliesMaterial() const override { return true; }
};

// On a WorldText: sets the font and the size; the label's material is its own.
class LanguageSelectorW : public LocalisedLabel<engine::WorldText> {
 protected:
  bool AppliesMaterial() const override { return false; }
};

extern template class LocalisedLabel<engine::Text>;
extern template class LocalisedLabel<engine::WorldText>;
