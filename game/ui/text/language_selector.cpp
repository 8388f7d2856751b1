#include "game/ui/text/language_selector.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/save/save_manager.h"

template <class Label>
void LocalisedLabel<Label>::Visit(engine::FieldVisitor& v) {
  v.Field("lang_style", lang_style);
  v.Field("currentStyle", currentStyle);
}

template <class Label>
void LocalisedLabel<Label>::Methods(engine::MethodTable& m) {
  m.Add("ApplyFontStyle", [this] { ApplyFontStyle(); });
}

template <class Label>
void LocalisedLabel<Label>::Awake() {
  _text = GetComponent<Label>();
}

template <class Label>
void LocalisedLabel<Label>::OnEnable() {
  SelectStyle();
}

template <class Label>
void LocalisedLabel<Label>::SelectStyle() {
  if (!_text) _text = GetComponent<Label>();
  if (!SaveManager::Ins || lang == SaveManager::Ins->lang) return;
  lang = SaveManager::Ins->lang;
  // Remembering the code even when it has no entry keeps it from being
  // looked up again until the language changes.
  auto it = lang_style.find(lang);
  if (lang.empty() || it == lang_style.end()) return;
  currentStyle = it->second;
  Label* label = _text.get();
  if (!label) return;
  // A style entry without a font or with no usable size would leave the
  // label unreadable; those parts stay as the object set them.
  if (!currentStyle.font.empty()) label->style.font = currentStyle.font;
  if (currentStyle.size > 0) label->style.fontSize = currentStyle.size;
  if (AppliesMaterial() && !currentStyle.material.empty()) label->style.material = currentStyle.material;
}

template <class Label>
void LocalisedLabel<Label>::SetText(std::string value) {
  if (!_text) SelectStyle();
  _str = std::move(value);
  if (Label* label = _text.get())
    label->text = _str;
  else
    engine::LogWarning("\"" + gameObject()->Path() + "\" has no label for its text");
}

template <class Label>
void LocalisedLabel<Label>::ApplyFontStyle() {
  for (const std::string& code : FontStyleCodes(world())) {
    if (lang_style.count(code)) continue;
    if (auto db = LoadFontStyleDatabase(world(), code)) lang_style.emplace(code, TextStyle{db->font, db->size, ""});
  }
}

template class LocalisedLabel<engine::Text>;
template class LocalisedLabel<engine::WorldText>;
