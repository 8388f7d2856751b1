#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/player_service.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
}
class LanguageSelector;

// The cloud button and the cloud box: signs the player in (from the sign-in
// cached on the device, else once through the browser), shows the player's
// id and the dates of the cloud copy, uploads the save file and restores it
// with a restart. One operation runs at a time; each has a time limit, and a
// failure hides the waiting indicator and tells the player.
class CloudSave : public engine::Component {
 public:
  static constexpr const char* kCloudFile = "system.sav";

  // Links set on the scene object.
  engine::Ref<LanguageSelector> loginText;     // the cloud button's caption
  engine::Ref<LanguageSelector> dateText;      // beside the button: this device's last sync date
  engine::Ref<LanguageSelector> playerIDText;  // in the box: the caption of the id
  engine::Ref<LanguageSelector> boxIDText;     // in the box: the player's id
  engine::Ref<LanguageSelector> boxDateText;   // in the box: the date of the cloud copy
  engine::Ref<LanguageSelector> uploadText;
  engine::Ref<LanguageSelector> downloadText;
  engine::Ref<engine::Button> uploadBtn;
  engine::Ref<engine::Button> downloadBtn;
  engine::Ref<engine::GameObject> box;
  engine::Ref<engine::GameObject> loading;
  // Time limits (seconds of unscaled time): a browser sign-in, and any other operation.
  float signInSeconds = 300;
  float operationSeconds = 45;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowSaveBox();
  void HideSaveBox();
  void CopyPlayerID();
  void StartSignInAsync();
  void Upload();
  void Download();

  // Which operation is under way ("" when none).
  const std::string& operation() const { return op_; }
  // The date of a cloud file in the device's culture; "" without a time.
  static std::string DateOf(const engine::CloudFile& file, const std::string& locale);

 private:
  enum class Init { Pending, Ready, Failed };
  engine::PlayerService* player() const;
  std::string Lang() const;
  bool Thai() const { return Lang() == "TH"; }
  std::string Pref(const char* key) const;
  void SetPref(const char* key, const std::string& value);
  void Say(LanguageSelector* label, const std::string& text);
  void WhenInitialized(std::function<void()> fn);

  void SignInWithAccount(const std::string& accessToken);
  void SetText();
  void Show();
  void SavePlayerFile();
  void GetPlayerFileAsByteArray();
  void Restore(const std::string& bytes, std::optional<std::chrono::system_clock::time_point> modified);

  // One operation at a time: Begin is refused while one runs; every answer of
  // an operation checks that it is still the one running (a timed-out or
  // replaced operation's late answers change nothing).
  bool Begin(const char* name, float seconds);
  bool Current(unsigned ticket) const { return !op_.empty() && ticket == ticket_; }
  void End();
  // Ends the operation and tells the player why, with a message of the game's data.
  void Fail(const char* messageKey, const std::string& logLine);
  bool PlayStarted() const;
  std::string Message(const char* key) const;

  engine::PlayerService::HandlerId handlers_ = 0;
  engine::PlayerService* registeredWith_ = nullptr;
  Init init_ = Init::Pending;
  std::vector<std::function<void()>> afterInit_;
  std::string op_;
  unsigned ticket_ = 0;
  engine::TweenHandle limit_;
};
