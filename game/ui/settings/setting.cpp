/*
 * Drives the settings box: language, volumes, darkness and graphics quality. Init has to run
 * before the box is used; it fetches the managers, copies the values in force into the controls
 * and leaves the box hidden. From then on each control's method applies its value at once, while
 * Hide and a language choice also save the preferences.
 */
#include "game/ui/settings/setting.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/environment.h"
#include "engine/render/light2d.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/text/language_selector.h"

#ifndef POTION_VERSION
// Stands in only when the build does not define POTION_VERSION.
#define POTION_VERSION "0.0.0"
#endif

using namespace engine;

namespace {

// The strings are matched to the fields of Setting::Labels by position, so a field added there
// needs its text at the same place in each of these tables.
const Setting::Labels kTH{"ปรับระดับเสียง", "คุณภาพกราฟิก", "สูง", "กลาง", "ต่ำ", "ภาษา", "ปรับความมืด"};
const Setting::Labels kEN{"Volume adjustment", "Graphic quality", "High", "Medium", "Low", "Language", "Darkness"};
const Setting::Labels kES{"Ajuste de volumen", "Calidad gráfica", "Alto", "Medio", "Bajo", "Idioma", "Darkness"};
const Setting::Labels kFR{"Réglage du volume", "Qualité graphique", "Élevé", "Moyen", "Bas", "Langue", "Darkness"};

void Write(Text* label, const char* text) {
  if (label) label->text = text;
}

}  // namespace

// Returns a reference to one of the constant tables above, so the result stays valid and nothing
// is copied. An unknown or empty code gets English.
const Setting::Labels& Setting::LabelsFor(const std::string& lang) {
  if (lang == "TH") return kTH;
  if (lang == "ES") return kES;
  if (lang == "FR") return kFR;
  return kEN;
}

float Setting::CleanDark(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : kDefaultDark; }

std::string Setting::VersionString() { return POTION_VERSION; }

void Setting::Visit(FieldVisitor& v) {
  v.Field("textVolume", textVolume);
  v.Field("sliderVolumeBGM", sliderVolumeBGM);
  v.Field("sliderVolumeSFX", sliderVolumeSFX);
  v.Field("sliderDark", sliderDark);
  v.Field("textQuality", textQuality);
  v.Field("textDark", textDark);
  v.Field("high", high);
  v.Field("medium", medium);
  v.Field("low", low);
  v.Field("highText", highText);
  v.Field("mediumText", mediumText);
  v.Field("lowText", lowText);
  v.Field("textLanguage", textLanguage);
  v.Field("THBtn", THBtn);
  v.Field("ENBtn", ENBtn);
  v.Field("ESBtn", ESBtn);
  v.Field("FRBtn", FRBtn);
  v.Field("versionText", versionText);
  v.Field("warnText", warnText);
}

void Setting::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("Hide", [this] { Hide(); });
  m.Add("SetBGMVolume", [this] { SetBGMVolume(); });
  m.Add("SetSFXVolume", [this] { SetSFXVolume(); });
  m.Add("SetDarkness", [this] { SetDarkness(); });
  // A toggle hands its new state; anything else counts as off.
  auto on = [](const Json& a) { return a.is_boolean() && a.get<bool>(); };
  m.AddWithArg("SetLow", [this, on](const Json& a) { SetLow(on(a)); });
  m.AddWithArg("SetMedium", [this, on](const Json& a) { SetMedium(on(a)); });
  m.AddWithArg("SetHigh", [this, on](const Json& a) { SetHigh(on(a)); });
  m.Add("ChooseTH", [this] { ChooseTH(); });
  m.Add("ChooseEN", [this] { ChooseEN(); });
  m.Add("ChooseES", [this] { ChooseES(); });
  m.Add("ChooseFR", [this] { ChooseFR(); });
  m.Add("ShowPrivacy", [this] { ShowPrivacy(); });
}

void Setting::Awake() {
  if (GameObject* box = gameObject()->FindChild("Box")) bg = box->GetComponent<RectTransform>();
}

void Setting::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  sound = SoundManager::Ins;
  const std::string lang = save ? save->lang : "EN";
  // curBtn is the button of the language in force. It is the one that cannot be pressed, and
  // Choose needs it to know which button to release.
  curBtn = lang == "TH" ? THBtn : lang == "ES" ? ESBtn : lang == "FR" ? FRBtn : ENBtn;
  SetLabels(lang);
  if (Button* b = curBtn.get()) b->interactable = false;

  // The sliders are set without notifying, so filling them in does not count as a change made by
  // the player.
  if (sound) {
    if (Slider* s = sliderVolumeBGM.get()) s->SetValueWithoutNotify(sound->BGMVolume());
    if (Slider* s = sliderVolumeSFX.get()) s->SetValueWithoutNotify(sound->SFXVolume());
  }

  Preferences& prefs = world().Service<Environment>().prefs();
  // The first run stores the default, so the key exists from then on.
  if (!prefs.HasKey("dark")) prefs.SetFloat("dark", kDefaultDark);
  // A stored value from anywhere (an older build, a hand-edited file) is kept within 0..1.
  float dark = CleanDark(prefs.GetFloat("dark", kDefaultDark));
  if (Slider* s = sliderDark.get()) s->SetValueWithoutNotify(dark);
  ApplyDarkness(dark);

  // Listeners are added here without removing earlier ones, so Init should run once for each box.
  if (Button* b = THBtn.get()) b->onClick.AddListener([this] { ChooseTH(); });
  if (Button* b = ENBtn.get()) b->onClick.AddListener([this] { ChooseEN(); });
  if (Button* b = ESBtn.get()) b->onClick.AddListener([this] { ChooseES(); });
  if (Button* b = FRBtn.get()) b->onClick.AddListener([this] { ChooseFR(); });

  if (Text* t = versionText.get()) t->text = "version " + VersionString();
  // The toggles show the level in force, not the state their objects were saved with.
  ShowQualityInForce();
  gameObject()->SetActive(false);
}

