/*
 * Leads the player through a fixed chain of steps, with nStep as the only record of the position.
 * Each step checks nStep, so late or repeated calls do nothing, then drops the timers of the step
 * before it. Steps 2 to 4 hide the panel, switch on the UI's block object and move the camera, and
 * show their text on arrival. Steps 5 and 6 follow by timer, while the others and the finish are
 * reached through bound methods. Panning stays off from Start to the finish.
 */
#include "game/ui/tutorial/tutorial.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/pan_screen.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/text/text_records.h"

using namespace engine;

namespace {

constexpr const char* kLangs[4] = {"TH", "EN", "ES", "FR"};
// Field names of the step texts, in declaration order: TH1, EN1, ES1, FR1, TH2, ...
const std::array<std::array<std::string, 4>, Tutorial::kSteps>& TextFieldNames() {
  // Built once, on first use: n[0][0] is "TH1" and n[1][3] is "FR2". Static storage keeps the
  // c_str() pointers given to Visit valid.
  static const auto names = [] {
    std::array<std::array<std::string, 4>, Tutorial::kSteps> n;
    for (int s = 0; s < Tutorial::kSteps; ++s)
      for (int l = 0; l < 4; ++l) n[s][l] = kLangs[l] + std::to_string(s + 1);
    return n;
  }();
  return names;
}

// The results must match the order of kLangs, which is also the second index of `texts`. An
// unknown code gives 1, English.
int LangIndex(const std::string& lang) {
  if (lang == "TH") return 0;
  if (lang == "ES") return 2;
  if (lang == "FR") return 3;
  return 1;
}

}  // namespace

void Tutorial::Visit(FieldVisitor& v) {
  v.Field("finger", finger);
  v.Field("step", step);
  v.Field("nStep", nStep);
  v.Field("text1", text1);
  v.Field("text2", text2);
  v.Field("text3", text3);
  v.Field("text4", text4);
  for (int s = 0; s < kSteps; ++s)
    for (int l = 0; l < 4; ++l) v.Field(TextFieldNames()[s][l].c_str(), texts[s][l]);
  v.Field("camera", camera);
  v.Field("stepObj", stepObj);
  v.Field("btn_upgrade", btn_upgrade);
  v.Field("btn_char", btn_char);
  v.Field("btn_storage", btn_storage);
  v.Field("btn_setting", btn_setting);
  v.Field("_text1Showed", _text1Showed);
  v.Field("_text6Showed", _text6Showed);
}

void Tutorial::Methods(MethodTable& m) {
  m.Add("StartTutorial", [this] { StartTutorial(); });
  m.Add("Step2", [this] { Step2(); });
  m.Add("Step3", [this] { Step3(); });
  m.Add("Step4", [this] { Step4(); });
  m.Add("FinishTutorial", [this] { FinishTutorial(); });
  m.Add("Text1Showed", [this] { Text1Showed(); });
  m.Add("Text6Showed", [this] { Text6Showed(); });
  m.Add("HideFinger", [this] { HideFinger(); });
}

void Tutorial::Start() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  // The list is rebuilt from the world, replacing whatever scene data put there.
  camera.clear();
  for (PanScreen* p : world().FindComponents<PanScreen>()) camera.emplace_back(p);
  SetPanning(false);
  // Needs gm, set above, to reach the canvas, and must come before SetButtons, which works on the
  // references found here.
  FindButtons();
  SetButtons(false);
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(false);
}

// The pending callbacks capture `this`, so they are stopped before the object goes away.
void Tutorial::OnDestroy() { KillTimers(); }

const std::string& Tutorial::StepText(int n, const std::string& lang) const {
  static const std::string kNone;
  // Steps count from 1: n = 3 with "ES" reads texts[2][2]. Any n outside the range gets a shared
  // empty text, so the returned reference stays valid.
  if (n < 1 || n > kSteps) return kNone;
  return texts[static_cast<size_t>(n - 1)][static_cast<size_t>(LangIndex(lang))].desc;
}

// ---------------------------------------------------------------- the steps

void Tutorial::StartTutorial() {
  if (nStep != 0) return;
  LeaveStep(1);
  ShowPanel(0);
  ShowText(1, text1.get());
  stepShown_ = true;
}

