#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/data/data_assets.h"

namespace engine {
class RectTransform;
class TextReveal;
}  // namespace engine

class GameManager;
class SaveManager;
class PanScreen;

// The guide of a first game, in six steps over the main canvas. Each step
// shows a panel and reveals its text letter by letter in the player's
// language; steps 2 to 4 first move the camera. The player moves it on: a tap
// on the first panel, the mole's harvest of a bed, a tap on the cauldron, a
// tap on the last panel; steps 5 and 6 follow on timers. While it runs,
// panning is off, four buttons of the head-up display are hidden and play is
// not started, so a pause saves nothing.
//
// A step takes its trigger only from the step before it and only once that
// step's panel is shown, so a late camera move or timer never runs into the
// next step; every move and wait is held and killed at each step change.
class Tutorial : public engine::Component {
 public:
  static constexpr int kSteps = 6;
  static constexpr int kDone = kSteps + 1;  // nStep once FinishTutorial has acted
  static constexpr float kMoveSeconds = 2;  // each camera move, on the tween facility's default timing
  static constexpr float kGardenY = -22;
  static constexpr float kCauldronY = -10;
  static constexpr float kShopY = -2.5f;
  // Waits on unscaled time.
  static constexpr float kStep3Delay = 1.5f;
  static constexpr float kStep3BlockSeconds = 2;
  static constexpr float kStep4Delay = 3;
  static constexpr float kStep5After = 5;
  static constexpr float kStep6After = 6;
  // The head-up display's buttons hidden until text 5, under the main canvas's "Panel".
  static constexpr const char* kPanel = "Panel";
  static constexpr const char* kUpgradeButton = "Bottom/UpgradeButton";
  static constexpr const char* kCharButton = "Bottom/CharButton";
  static constexpr const char* kStorageButton = "Bottom/StorageButton";
  static constexpr const char* kSettingButton = "Top/ButtonSetting";

  engine::Ref<engine::RectTransform> finger;  // points where to tap on the overlay's panels
  std::vector<engine::Ref<engine::GameObject>> step;  // panels; entries 0, 1 and 3 are used
  int nStep = 0;
  engine::Ref<engine::TextReveal> text1;  // text 1
  engine::Ref<engine::TextReveal> text2;  // texts 2 to 5
  engine::Ref<engine::TextReveal> text3;  // not written
  engine::Ref<engine::TextReveal> text4;  // text 6
  // The step texts by step (0 for step 1) and language (TH, EN, ES, FR).
  std::array<std::array<DescriptionData, 4>, kSteps> texts;
  // The pan components switched off while the tutorial runs.
  std::vector<engine::Ref<PanScreen>> camera;
  engine::Ref<engine::GameObject> stepObj;
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  engine::Ref<engine::GameObject> btn_upgrade, btn_char, btn_storage, btn_setting;
  bool _text1Showed = false;
  bool _text6Showed = false;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;
  void OnDestroy() override;

  void StartTutorial();
  void Step2();
  void Step3();
  void Step4();
  void FinishTutorial();
  void Text1Showed();
  void Text6Showed();
  void HideFinger();

  // The text of step `n` (1 to 6) in the language `lang`: TH, ES and FR their
  // own, any other code English.
  const std::string& StepText(int n, const std::string& lang) const;
  // The current step's panel is up and its trigger may act.
  bool stepShown() const { return stepShown_; }

 private:
  void Step2_1();
  void Step3_1();
  void Step4_1();
  void Step5();
  void Step6();
  // Leaves the step shown: its panel's trigger is off and its moves and waits are killed.
  void LeaveStep(int next);
  void KillTimers();
  void ShowPanel(int entry);
  void HidePanel();
  void ShowText(int n, engine::TextReveal* label);
  // A tap while the text is still being revealed shows it whole; true when it was.
  bool FinishReveal(engine::TextReveal* label);
  void SetBlock(bool on);
  // The panel goes and the block comes up; `wait` s later (unscaled) the
  // camera moves to height y, and `arrive` runs when it is there.
  void Travel(float wait, float y, void (Tutorial::*arrive)());
  void MoveCamera(float y, std::function<void()> done);
  void SetPanning(bool on);
  void SetButtons(bool shown);
  void FindButtons();
  void ShowFinger();
  void PlaySound(const char* name);

  bool stepShown_ = false;
  engine::TweenHandle moveTw_;   // the camera move of the step
  engine::TweenHandle waitTw_;   // the wait before the move, or before the next step
  engine::TweenHandle blockTw_;  // the block's removal in step 3
};