void Setting::Show() { PopInBox(gameObject(), bg.get()); }

// Saves once on closing, which covers the darkness changes made while the box was open.
void Setting::Hide() {
  gameObject()->SetActive(false);
  SavePrefs();
}

void Setting::SetBGMVolume() {
  if (sound && sliderVolumeBGM) sound->SetBGMVolume(sliderVolumeBGM->value);
}

void Setting::SetSFXVolume() {
  if (sound && sliderVolumeSFX) sound->SetSFXVolume(sliderVolumeSFX->value);
}

// Applies the value and sets the preference on each change, but leaves the saving to Hide, so that
// moving the slider does not cause a save at every step.
void Setting::SetDarkness() {
  if (!sliderDark) return;
  float dark = CleanDark(sliderDark->value);
  ApplyDarkness(dark);
  world().Service<Environment>().prefs().SetFloat("dark", dark);
}

// Changes only the alpha and keeps the red, green and blue that the lighting already has.
void Setting::ApplyDarkness(float alpha) {
  Lighting& lighting = world().Service<Lighting>();
  Color c = lighting.darkness();
  c.a = alpha;
  lighting.SetDarkness(c);
}

void Setting::SetLow(bool value) { SetQuality(value, kLowLevel); }
void Setting::SetMedium(bool value) { SetQuality(value, kMediumLevel); }
void Setting::SetHigh(bool value) { SetQuality(value, kHighLevel); }

// A toggle may report being switched off as well as on. Going from low to high can bring
// SetLow(false) and SetHigh(true); only the second sets a level and plays the sound.
void Setting::SetQuality(bool value, int level) {
  if (!value) return;
  world().Service<QualitySettings>().SetLevel(level);
  PlayUiSound("gem");
}

// At most one toggle ends up on. A level that matches none of the three leaves them all off.
// Setting them without notifying avoids a needless SetLevel and its sound.
void Setting::ShowQualityInForce() {
  int level = world().Service<QualitySettings>().level();
  if (Toggle* t = low.get()) t->SetIsOnWithoutNotify(level == kLowLevel);
  if (Toggle* t = medium.get()) t->SetIsOnWithoutNotify(level == kMediumLevel);
  if (Toggle* t = high.get()) t->SetIsOnWithoutNotify(level == kHighLevel);
}

void Setting::ChooseTH() { Choose("TH", THBtn.get()); }
void Setting::ChooseEN() { Choose("EN", ENBtn.get()); }
void Setting::ChooseES() { Choose("ES", ESBtn.get()); }
void Setting::ChooseFR() { Choose("FR", FRBtn.get()); }

// The former button is released before the new one is locked, so choosing the same language again
// still leaves its button locked. The code is stored in the save manager before the labels are
// rewritten, so whatever reads it during that step gets the new language. A null button leaves no
// button locked, but the language still changes.
void Setting::Choose(const char* code, Button* btn) {
  if (Button* b = curBtn.get()) b->interactable = true;
  curBtn = btn;
  if (btn) btn->interactable = false;
  if (save) save->lang = code;
  SetLabels(code);
  // The labels stay on screen: they take the new language's font now, not at the next opening.
  for (LanguageSelector* l : {textVolume.get(), textQuality.get(), textLanguage.get(), textDark.get()})
    if (l) l->Restyle();
  world().Service<Environment>().prefs().SetString("Lang", code);
  SavePrefs();
  PlayUiSound("pop2");
}

// The headings go through LanguageSelector and the three quality names are written as plain text.
// A label that is not set is skipped.
void Setting::SetLabels(const std::string& lang) {
  const Labels& l = LabelsFor(lang);
  if (LanguageSelector* s = textVolume.get()) s->SetText(l.volume);
  if (LanguageSelector* s = textQuality.get()) s->SetText(l.quality);
  Write(highText.get(), l.high);
  Write(mediumText.get(), l.medium);
  Write(lowText.get(), l.low);
  if (LanguageSelector* s = textLanguage.get()) s->SetText(l.language);
  if (LanguageSelector* s = textDark.get()) s->SetText(l.dark);
}

// Saves the whole preference store, not just the value changed last: a language choice also saves
// a darkness set moments before.
void Setting::SavePrefs() { world().Service<Environment>().prefs().Save(); }