void Tutorial::Step2() {
  if (nStep != 1) return;
  if (!_text1Showed) {
    // The tap before the text is read shows it whole instead.
    if (FinishReveal(text1.get())) return;
    // No reveal is running, so the text counts as read and this same tap moves on.
    Text1Showed();
  }
  LeaveStep(2);
  Travel(0, kGardenY, &Tutorial::Step2_1);
}

// Runs when the camera arrives. Setting stepShown_ is what lets Step3 through.
void Tutorial::Step2_1() {
  ShowPanel(1);
  ShowText(2, text2.get());
  SetBlock(false);
  stepShown_ = true;
}

void Tutorial::Step3() {
  // During the trip to the garden nStep is already 2 but stepShown_ is false, so a call that comes
  // too early is dropped, not queued.
  if (nStep != 2 || !stepShown_) return;
  LeaveStep(3);
  Travel(kStep3Delay, kCauldronY, &Tutorial::Step3_1);
}

void Tutorial::Step3_1() {
  ShowPanel(1);
  ShowText(3, text2.get());
  stepShown_ = true;
  // The block outlasts the arrival by this delay. If Step4 begins sooner, LeaveStep kills the
  // timer, which would otherwise lift the block in the middle of the next trip.
  blockTw_ = Tweens(world()).DelayedCall(kStep3BlockSeconds, [this] { SetBlock(false); }, true, this);
}

void Tutorial::Step4() {
  if (nStep != 3 || !stepShown_) return;
  LeaveStep(4);
  Travel(kStep4Delay, kShopY, &Tutorial::Step4_1);
}

void Tutorial::Step4_1() {
  ShowPanel(1);
  ShowText(4, text2.get());
  stepShown_ = true;
  // The block switched on by Travel stays on through steps 4 and 5; Step6 lifts it.
  waitTw_ = Tweens(world()).DelayedCall(kStep5After, [this] { Step5(); }, true, this);
}

void Tutorial::Step5() {
  if (nStep != 4 || !stepShown_) return;
  LeaveStep(5);
  // The panel stays: text 5 follows text 4 in it.
  ShowText(5, text2.get());
  // Brings back the buttons that Start hid.
  SetButtons(true);
  stepShown_ = true;
  waitTw_ = Tweens(world()).DelayedCall(kStep6After, [this] { Step6(); }, true, this);
}

void Tutorial::Step6() {
  if (nStep != 5 || !stepShown_) return;
  LeaveStep(6);
  // Has to come before ShowPanel, which points stepObj at the new panel without hiding the old
  // one.
  HidePanel();
  ShowPanel(3);
  SetBlock(false);
  ShowText(6, text4.get());
  stepShown_ = true;
}

void Tutorial::FinishTutorial() {
  if (nStep != kSteps || !stepShown_) return;
  if (!_text6Showed) {
    // As in Step2, a tap during the reveal only completes the text; the next one finishes.
    if (FinishReveal(text4.get())) return;
    Text6Showed();
  }
  // Advanced first: a second tap in the same frame finds nothing to finish.
  LeaveStep(kDone);
  SetPanning(true);
  if (gm) gm->RemoveTutorial();
  PlaySound("unlock");
}

void Tutorial::Text1Showed() {
  if (_text1Showed) return;
  _text1Showed = true;
  // The flag is set in any case, but a report that arrives after step 1 has passed does not show
  // the finger.
  if (nStep == 1) ShowFinger();
}

void Tutorial::Text6Showed() {
  if (_text6Showed) return;
  _text6Showed = true;
  if (nStep == kSteps) ShowFinger();
}

