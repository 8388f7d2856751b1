// The settings box on the shipped Main scene: labels, language buttons,
// sliders, quality toggles and the preferences they keep.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/environment.h"
#include "engine/render/light2d.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/settings/setting.h"
#include "game/ui/text/language_selector.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::StepSeconds;

namespace {

// Start is kept apart from SetUp so that a test can first put its own preferences into the data
// folder, then launch Main on them. Each test gets a fresh folder holding only the save record, so
// without such a step it runs with no stored preferences.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("settings");
    gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
  }
  // Loads Main; `beforeStart` runs after the scene is created and before its
  // first frame (where the game root's start initialises the canvas).
  template <class F>
  void Start(F beforeStart) {
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    world->LoadSceneNow("Main");
    beforeStart();
    // This single frame runs the start code, Setting's Init included, so GameManager::Ins and
    // setting() are checked only after it.
    world->Step(1.0f / 60.0f);
    ASSERT_NE(GameManager::Ins, nullptr);
    ASSERT_NE(setting(), nullptr);
  }
  void Start() {
    Start([] {});
  }
  void TearDown() override {
    // The world was prepared with this folder, so it goes first and nothing still uses the folder
    // when it is deleted.
    world.reset();
    fs::remove_all(dir);
  }
  // Goes through the running game manager, so it can be used only once Start has stepped its first
  // frame. Inside `beforeStart` use SceneSetting, which finds the box by its path.
  Setting* setting() { return GameManager::Ins->ui->setting.get(); }
  engine::Preferences& prefs() { return world->Service<engine::Environment>().prefs(); }
  // The preferences as written to disk, read afresh.
  engine::Preferences OnDisk() { return engine::Preferences(dir / "prefs.json"); }
  // The whole record as one string, so a single comparison before and after an action shows a
  // change in any field that is saved.
  std::string RecordJson() { return SaveDataToJson(SaveManager::Ins->data).dump(); }
  // The name of the clip last put on the sound source. It tells what was chosen, not whether it is
  // still playing, and it stays until another clip replaces it.
  std::string Clip() { return SoundManager::Ins->sound->clip; }
  Setting* SceneSetting() {
    engine::GameObject* g = world->Find("Main/Canvas/Setting");
    return g ? g->GetComponent<Setting>() : nullptr;
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(SettingsTest, FirstStartWritesDarkAsDefaultOnSliderPreferenceAndLight) {
  Start();
  // The fallback of -1 tells a missing key from a written one: 0.85 can come back only if the
  // start stored it.
  EXPECT_FLOAT_EQ(prefs().GetFloat("dark", -1), 0.85f);
  EXPECT_FLOAT_EQ(setting()->sliderDark->value, 0.85f);
  // The slider drives only the alpha of this colour.
  const engine::Color dark = world->Service<engine::Lighting>().darkness();
  EXPECT_FLOAT_EQ(dark.a, 0.85f);
  // Red, green and blue stay as the scene tinted the dark.
  EXPECT_FLOAT_EQ(dark.r, 0.78f);
  EXPECT_FLOAT_EQ(dark.b, 0.92f);
  EXPECT_FALSE(setting()->gameObject()->activeSelf()) << "the box hides itself at the end of Init";
  EXPECT_EQ(setting()->versionText->text, "version " + Setting::VersionString());
}

TEST_F(SettingsTest, StoredDarknessIsKeptWithinZeroToOne) {
  struct Case {
    float stored, used;
  };
  // One value in range and one beyond each end: 0.3 stays, 3.5 comes down to 1 and -2 comes up to
  // 0.
  for (Case c : {Case{0.3f, 0.3f}, Case{3.5f, 1.0f}, Case{-2.0f, 0.0f}}) {
    SCOPED_TRACE(c.stored);
    {
      // The file has to be saved before Start, since the new world takes its preferences from it.
      engine::Preferences p(dir / "prefs.json");
      p.SetFloat("dark", c.stored);
      ASSERT_TRUE(p.Save());
    }
    Start();
    EXPECT_FLOAT_EQ(setting()->sliderDark->value, c.used);
    EXPECT_FLOAT_EQ(world->Service<engine::Lighting>().darkness().a, c.used);
    // Ends this run before the next case rewrites "dark" in the same file; the folder itself lasts
    // for the whole test.
    world.reset();
  }
}

TEST_F(SettingsTest, InitSetsTheSlidersAndTogglesWithoutRunningTheirHandlers) {
  int calls = 0;
  Start([&] {
    Setting* s = SceneSetting();
    ASSERT_NE(s, nullptr);
    // The listeners go on after the scene exists but before its first frame, so a notification
    // fired by Init itself would be counted.
    for (engine::Slider* sl : {s->sliderVolumeBGM.get(), s->sliderVolumeSFX.get(), s->sliderDark.get()})
      sl->onValueChanged.AddListener([&] { ++calls; });
    for (engine::Toggle* t : {s->low.get(), s->medium.get(), s->high.get()})
      t->onValueChanged.AddListener([&] { ++calls; });
    // A level other than the one the scene's toggles were saved with.
    world->Service<engine::QualitySettings>().SetLevel(Setting::kMediumLevel);
  });
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(setting()->sliderVolumeBGM->value, SoundManager::Ins->BGMVolume());
  EXPECT_FLOAT_EQ(setting()->sliderVolumeSFX->value, SoundManager::Ins->SFXVolume());
  // The toggles show the level in force, not their scene state (High on).
  EXPECT_FALSE(setting()->low->isOn);
  EXPECT_TRUE(setting()->medium->isOn);
  EXPECT_FALSE(setting()->high->isOn);

  // Opening the box changes no setting.
  const float dark = prefs().GetFloat("dark");
  setting()->Show();
  // Half a second of frames gives whatever runs as the box opens the time to fire a handler, if it
  // were going to.
  StepSeconds(*world, 0.5);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(prefs().GetFloat("dark"), dark);
  EXPECT_EQ(world->Service<engine::QualitySettings>().level(), Setting::kMediumLevel);
}

TEST_F(SettingsTest, TheCurrentLanguagesButtonCannotBePressedAndThePreviousOneCanAgain) {
  Start();
  ASSERT_EQ(SaveManager::Ins->lang, "EN");
  EXPECT_FALSE(setting()->ENBtn->interactable);
  for (engine::Button* b : {setting()->THBtn.get(), setting()->ESBtn.get(), setting()->FRBtn.get()})
    EXPECT_TRUE(b->interactable);

  setting()->Show();
  // Invoke runs the listeners the button has in the scene, so this covers the wiring as well as
  // the handler.
  setting()->ESBtn->onClick.Invoke();
  EXPECT_FALSE(setting()->ESBtn->interactable);
  EXPECT_TRUE(setting()->ENBtn->interactable);
  // A second change shows that the button released is the one chosen last, Spanish, and not simply
  // the one disabled at the start.
  setting()->FRBtn->onClick.Invoke();
  EXPECT_TRUE(setting()->ESBtn->interactable);
  EXPECT_FALSE(setting()->FRBtn->interactable);
  EXPECT_EQ(SaveManager::Ins->lang, "FR");
}

TEST_F(SettingsTest, ChoosingSpanishRelabelsKeepsDarknessStoresLangAndLeavesTheRecord) {
  Start();
  // The language is kept in the preferences under "Lang", so the save record must read the same
  // after the choice.
  const std::string record = RecordJson();
  setting()->Show();
  setting()->ChooseES();
  EXPECT_EQ(setting()->textVolume->text(), "Ajuste de volumen");
  EXPECT_EQ(setting()->textQuality->text(), "Calidad gráfica");
  EXPECT_EQ(setting()->textLanguage->text(), "Idioma");
  // Spanish has no wording of its own for this label and shows the English one; Thai does have
  // one.
  EXPECT_EQ(setting()->textDark->text(), "Darkness");
  EXPECT_EQ(setting()->highText->text, "Alto");
  EXPECT_EQ(setting()->mediumText->text, "Medio");
  EXPECT_EQ(setting()->lowText->text, "Bajo");
  EXPECT_EQ(Clip(), "pop2");
  EXPECT_EQ(SaveManager::Ins->lang, "ES");
  EXPECT_EQ(RecordJson(), record);
  // Written to disk at once: an app killed now still starts in Spanish.
  EXPECT_EQ(OnDisk().GetString("Lang"), "ES");
}

TEST_F(SettingsTest, ALanguageChoiceRestylesTheOpenBoxAtOnce) {
  Start();
  setting()->Show();
  StepSeconds(*world, 0.5);
  setting()->ChooseTH();
  // Still open, never re-enabled: the Thai font is on the labels all the same.
  for (LanguageSelector* l : {setting()->textVolume.get(), setting()->textQuality.get(), setting()->textDark.get(),
                              setting()->textLanguage.get()})
    EXPECT_EQ(l->_text->style.font, "NotoSansThai-Bold.ttf") << l->gameObject()->Path();
  EXPECT_EQ(setting()->textDark->text(), "ปรับความมืด");
  setting()->ChooseEN();
  EXPECT_EQ(setting()->textVolume->_text->style.font, "NotoSans-Bold.ttf");
}

TEST_F(SettingsTest, AnUnknownLanguageAtStartGivesEnglishWithTheEnglishButtonDisabled) {
  {
    engine::Preferences p(dir / "prefs.json");
    p.SetString("Lang", "DE");
    ASSERT_TRUE(p.Save());
  }
  Start();
  // The stored code is kept as it is. Only the labels and the disabled button fall back to
  // English.
  ASSERT_EQ(SaveManager::Ins->lang, "DE");
  EXPECT_EQ(setting()->textVolume->text(), "Volume adjustment");
  EXPECT_EQ(setting()->highText->text, "High");
  EXPECT_FALSE(setting()->ENBtn->interactable);
  EXPECT_TRUE(setting()->THBtn->interactable);
}

TEST_F(SettingsTest, QualityTogglesOffDoNothingAndOnSetTheLevelWithGem) {
  Start();
  auto& quality = world->Service<engine::QualitySettings>();
  // The three toggles stand for levels 1 to 3, so level 0 has no toggle.
  ASSERT_EQ(quality.levelCount(), 4) << "the project defines levels 0 to 3";
  ASSERT_EQ(quality.level(), Setting::kHighLevel);
  setting()->Show();
  // Opening the box leaves "paper" as the clip, the baseline for the silent case below.
  ASSERT_EQ(Clip(), "paper");

  // The call a toggle's handler gets when it is switched off. It must not pick a level, or the
  // toggle being turned off could override the one just tapped.
  setting()->SetLow(false);
  EXPECT_EQ(quality.level(), Setting::kHighLevel);
  EXPECT_EQ(Clip(), "paper") << "turning a toggle off plays nothing";

  struct Case {
    engine::Toggle* toggle;
    int level;
  };
  // High is in force at first, so starting with low and ending with high makes each tap a real
  // change of level.
  for (Case c : {Case{setting()->low.get(), 1}, Case{setting()->medium.get(), 2}, Case{setting()->high.get(), 3}}) {
    // Puts another clip back first; otherwise the "gem" left by the previous case would satisfy
    // the check in the next one.
    SoundManager::Ins->PlaySFX("paper", false, 1);
    c.toggle->OnPressed();  // a tap: the group turns the others off
    EXPECT_EQ(quality.level(), c.level);
    EXPECT_EQ(Clip(), "gem");
    EXPECT_TRUE(c.toggle->isOn);
  }
  // Each level changes what the renderer does.
  EXPECT_LT(quality.at(1).lightResolution, quality.at(3).lightResolution);
  EXPECT_LT(quality.at(1).particleDensity, quality.at(2).particleDensity);
  EXPECT_LT(quality.at(2).rasterScale, quality.at(3).rasterScale);
}

TEST_F(SettingsTest, SlidersSetVolumesAndDarknessAndHidingWritesThePreferences) {
  Start();
  setting()->Show();
  // Unlike the values set during Init, SetValue runs the handlers. The three values differ, so a
  // slider wired to the wrong setting would show.
  setting()->sliderVolumeBGM->SetValue(0.25f);
  setting()->sliderVolumeSFX->SetValue(0.5f);
  setting()->sliderDark->SetValue(0.4f);
  EXPECT_FLOAT_EQ(SoundManager::Ins->BGMVolume(), 0.25f);
  EXPECT_FLOAT_EQ(SoundManager::Ins->SFXVolume(), 0.5f);
  EXPECT_FLOAT_EQ(world->Service<engine::Lighting>().darkness().a, 0.4f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("dark"), 0.4f);

  setting()->Hide();
  EXPECT_FALSE(setting()->gameObject()->activeSelf());
  // Read from the file only after Hide; the check above sees just the copy in memory.
  engine::Preferences disk = OnDisk();
  EXPECT_FLOAT_EQ(disk.GetFloat("dark"), 0.4f);
  EXPECT_FLOAT_EQ(disk.GetFloat("Music"), 0.25f);
  EXPECT_FLOAT_EQ(disk.GetFloat("SFX"), 0.5f);
}

TEST(SettingLabels, EveryCodeButThaiSpanishAndFrenchReadsEnglish) {
  EXPECT_STREQ(Setting::LabelsFor("TH").volume, "ปรับระดับเสียง");
  EXPECT_STREQ(Setting::LabelsFor("FR").high, "Élevé");
  EXPECT_STREQ(Setting::LabelsFor("FR").dark, "Darkness");
  // Codes are matched by exact case: "th" reads English although "TH" reads Thai, and an empty
  // code reads English too.
  for (const char* code : {"EN", "", "de", "th"}) EXPECT_STREQ(Setting::LabelsFor(code).language, "Language") << code;
  // NaN compares false with both ends of a range, so clamping by comparison alone could let it
  // through; it becomes the default instead.
  EXPECT_FLOAT_EQ(Setting::CleanDark(std::numeric_limits<float>::quiet_NaN()), Setting::kDefaultDark);
}
