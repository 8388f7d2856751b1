/*
 * Keeps one copy of the save file with the online player service and brings it back on request.
 * Awake starts the service and registers for the browser sign-in's notices; the box's buttons then
 * start a sign-in, an upload or a restore. Each of these runs as a chain of callbacks between
 * Begin and End or Fail, and each callback first checks that the component still exists and that
 * its ticket is current. Two stored preferences, cloudDate and deviceDate, link the operations:
 * they supply the dates shown and decide whether a download is offered.
 */
#include "game/online/cloud_save.h"

#include <utility>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/online/online_service.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/environment.h"
#include "engine/scene/world.h"
#include "engine/text/date_format.h"
#include "engine/ui/selectable.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

namespace {

// Index 0 is English and 1 is Thai; callers turn Thai() into the index.
const char* const kNotSynced[2] = {"Data is not synced.", "ยังไม่ได้โยงข้อมูล"};

// The player's own file among the listed ones.
const CloudFile* FindCloudFile(const std::vector<CloudFile>& files) {
  // The result points into the caller's vector and is valid only as long as that vector. Code that
  // needs a value in a later callback has to copy it out first.
  for (const CloudFile& f : files)
    if (f.name == CloudSave::kCloudFile) return &f;
  return nullptr;
}

// The links are set in scene data and may be empty, so a missing button is passed over; SetShown
// does the same for objects.
void SetInteractable(Button* b, bool on) {
  if (b) b->interactable = on;
}

void SetShown(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Only the links and the time limits are listed. The running operation, its ticket and the sign-in
// handlers belong to one run and start from their defaults.
void CloudSave::Visit(FieldVisitor& v) {
  v.Field("loginText", loginText);
  v.Field("dateText", dateText);
  v.Field("playerIDText", playerIDText);
  v.Field("boxIDText", boxIDText);
  v.Field("boxDateText", boxDateText);
  v.Field("uploadText", uploadText);
  v.Field("downloadText", downloadText);
  v.Field("uploadBtn", uploadBtn);
  v.Field("downloadBtn", downloadBtn);
  v.Field("box", box);
  v.Field("loading", loading);
  v.Field("signInSeconds", signInSeconds);
  v.Field("operationSeconds", operationSeconds);
}

void CloudSave::Methods(MethodTable& m) {
  m.Add("ShowSaveBox", [this] { ShowSaveBox(); });
  m.Add("HideSaveBox", [this] { HideSaveBox(); });
  m.Add("CopyPlayerID", [this] { CopyPlayerID(); });
  m.Add("StartSignInAsync", [this] { StartSignInAsync(); });
  m.Add("Upload", [this] { Upload(); });
  m.Add("Download", [this] { Download(); });
}

// Looked up at each use instead of being kept, and null when there is no online service or it has
// no player part. Every caller has to check.
PlayerService* CloudSave::player() const {
  OnlineService* online = world().FindService<OnlineService>();
  return online ? online->player() : nullptr;
}

// Without a save manager this is empty, which makes Thai() false and the texts English.
std::string CloudSave::Lang() const { return SaveManager::Ins ? SaveManager::Ins->lang : std::string(); }

std::string CloudSave::Pref(const char* key) const {
  return world().Service<Environment>().prefs().GetString(key, "");
}

void CloudSave::SetPref(const char* key, const std::string& value) {
  world().Service<Environment>().prefs().SetString(key, value);
}

void CloudSave::Say(LanguageSelector* label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string CloudSave::Message(const char* key) const {
  GameManager* gm = GameManager::Ins;
  if (!gm || !gm->db || !gm->db->ok()) return {};
  // Like every text of the cloud box: Thai for "TH", English for all others.
  return gm->db->Message(key, Thai() ? "TH" : "EN");
}

// An empty result means that the time is unknown, and callers then keep the old text or try
// another source for the date.
std::string CloudSave::DateOf(const CloudFile& file, const std::string& locale) {
  if (!file.modified) return {};
  return FormatLocalDateTime(*file.modified, locale);
}

// --- creation and start

void CloudSave::Awake() {
  // Hidden at once: a sign-in started before the service answers keeps its indicator.
  SetShown(loading.get(), false);
  SetShown(box.get(), false);
  PlayerService* p = player();
  if (!p) {
    init_ = Init::Failed;
    Log("cloud save: no player service is configured");
    return;
  }
  // These handlers hold a plain `this`, which is why OnDestroy has to remove them. The error and
  // cancel notices count only while a sign-in is running; otherwise a late one would end an upload
  // or a restore that has nothing to do with it.
  handlers_ = p->AddAccountSignInHandlers(AccountSignInHandlers{
      [this](const std::string& token) { SignInWithAccount(token); },
      [this](const OnlineError& e) {
        if (op_ == "signIn") Fail("CloudFailed", "cloud sign-in failed: " + e.Describe());
      },
      [this] {
        if (op_ == "signIn") Fail("CloudSignInCancelled", "cloud sign-in was given up");
      }});
  registeredWith_ = p;
  // The answer may come after the component is gone, so the callback holds a Ref and looks the
  // component up again. The service callbacks below follow the same pattern.
  p->Initialize([ref = Ref<CloudSave>(this)](OnlineStatus st) {
    CloudSave* self = ref.get();
    if (!self) return;
    if (!st) {
      self->init_ = Init::Failed;
      LogError("cloud save: the player service could not start: " + st.error().Describe());
    } else {
      self->init_ = Init::Ready;
    }
    // Moved to a local before running, so a waiting function cannot change the list being walked.
    // After a failed start the list is dropped without running anything.
    auto waiting = std::move(self->afterInit_);
    self->afterInit_.clear();
    if (self->init_ == Init::Ready)
      for (auto& fn : waiting) fn();
  });
}

// Handlers are removed only if the service now in place is the one they were registered with; the
// comparison avoids a call through a pointer to a service that has been replaced. The time limit
// is stopped too, because its callback holds a plain `this`.
void CloudSave::OnDestroy() {
  // The notice must reach only a component that still exists.
  if (registeredWith_ && registeredWith_ == player()) registeredWith_->RemoveAccountSignInHandlers(handlers_);
  registeredWith_ = nullptr;
  limit_.Kill();
}

// Runs `fn` at once when the service is ready and queues it while the start is pending. After a
// failed start `fn` is dropped silently.
void CloudSave::WhenInitialized(std::function<void()> fn) {
  if (init_ == Init::Ready)
    fn();
  else if (init_ == Init::Pending)
    afterInit_.push_back(std::move(fn));
}

void CloudSave::Start() {
  const int th = Thai() ? 1 : 0;
  Say(loginText.get(), th ? "บันทึกข้อมูล" : "Cloud Save");
  Say(dateText.get(), kNotSynced[th]);
  Say(boxDateText.get(), kNotSynced[th]);
  // This sign-in skips Begin on purpose of staying quiet: no indicator, no time limit, and a
  // failure goes to the log instead of an alert. It runs only if a session is cached, so no
  // browser opens by itself.
  WhenInitialized([this] {
    PlayerService* p = player();
    if (!p) return;
    if (p->IsSignedIn()) {
      SetText();
    } else if (p->SessionTokenExists()) {
      p->SignInAnonymously([ref = Ref<CloudSave>(this)](OnlineStatus st) {
        CloudSave* self = ref.get();
        if (!self) return;
        if (st)
          self->SetText();
        else
          LogWarning("cloud save: the cached sign-in could not be used: " + st.error().Describe());
      });
    }
  });
}

// cloudDate is the date of the known cloud copy; deviceDate is set only once this device has
// uploaded or restored. While deviceDate is empty, dateText is left alone and keeps the "not
// synced" text that Start gave it.
void CloudSave::SetText() {
  PlayerService* p = player();
  const bool th = Thai();
  Say(boxIDText.get(), p ? p->PlayerId() : std::string());
  const std::string cloudDate = Pref("cloudDate");
  if (!cloudDate.empty())
    Say(boxDateText.get(), (th ? "เซฟล่าสุดวันที่ : " : "Last cloud data : ") + cloudDate);
  else
    Say(boxDateText.get(), kNotSynced[th ? 1 : 0]);
  const std::string deviceDate = Pref("deviceDate");
  if (!deviceDate.empty()) Say(dateText.get(), deviceDate);
}

// --- operations

bool CloudSave::PlayStarted() const { return GameManager::Ins && GameManager::Ins->started(); }

// The ticket tells an operation's own answers from those of an earlier one. From 0, the first
// Begin makes it 1, End makes it 2 and the next Begin 3, so a late answer carrying 1 fails Current
// even though an operation is running again.
bool CloudSave::Begin(const char* name, float seconds) {
  if (!op_.empty()) return false;
  op_ = name;
  const unsigned ticket = ++ticket_;
  SetShown(loading.get(), true);
  limit_.Kill();
  limit_ = world().Service<TweenManager>().DelayedCall(
      seconds,
      [this, ticket] {
        if (!Current(ticket)) return;
        if (op_ == "signIn") {
          // The cancelled notice may arrive during this very call, and its handler then ends the
          // operation through Fail. Testing the ticket again keeps the player from getting two
          // alerts, while a notice that does not come at once is covered by the Fail here.
          if (PlayerService* p = player()) p->CancelAccountSignIn();  // raises the cancelled notice
          if (Current(ticket)) Fail("CloudSignInCancelled", "cloud sign-in took too long");
        } else {
          // The log text is built from op_ before Fail is entered, because End clears op_.
          Fail("CloudTimeout", "cloud " + op_ + " took too long");
        }
      },
      true, this);
  return true;
}

void CloudSave::End() {
  op_.clear();
  ++ticket_;
  limit_.Kill();
  SetShown(loading.get(), false);
}

// End runs before the alert, so the indicator is gone and a new operation can start by the time
// the player reads the message. It is also called for refusals with nothing running, where End
// finds no operation to close.
void CloudSave::Fail(const char* messageKey, const std::string& logLine) {
  LogWarning(logLine);
  End();
  if (GameManager* gm = GameManager::Ins)
    if (gm->ui)
      if (AlertBox* alert = gm->ui->alertBox.get()) alert->Show(Message(messageKey), nullptr);
}

// A tap before play has started or during an operation is ignored without a message. A service
// that is still starting counts as unavailable here, just like one that failed.
void CloudSave::ShowSaveBox() {
  if (!PlayStarted() || !op_.empty()) return;
  PlayerService* p = player();
  if (!p || init_ != Init::Ready) {
    Fail("CloudUnavailable", "cloud save: the player service is not available");
    return;
  }
  if (p->IsSignedIn())
    Show();
  else
    StartSignInAsync();
}

void CloudSave::HideSaveBox() { SetShown(box.get(), false); }

void CloudSave::CopyPlayerID() {
  PlayerService* p = player();
  if (!p || !p->IsSignedIn()) return;
  world().Service<Clipboard>().SetText(p->PlayerId());
}

void CloudSave::StartSignInAsync() {
  PlayerService* p = player();
  // Begin has to stay last in this condition. It shows the indicator and claims the operation, so
  // it must not run when one of the other checks refuses.
  if (!p || init_ != Init::Ready || !Begin("signIn", signInSeconds)) return;
  const unsigned ticket = ticket_;
  p->StartAccountSignIn([ref = Ref<CloudSave>(this), ticket](OnlineStatus st) {
    CloudSave* self = ref.get();
    if (!self || !self->Current(ticket)) return;
    if (!st) self->Fail("CloudFailed", "cloud sign-in could not start: " + st.error().Describe());
    // Otherwise the browser is open; the account service's notice goes on.
  });
}

// During a browser sign-in the operation, its ticket and its remaining time carry on, so
// signInSeconds still covers this part. With nothing running, a new sign-in begins under
// operationSeconds. If an upload or a restore is running, Begin refuses and the token is dropped.
void CloudSave::SignInWithAccount(const std::string& accessToken) {
  PlayerService* p = player();
  if (!p) return;
  // A notice that arrives with no sign-in waiting (given up already) still signs in.
  if (op_ != "signIn" && !Begin("signIn", operationSeconds)) return;
  const unsigned ticket = ticket_;
  // Holds a plain `this`, so it may be called only after the Ref and the ticket have been checked,
  // as both callers below do.
  auto finish = [this] {
    PlayerService* svc = player();
    Say(boxIDText.get(), svc ? svc->PlayerId() : std::string());
    Show();
    End();
  };
  p->SignInWithAccessToken(accessToken, [ref = Ref<CloudSave>(this), ticket, finish](OnlineStatus st) {
    CloudSave* self = ref.get();
    if (!self || !self->Current(ticket)) return;
    if (!st) {
      self->Fail("CloudFailed", "cloud sign-in with the account failed: " + st.error().Describe());
      return;
    }
    // With a date already stored the box can open at once. Without one, the listing finds out
    // whether the account has a copy from elsewhere, which is what makes the download available on
    // a new device.
    if (!self->Pref("cloudDate").empty()) {
      finish();
      return;
    }
    self->player()->List([ref, ticket, finish](OnlineResult<std::vector<CloudFile>> files) {
      CloudSave* self = ref.get();
      if (!self || !self->Current(ticket)) return;
      if (!files) {
        self->Fail("CloudFailed", "cloud file list failed: " + files.error().Describe());
        return;
      }
      if (const CloudFile* f = FindCloudFile(files.value())) {
        std::string date = DateOf(*f, self->world().Service<Environment>().deviceLocale());
        if (!date.empty()) {
          self->SetPref("cloudDate", date);
          self->Say(self->boxDateText.get(), (self->Thai() ? "เซฟล่าสุดวันที่ : " : "Last save data : ") + date);
        }
      }
      finish();
    });
  });
}

void CloudSave::Show() {
  const bool th = Thai();
  SetInteractable(uploadBtn.get(), true);
  // A download is offered only if this device has never synced and a cloud copy is known. With
  // deviceDate "" and cloudDate set the button is on; after an upload or a restore both are set
  // and it is off.
  SetInteractable(downloadBtn.get(), Pref("deviceDate").empty() && !Pref("cloudDate").empty());
  Say(playerIDText.get(), th ? "รหัสผู้เล่น" : "Player ID");
  Say(uploadText.get(), th ? "อัพโหลด" : "Upload");
  Say(downloadText.get(), th ? "ดาวน์โหลด" : "Download");
  SetShown(box.get(), true);
  if (SoundManager* s = SoundManager::Ins) s->PlaySFX("pop2", false, 1.0f);
}

// Only asks the question, naming the date of the copy that would be overwritten if there is one.
// The work starts in SavePlayerFile once the player agrees.
void CloudSave::Upload() {
  if (!op_.empty()) return;
  SaveManager* save = SaveManager::Ins;
  if (!PlayStarted() || !save || !save->availableSaving) {
    Fail("CloudNotNow", "cloud upload refused: play has not started or saving is forbidden");
    return;
  }
  GameManager* gm = GameManager::Ins;
  ConfirmBox* confirm = gm && gm->ui ? gm->ui->confirmBox.get() : nullptr;
  if (!confirm) return;
  const std::string cloudDate = Pref("cloudDate");
  std::string q;
  if (cloudDate.empty())
    q = Thai() ? "อัพโหลดข้อมูลเซฟมั้ย?" : "Upload save data to cloud?";
  else
    q = (Thai() ? "อัพโหลดข้อมูลเซฟไป\nทับข้อมูลวันที่\n" : "Upload and overwrite save data file on date\n") + cloudDate;
  confirm->Show(q, [ref = Ref<CloudSave>(this)] {
    if (CloudSave* self = ref.get()) self->SavePlayerFile();
  });
}

void CloudSave::SavePlayerFile() {
  PlayerService* p = player();
  GameManager* gm = GameManager::Ins;
  SaveManager* save = SaveManager::Ins;
  // op_ is tested again too, since another operation may have begun while the question was open.
  if (!p || !gm || !save || !op_.empty()) return;
  // Checked again: the question may have stood open while things changed.
  if (!PlayStarted() || !save->availableSaving || gm->isSaving()) {
    Fail("CloudNotNow", "cloud upload refused: play has not started or saving is forbidden");
    return;
  }
  if (!Begin("upload", operationSeconds)) return;
  // The live state goes into the record first, as the pause save does it;
  // with no save file yet this writes the first one.
  if (!gm->SaveNow()) {
    Fail("CloudFailed", "cloud upload: the game could not be saved first");
    return;
  }
  std::string bytes, why;
  // The size limit is the one a restore applies, so a file too large to be restored is not
  // uploaded.
  ReadFileStatus rs = ReadWholeFile(save->FilePath(), bytes, cloudlimits::kMaxFileBytes, &why);
  if (rs != ReadFileStatus::Ok) {
    Fail("CloudFailed", "cloud upload: the save file could not be read" + (why.empty() ? "" : ": " + why));
    return;
  }
  const unsigned ticket = ticket_;
  p->Save(kCloudFile, std::move(bytes), std::nullopt,
          [ref = Ref<CloudSave>(this), ticket](OnlineResult<CloudFile> saved) {
            CloudSave* self = ref.get();
            if (!self || !self->Current(ticket)) return;
            if (!saved) {
              self->Fail("CloudFailed", "cloud upload failed: " + saved.error().Describe());
              return;
            }
            // Copied by value, because `saved` does not outlive this callback and the listing's
            // answer arrives later.
            CloudFile stored = saved.value();
            self->player()->List([ref, ticket, stored](OnlineResult<std::vector<CloudFile>> files) {
              CloudSave* self = ref.get();
              if (!self || !self->Current(ticket)) return;
              // The copy is stored; a listing that fails or lacks the time
              // falls back on what the store said it wrote.
              const CloudFile* f = files ? FindCloudFile(files.value()) : nullptr;
              if (!files) LogWarning("cloud file list failed after the upload: " + files.error().Describe());
              std::string locale = self->world().Service<Environment>().deviceLocale();
              std::string date = f ? DateOf(*f, locale) : std::string();
              if (date.empty()) date = DateOf(stored, locale);
              // A store that gave no time at all: the device's clock dates the copy.
              if (date.empty()) date = FormatLocalDateTime(std::chrono::system_clock::now(), locale);
              // Both dates get the same text, since device and cloud now hold the same save. A
              // filled deviceDate also keeps the download button off whenever Show runs again.
              self->SetPref("deviceDate", date);
              self->SetPref("cloudDate", date);
              self->Say(self->boxDateText.get(), (self->Thai() ? "เซฟล่าสุดวันที่ : " : "Last save data : ") + date);
              self->Say(self->dateText.get(), date);
              self->world().Service<Environment>().prefs().Save();
              self->End();
              // Off until the box is next opened, when Show turns the upload button on again.
              SetInteractable(self->uploadBtn.get(), false);
              SetInteractable(self->downloadBtn.get(), false);
              if (GameManager* gm = GameManager::Ins)
                if (gm->ui)
                  if (AlertBox* alert = gm->ui->alertBox.get())
                    alert->Show(self->Thai() ? "บันทึกข้อมูลเรียบร้อยแล้ว" : "Save data has been stored.", nullptr);
            });
          });
}

void CloudSave::Download() {
  if (!op_.empty()) return;
  if (!PlayStarted()) {
    Fail("CloudNotNow", "cloud restore refused: play has not started");
    return;
  }
  GameManager* gm = GameManager::Ins;
  ConfirmBox* confirm = gm && gm->ui ? gm->ui->confirmBox.get() : nullptr;
  if (!confirm) return;
  const std::string cloudDate = Pref("cloudDate");
  std::string q = Thai() ? "ดาวน์โหลดข้อมูลเซฟวันที่\n" + cloudDate + "\nมาทับที่มีอยู่มั้ย?"
                         : "Download file on date\n" + cloudDate + "\nto overwrite exist save data?";
  confirm->Show(q, [ref = Ref<CloudSave>(this)] {
    if (CloudSave* self = ref.get()) self->GetPlayerFileAsByteArray();
  });
}

// Works in three steps: list the files to see that a copy exists and when it was stored, load its
// bytes, then check them and hand them to Restore. The save on the device is untouched until that
// last call.
void CloudSave::GetPlayerFileAsByteArray() {
  PlayerService* p = player();
  if (!p || !PlayStarted() || !Begin("restore", operationSeconds)) return;
  SetInteractable(downloadBtn.get(), false);
  const unsigned ticket = ticket_;
  // Takes the component as a parameter instead of capturing it, so the lambda can be copied into
  // the later callbacks, each of which passes the pointer it has just checked.
  auto failed = [](CloudSave* self, const char* key, const std::string& line) {
    self->Fail(key, line);
    // Nothing was replaced: the device may try again.
    SetInteractable(self->downloadBtn.get(), self->Pref("deviceDate").empty() && !self->Pref("cloudDate").empty());
  };
  p->List([ref = Ref<CloudSave>(this), ticket, failed](OnlineResult<std::vector<CloudFile>> files) {
    CloudSave* self = ref.get();
    if (!self || !self->Current(ticket)) return;
    if (!files) {
      failed(self, "CloudFailed", "cloud file list failed: " + files.error().Describe());
      return;
    }
    const CloudFile* f = FindCloudFile(files.value());
    if (!f) {
      failed(self, "CloudNoCopy", "cloud restore: there is no cloud copy");
      return;
    }
    // Copied out because `f` points into the listing, which is gone when Load answers.
    auto modified = f->modified;
    self->player()->Load(kCloudFile, [ref, ticket, failed, modified](OnlineResult<std::string> bytes) {
      CloudSave* self = ref.get();
      if (!self || !self->Current(ticket)) return;
      if (!bytes) {
        failed(self, "CloudFailed", "cloud download failed: " + bytes.error().Describe());
        return;
      }
      std::string why;
      SaveManager* save = SaveManager::Ins;
      if (!save) return;
      // The size is tested first, so oversized data never reaches the content check; `why` is then
      // empty in the log line.
      if (bytes.value().size() > cloudlimits::kMaxFileBytes || !save->CheckSaveFileBytes(bytes.value(), &why)) {
        failed(self, "CloudBadCopy", "cloud restore: the cloud copy is not a save this game reads (" + why + ")");
        return;
      }
      self->Restore(bytes.value(), modified);
    });
  });
}

// The order matters: saving is forbidden before the file is replaced, and the dates are stored
// only once the replacement has worked. A failed replacement allows saving again and the old game
// goes on. After a success availableSaving stays false here, because the game in memory no longer
// matches the file.
void CloudSave::Restore(const std::string& bytes, std::optional<std::chrono::system_clock::time_point> modified) {
  SaveManager* save = SaveManager::Ins;
  // From here on no pause save may write over the restored file.
  save->availableSaving = false;
  std::string why;
  if (!save->ReplaceSaveFile(bytes, &why)) {
    save->availableSaving = true;
    Fail("CloudFailed", "cloud restore: the save file could not be replaced: " + why);
    SetInteractable(downloadBtn.get(), Pref("deviceDate").empty() && !Pref("cloudDate").empty());
    return;
  }
  // The restored copy keeps the time the listing gave for it; the device's clock stands in when
  // there was none.
  std::string date =
      FormatLocalDateTime(modified.value_or(std::chrono::system_clock::now()), world().Service<Environment>().deviceLocale());
  SetPref("deviceDate", date);
  SetPref("cloudDate", date);
  // Written out now, before the scene changes, so that the dates are stored together with the
  // replaced file.
  world().Service<Environment>().prefs().Save();
  // Closes the operation while this scene still exists: the time limit is stopped and the
  // indicator hidden before everything else is torn down.
  End();
  // Nothing of the old game may fire into the new one.
  world().Service<TweenManager>().KillAll();
  world().LoadScene("_clear");
}