void Tutorial::HideFinger() {
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- helpers

void Tutorial::LeaveStep(int next) {
  // Timers go first, so no callback of the old step can run in the new one. stepShown_ then stays
  // false until the new step has shown its text.
  KillTimers();
  stepShown_ = false;
  nStep = next;
}

void Tutorial::KillTimers() {
  moveTw_.Kill();
  waitTw_.Kill();
  blockTw_.Kill();
}

void Tutorial::ShowPanel(int entry) {
  // A missing entry gives no panel rather than an error, and the step goes on without one.
  GameObject* panel = entry >= 0 && entry < static_cast<int>(step.size()) ? step[static_cast<size_t>(entry)].get()
                                                                          : nullptr;
  // Reset even to null, so a later HidePanel does not act on an earlier panel.
  stepObj.Reset(panel);
  if (panel) panel->SetActive(true);
}

void Tutorial::HidePanel() {
  if (GameObject* panel = stepObj.get()) panel->SetActive(false);
}

void Tutorial::ShowText(int n, TextReveal* label) {
  // Without a SaveManager the text is English.
  const std::string& text = StepText(n, save ? save->lang : std::string("EN"));
  if (label) {
    if (auto* selector = label->GetComponent<LanguageSelector>())
      selector->SetText(text);
    else if (Text* t = label->GetComponent<Text>())
      t->text = text;
  }
  PlaySound("noti");
  // A text with nothing to reveal, or no way to reveal it, counts as read at once.
  if (label && !text.empty() && label->isActiveAndEnabled()) {
    label->Play();
    return;
  }
  // Only the first and last texts have a read flag. With no reveal to wait for, it is set here,
  // which also brings up the finger.
  if (n == 1) Text1Showed();
  if (n == kSteps) Text6Showed();
}

bool Tutorial::FinishReveal(TextReveal* label) {
  // False tells the caller that nothing was left to reveal, so the tap may move on.
  if (!label || !label->isRevealing()) return false;
  label->SkipToEnd();
  return true;
}

void Tutorial::SetBlock(bool on) {
  if (gm && gm->ui)
    if (GameObject* b = gm->ui->block.get()) b->SetActive(on);
}

void Tutorial::Travel(float wait, float y, void (Tutorial::*arrive)()) {
  HidePanel();
  SetBlock(true);
  // Captured by value, because with a delay this runs after Travel has returned.
  auto move = [this, y, arrive] { MoveCamera(y, [this, arrive] { (this->*arrive)(); }); };
  // The delay sits in waitTw_ and the motion in moveTw_, so KillTimers can stop a trip in either
  // phase.
  if (wait > 0)
    waitTw_ = Tweens(world()).DelayedCall(wait, move, true, this);
  else
    move();
}

void Tutorial::MoveCamera(float y, std::function<void()> done) {
  Camera* cam = Camera::main(world());
  if (!cam) {
    LogWarning("the tutorial found no main camera to move");
    // Counts as arrived: otherwise the step would never show its text and the tour would stall
    // with the block on.
    done();
    return;
  }
  // Kept in moveTw_ so that leaving the step also cancels the arrival callback.
  moveTw_ = TweenMoveY(cam->gameObject(), y, kMoveSeconds).OnComplete(std::move(done));
}

void Tutorial::SetPanning(bool on) {
  for (auto& ref : camera)
    if (PanScreen* p = ref.get()) p->SetEnabled(on);
}

void Tutorial::FindButtons() {
  GameObject* canvas = nullptr;
  if (gm && gm->camSize)
    if (Canvas* c = gm->camSize->mainCanvas.get()) canvas = c->gameObject();
  // Without a main canvas from the game manager, the parent of this object is searched instead.
  if (!canvas) canvas = transform().parent();
  GameObject* panel = canvas ? canvas->FindChild(kPanel) : nullptr;
  auto find = [panel](const char* path) {
    // A button that is not found becomes an empty reference, which SetButtons skips.
    return Ref<GameObject>(panel ? panel->FindChild(path) : nullptr);
  };
  btn_upgrade = find(kUpgradeButton);
  btn_char = find(kCharButton);
  btn_storage = find(kStorageButton);
  btn_setting = find(kSettingButton);
}

void Tutorial::SetButtons(bool shown) {
  for (Ref<GameObject>* b : {&btn_upgrade, &btn_char, &btn_storage, &btn_setting})
    if (GameObject* g = b->get()) g->SetActive(shown);
}

void Tutorial::ShowFinger() {
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(true);
}

void Tutorial::PlaySound(const char* name) {
  if (gm && gm->sound) gm->sound->PlaySFX(name, false, 1);
}
