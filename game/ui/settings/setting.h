#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Button;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace engine

class GameManager;
class LanguageSelector;
class SaveManager;
class SoundManager;

// The settings box: music and effects volumes, the darkness of the store's
// lighting, the graphics quality, the language and the version line.
//
// The volumes are kept by the audio facility, the darkness in the preference
// "dark" (0..1, 0.85 at first), the language in SaveManager::lang and the
// preference "Lang"; the preferences are written to disk after each choice
// and when the box hides, so a choice survives an app killed before a save.
// The quality level lasts until the app ends.
class Setting : public engine::Component {
 public:
  static constexpr float kDefaultDark = 0.85f;
  static constexpr int kLowLevel = 1, kMediumLevel = 2, kHighLevel = 3;

  engine::Ref<LanguageSelector> textVolume;
  engine::Ref<engine::Slider> sliderVolumeBGM;
  engine::Ref<engine::Slider> sliderVolumeSFX;
  engine::Ref<engine::Slider> sliderDark;
  engine::Ref<LanguageSelector> textQuality;
  engine::Ref<LanguageSelector> textDark;
  engine::Ref<engine::Toggle> high;
  engine::Ref<engine::Toggle> medium;
  engine::Ref<engine::Toggle> low;
  engine::Ref<engine::Text> highText;
  engine::Ref<engine::Text> mediumText;
  engine::Ref<engine::Text> lowText;
  engine::Ref<LanguageSelector> textLanguage;
  engine::Ref<engine::Button> THBtn;
  engine::Ref<engine::Button> ENBtn;
  engine::Ref<engine::Button> ESBtn;
  engine::Ref<engine::Button> FRBtn;
  engine::Ref<engine::Text> versionText;
  engine::Ref<engine::Text> warnText;
  engine::Ref<engine::RectTransform> bg;  // the child "Box": the panel that pops in
  engine::Ref<engine::Button> curBtn;     // the current language's button, not interactable

  // The texts of the box in one language: any code but "TH", "ES" and "FR" gives English.
  struct Labels {
    const char* volume;
    const char* quality;
    const char* high;
    const char* medium;
    const char* low;
    const char* language;
    const char* dark;
  };
  static const Labels& LabelsFor(const std::string& lang);
  // The preference "dark" as the game uses it: within 0..1, the default when not a number.
  static float CleanDark(float value);
  static std::string VersionString();

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show();
  void Hide();
  void SetBGMVolume();
  void SetSFXVolume();
  void SetDarkness();
  void SetLow(bool value);
  void SetMedium(bool value);
  void SetHigh(bool value);
  void ChooseTH();
  void ChooseEN();
  void ChooseES();
  void ChooseFR();
  void ShowPrivacy() {}

 private:
  void SetLabels(const std::string& lang);
  void Choose(const char* code, engine::Button* btn);
  void ApplyDarkness(float alpha);
  void SetQuality(bool value, int level);
  void ShowQualityInForce();
  void SavePrefs();

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  SoundManager* sound = nullptr;
};
