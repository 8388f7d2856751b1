// The cloud box on the shipped Main scene, against the in-memory player service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/atomic_file.h"
#include "engine/online/fake_player_service.h"
#include "engine/online/online_service.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/environment.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_format.h"
#include "engine/scene/component_registry.h"
#include "engine/text/date_format.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/online/cloud_save.h"
#include "game/store/customers/customer_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using engine::FakeCloud;
using engine::FakePlayerService;
using gametest::StepSeconds;

namespace {

// The outcome of the read is not passed on. Where it matters that a file is there at all, a test
// has to ask fs::exists or compare with known contents.
std::string ReadFile(const fs::path& p) {
  std::string out;
  engine::ReadWholeFile(p, out, 1u << 24);
  return out;
}

// One device: a world on its own data folder, talking to a shared fake cloud.
struct Device {
  fs::path dir;
  std::unique_ptr<engine::World> world;
  // Not owned: the world's OnlineService holds the service, so this pointer is good just as long
  // as the current world.
  FakePlayerService* fake = nullptr;

  // Sets up everything short of loading the scene. Tests use the gap between Open and Launch to
  // change preferences, cache a session or make an operation fail, so that the game meets those
  // conditions at its start. With writeSave false the folder has no save and the game begins as a
  // first one.
  void Open(const fs::path& folder, const std::shared_ptr<FakeCloud>& cloud, const std::string& lang = "EN",
            int money = 300, bool writeSave = true) {
    dir = folder;
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir, lang);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    auto& online = world->Service<engine::OnlineService>();
    auto f = std::make_unique<FakePlayerService>(online.queue(), cloud);
    // Has to be taken before the move below, which leaves f empty.
    fake = f.get();
    online.SetPlayerService(std::move(f));
    if (writeSave) gametest::WriteSaveFile(dir, gametest::PlayedRecord(money));
  }
  void Launch() {
    // Returns once play has started. GameManager::Ins is tested for null first, since it need not
    // be set in the early frames. A failed wait leaves this helper but not the calling test.
    world->LoadSceneNow("Main");
    ASSERT_TRUE(gametest::StepUntil(*world, [&] { return GameManager::Ins && GameManager::Ins->started(); }));
  }
  // Looked up anew on each call. A restore restarts the game and destroys the old box, so a stored
  // pointer would be left dangling.
  CloudSave* cloud() const { return world->Find("Main/Canvas/Cloud")->GetComponent<CloudSave>(); }
  std::string Text(const engine::Ref<LanguageSelector>& l) const { return l.get() ? l->text() : "<none>"; }
  bool Loading() const { return cloud()->loading->activeSelf(); }
  bool BoxShown() const { return cloud()->box->activeSelf(); }
  bool DownloadOffered() const { return cloud()->downloadBtn->interactable; }
  engine::Preferences& prefs() const { return world->Service<engine::Environment>().prefs(); }
  AlertBox* alert() const { return GameManager::Ins->ui->alertBox.get(); }
  ConfirmBox* confirm() const { return GameManager::Ins->ui->confirmBox.get(); }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
  }
  // The cloud button, then the browser sign-in completed with `account`.
  void SignIn(const std::string& account) {
    // Expects play to have started and the player to be signed out, because ShowSaveBox opens the
    // browser just in that state. The four frames at the end leave room for the listing that can
    // follow a sign-in.
    cloud()->ShowSaveBox();
    Frames();
    ASSERT_TRUE(fake->browserSignInWaiting());
    fake->CompleteBrowserSignIn(account);
    Frames(4);
  }
  // Needs a signed-in device with no other cloud operation running. Afterwards an alert is usually
  // open, and tests close it before they go on.
  void ConfirmUpload() {
    cloud()->Upload();
    ASSERT_TRUE(confirm()->isOpen());
    confirm()->OnConfirm();
    Frames(4);
  }
  // Counts the exact operation name over the whole life of the fake, start-up and sign-in
  // included; the comparison adds 1 or 0.
  int Calls(const std::string& op) const {
    int n = 0;
    for (auto& c : fake->calls()) n += c == op;
    return n;
  }
};

// Both devices talk to one shared cloud, so what one uploads the other can find. They are members
// and not locals, so that TearDown also cleans up after a test that an assertion ended early.
class CloudSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    cloud = std::make_shared<FakeCloud>();
  }
  void TearDown() override {
    // The world goes before its folder, so nothing in it can still use or write files there. A
    // device that was not opened has an empty path and is skipped.
    for (Device* d : {&a, &b}) {
      d->world.reset();
      if (!d->dir.empty()) fs::remove_all(d->dir);
    }
  }
  // Builds the expected date with the game's own formatter and the device's locale, so the tests
  // hold no fixed date text. The lookups use operator[], which creates an empty entry for a player
  // or file that is not there yet.
  std::string DateOfCloudFile(const std::string& player, const Device& d) {
    return CloudSave::DateOf(cloud->players[player].files["system.sav"].entry,
                             d.world->Service<engine::Environment>().deviceLocale());
  }
  std::shared_ptr<FakeCloud> cloud;
  Device a, b;
};

}  // namespace

TEST_F(CloudSaveTest, FirstStartShowsNotSyncedAndTheButtonOpensTheBrowserInEveryLanguage) {
  struct Case {
    const char* lang;
    const char* notSynced;
    const char* caption;
  } cases[] = {{"EN", "Data is not synced.", "Cloud Save"},
               {"TH", "ยังไม่ได้โยงข้อมูล", "บันทึกข้อมูล"},
               {"ES", "Data is not synced.", "Cloud Save"},
               {"FR", "Data is not synced.", "Cloud Save"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    a.Open(gametest::FreshDataDir(std::string("cloud_first_") + c.lang), cloud, "EN");
    // Written after Open, which set up the world as English, and before Launch, so the scene comes
    // up in the language under test.
    a.prefs().SetString("Lang", c.lang);
    a.Launch();
    CloudSave* cs = a.cloud();
    EXPECT_EQ(a.Text(cs->dateText), c.notSynced);
    EXPECT_EQ(a.Text(cs->boxDateText), c.notSynced);
    EXPECT_EQ(a.Text(cs->loginText), c.caption);
    EXPECT_FALSE(a.Loading());
    EXPECT_FALSE(a.BoxShown());

    cs->ShowSaveBox();
    a.Frames();
    EXPECT_EQ(a.fake->browserOpens(), 1) << "the browser sign-in, not the box";
    EXPECT_FALSE(a.BoxShown());
    EXPECT_TRUE(a.Loading());
    // Done in each round because the next Open replaces both world and dir, and TearDown would
    // then know just the last folder.
    a.world.reset();
    fs::remove_all(a.dir);
  }
}

TEST_F(CloudSaveTest, AccountSignInTakesTheCopysDateOnlyWhileTheDeviceKnowsNone) {
  // The account already holds a copy, uploaded by another device, among other files.
  const std::string holder = "player-77";
  // The bare operator[] is enough to create the player, with no files yet.
  cloud->players[holder];
  cloud->accounts["mia"] = holder;
  // Stores a one-byte file whose listed time is relative to the fake cloud's clock. With -48 hours
  // the notes are two days older than the save, so taking the date of the wrong file would show in
  // the comparison.
  auto stamp = [&](const std::string& name, std::chrono::hours at) {
    auto& f = cloud->players[holder].files[name];
    f.bytes = "x";
    f.entry = {name, 1, cloud->now + at, "v"};
  };
  stamp("a-notes.txt", std::chrono::hours(-48));  // listed first; not the save
  stamp("system.sav", std::chrono::hours(0));

  // A device whose "cloudDate" is empty takes the save's own date.
  a.Open(gametest::FreshDataDir("cloud_acct_empty"), cloud);
  a.Launch();
  a.SignIn("mia");
  const std::string date = DateOfCloudFile(holder, a);
  ASSERT_FALSE(date.empty());
  EXPECT_EQ(a.prefs().GetString("cloudDate"), date);
  EXPECT_EQ(a.Text(a.cloud()->boxDateText), "Last save data : " + date);
  EXPECT_EQ(a.Text(a.cloud()->boxIDText), holder);
  EXPECT_EQ(a.Text(a.cloud()->playerIDText), "Player ID");
  EXPECT_EQ(a.Text(a.cloud()->uploadText), "Upload");
  EXPECT_EQ(a.Text(a.cloud()->downloadText), "Download");
  EXPECT_TRUE(a.BoxShown());
  EXPECT_FALSE(a.Loading());
  EXPECT_TRUE(a.DownloadOffered());
  EXPECT_TRUE(a.cloud()->uploadBtn->interactable);
  EXPECT_EQ(a.prefs().GetString("deviceDate"), "") << "the sign-in never writes deviceDate";

  // A device that knows a date already: no listing, the box date untouched.
  b.Open(gametest::FreshDataDir("cloud_acct_set"), cloud);
  // Set before Launch, so the device already knows a date when it signs in and has no reason to
  // list the cloud's files.
  b.prefs().SetString("cloudDate", "an older date");
  b.Launch();
  b.SignIn("mia");
  EXPECT_EQ(b.Calls("List"), 0);
  EXPECT_EQ(b.prefs().GetString("cloudDate"), "an older date");
  EXPECT_EQ(b.Text(b.cloud()->boxDateText), "Data is not synced.");
  EXPECT_TRUE(b.BoxShown());
  // The download is offered while cloudDate is set and deviceDate is empty. This device meets both
  // conditions, although its box still shows the unsynced text.
  EXPECT_TRUE(b.DownloadOffered());
}

TEST_F(CloudSaveTest, ACopyWithoutATimeNeitherBreaksTheSignInNorSetsADate) {
  a.Open(gametest::FreshDataDir("cloud_notime"), cloud);
  a.Launch();
  // The entry has no time at all, and the listing is told to leave times out as well. The sign-in
  // must then finish with cloudDate empty, which in turn keeps the download from being offered.
  cloud->players["player-50"].files["system.sav"] = {{"system.sav", 1, std::nullopt, "v"}, "x"};
  cloud->accounts["kai"] = "player-50";
  a.fake->ListWithoutTimes(true);
  a.SignIn("kai");
  EXPECT_TRUE(a.BoxShown());
  EXPECT_FALSE(a.Loading());
  EXPECT_EQ(a.prefs().GetString("cloudDate"), "");
  EXPECT_FALSE(a.DownloadOffered());
}

TEST_F(CloudSaveTest, CopyPlayerIdPutsTheShownIdOnTheClipboard) {
  a.Open(gametest::FreshDataDir("cloud_copy"), cloud);
  a.Launch();
  a.cloud()->CopyPlayerID();
  EXPECT_EQ(a.world->Service<engine::Clipboard>().text(), "") << "nothing to copy while signed out";
  a.SignIn("noor");
  a.cloud()->CopyPlayerID();
  // Without this check the comparison below would also pass if both the label and the clipboard
  // were empty.
  EXPECT_FALSE(a.Text(a.cloud()->boxIDText).empty());
  EXPECT_EQ(a.world->Service<engine::Clipboard>().text(), a.Text(a.cloud()->boxIDText));
}

TEST_F(CloudSaveTest, AnAbandonedOrFailedSignInEndsWithinItsLimitAndTellsThePlayer) {
  a.Open(gametest::FreshDataDir("cloud_abandon"), cloud);
  a.Launch();
  CloudSave* cs = a.cloud();
  // A limit set by the test, so the wait below can be measured against a known value: the steps
  // run one second past it.
  cs->signInSeconds = 20;
  cs->ShowSaveBox();
  a.Frames();
  EXPECT_TRUE(a.Loading());
  // A second tap meanwhile starts nothing more.
  cs->ShowSaveBox();
  a.Frames();
  EXPECT_EQ(a.fake->browserOpens(), 1);

  StepSeconds(*a.world, cs->signInSeconds + 1);
  EXPECT_FALSE(a.Loading());
  EXPECT_FALSE(a.BoxShown());
  EXPECT_TRUE(a.alert()->isOpen());
  EXPECT_EQ(a.alert()->text->text(), "You are not signed in. You can try again at any time.");
  // An empty operation name means nothing is in progress, so the next tap on the button can begin
  // a new sign-in.
  EXPECT_EQ(cs->operation(), "");
  EXPECT_FALSE(a.fake->browserSignInWaiting()) << "the waiting sign-in was cancelled";

  // A sign-in the service reports as failed ends at once.
  a.alert()->OnOK();
  cs->ShowSaveBox();
  a.Frames();
  a.fake->FailBrowserSignIn({engine::OnlineErrorKind::Auth, 400, -1, "state mismatch"});
  // No frame is stepped between the failure and this check: the indicator has to go within the
  // call that reports the error.
  EXPECT_FALSE(a.Loading());
  EXPECT_EQ(a.alert()->text->text(), "The cloud could not be reached. Please try again.");

  // And a sign-in after that still works.
  a.alert()->OnOK();
  a.SignIn("ren");
  EXPECT_TRUE(a.BoxShown());
}

TEST_F(CloudSaveTest, TheStartStepWaitsForTheServiceAndAFailedStartHidesTheIndicator) {
  // A device signed in before: the cached sign-in is used, only once the
  // service has started.
  cloud->players["player-9"];
  a.Open(gametest::FreshDataDir("cloud_wait_init"), cloud);
  a.fake->SetCachedSession("player-9");
  // While held, the fake records calls but keeps back their answers. Launch still has to succeed,
  // so the start of the game must not wait for the cloud.
  a.fake->Hold(true);
  a.Launch();
  EXPECT_EQ(a.Calls("SignInAnonymously"), 0) << "not before the initialisation answered";
  // Lets the initialisation answer. The sign-in that follows from it is held in its turn, which is
  // why a second Release is needed.
  a.fake->Release();
  a.Frames(3);
  a.fake->Release();
  a.Frames(3);
  a.fake->Hold(false);
  // Fatal, since the next lines index the first two calls. The exact size also shows that nothing
  // else was asked of the service.
  ASSERT_EQ(a.fake->calls().size(), 2u);
  EXPECT_EQ(a.fake->calls()[0], "Initialize");
  EXPECT_EQ(a.fake->calls()[1], "SignInAnonymously");
  EXPECT_EQ(a.Text(a.cloud()->boxIDText), "player-9");

  // A service that cannot start leaves nothing waiting on screen.
  b.Open(gametest::FreshDataDir("cloud_init_fails"), cloud);
  // Arranged before Launch, because the service is initialised while the game starts. A player who
  // taps the button later must get a message and not an endless indicator.
  b.fake->FailOperation("Initialize", {engine::OnlineErrorKind::Network, 0, -1, "refused"});
  b.Launch();
  EXPECT_FALSE(b.Loading());
  EXPECT_FALSE(b.BoxShown());
  b.cloud()->ShowSaveBox();
  b.Frames();
  EXPECT_FALSE(b.Loading());
  EXPECT_EQ(b.alert()->text->text(), "The cloud service is not available.");
}

TEST_F(CloudSaveTest, UploadSavesTheLiveGameFirstAndStoresTheFileByteForByte) {
  a.Open(gametest::FreshDataDir("cloud_upload"), cloud);
  a.Launch();
  a.SignIn("ada");
  // Play on until customers are in the store: only the pause save's own
  // step writes them into the record.
  ASSERT_TRUE(gametest::StepUntil(*a.world, [&] { return !GameManager::Ins->customers->customers().empty(); }, 30));
  // Changed in memory alone, while the file was written with 300. Finding 4321 in the cloud shows
  // that the upload saved the game before it read the file.
  SaveManager::Ins->data.money = 4321;

  a.cloud()->Upload();
  EXPECT_EQ(a.confirm()->message->text(), "Upload save data to cloud?");
  a.confirm()->OnConfirm();
  // Checked before any frame is stepped: the indicator has to appear in the same call that
  // confirms the upload.
  EXPECT_TRUE(a.Loading());
  a.Frames(4);

  const std::string player = a.fake->PlayerId();
  const std::string stored = cloud->players[player].files["system.sav"].bytes;
  EXPECT_EQ(stored, ReadFile(a.dir / "system.sav")) << "the file exactly as stored on the device";
  // Decodes the uploaded bytes the way the game reads its own file, so the copy is shown to be a
  // usable save and not merely equal to what is on the disk.
  auto decoded = engine::DecodeSaveFile(stored, POTION_SAVE_PASSWORD, SaveManager::kKeyLabel);
  ASSERT_TRUE(decoded.ok());
  SaveData record = SaveDataFromJson(decoded.value().records["system"]);
  EXPECT_EQ(record.money, 4321);
  EXPECT_FALSE(record.customers.empty()) << "the live customers went into the record before the copy";

  const std::string date = DateOfCloudFile(player, a);
  // An upload sets both dates to the time listed by the cloud. From then on deviceDate is no
  // longer empty, and that withdraws the download offer.
  EXPECT_EQ(a.prefs().GetString("deviceDate"), date);
  EXPECT_EQ(a.prefs().GetString("cloudDate"), date);
  EXPECT_EQ(a.Text(a.cloud()->boxDateText), "Last save data : " + date);
  EXPECT_EQ(a.Text(a.cloud()->dateText), date);
  EXPECT_FALSE(a.Loading());
  // This is the state of the button, not of the method. Upload() called directly still opens its
  // question, as the language test does without showing the box again.
  EXPECT_FALSE(a.cloud()->uploadBtn->interactable);
  EXPECT_FALSE(a.DownloadOffered());
  EXPECT_EQ(a.alert()->text->text(), "Save data has been stored.");

  // A cloud copy is known now: the next question names its date on a line of its own.
  a.alert()->OnOK();
  a.cloud()->ShowSaveBox();
  a.Frames();
  EXPECT_FALSE(a.DownloadOffered()) << "never again on a device that uploaded";
  a.cloud()->Upload();
  EXPECT_EQ(a.confirm()->message->text(), "Upload and overwrite save data file on date\n" + date);
  a.confirm()->Hide();
}

TEST_F(CloudSaveTest, UploadQuestionsAndAlertFollowTheLanguage) {
  struct Case {
    const char* lang;
    const char* first;
    const char* done;
  } cases[] = {{"TH", "อัพโหลดข้อมูลเซฟมั้ย?", "บันทึกข้อมูลเรียบร้อยแล้ว"},
               {"ES", "Upload save data to cloud?", "Save data has been stored."},
               {"FR", "Upload save data to cloud?", "Save data has been stored."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    a.Open(gametest::FreshDataDir(std::string("cloud_lang_") + c.lang), cloud);
    a.prefs().SetString("Lang", c.lang);
    a.Launch();
    // A separate account for each language. The cloud is shared by all rounds, and an account that
    // already held a copy would bring up the overwrite question instead of the first one.
    a.SignIn(std::string("lang-") + c.lang);
    a.cloud()->Upload();
    EXPECT_EQ(a.confirm()->message->text(), c.first);
    a.confirm()->OnConfirm();
    a.Frames(4);
    EXPECT_EQ(a.alert()->text->text(), c.done);
    a.alert()->OnOK();
    a.cloud()->Upload();
    const std::string date = a.prefs().GetString("cloudDate");
    if (std::string(c.lang) == "TH")
      EXPECT_EQ(a.confirm()->message->text(), "อัพโหลดข้อมูลเซฟไป\nทับข้อมูลวันที่\n" + date);
    else
      EXPECT_EQ(a.confirm()->message->text(), "Upload and overwrite save data file on date\n" + date);
    a.confirm()->Hide();
    // The upload above filled deviceDate, after which a device is not offered the download.
    // Clearing it puts the device back into the state in which the download question can be asked.
    a.prefs().SetString("deviceDate", "");
    a.cloud()->Download();
    if (std::string(c.lang) == "TH")
      EXPECT_EQ(a.confirm()->message->text(), "ดาวน์โหลดข้อมูลเซฟวันที่\n" + date + "\nมาทับที่มีอยู่มั้ย?");
    else
      EXPECT_EQ(a.confirm()->message->text(), "Download file on date\n" + date + "\nto overwrite exist save data?");
    a.confirm()->Hide();
    a.world.reset();
    fs::remove_all(a.dir);
  }
}

TEST_F(CloudSaveTest, UploadIsRefusedBeforePlayStartsOrWhileSavingIsForbidden) {
  a.Open(gametest::FreshDataDir("cloud_refuse"), cloud);
  // Loads the scene directly, because Launch would wait until play has started and this test needs
  // the moment before.
  a.world->LoadSceneNow("Main");
  a.Frames(2);
  ASSERT_FALSE(GameManager::Ins->started()) << "the title is still up";
  a.cloud()->Upload();
  EXPECT_FALSE(a.confirm()->isOpen());
  a.cloud()->ShowSaveBox();
  a.Frames();
  EXPECT_EQ(a.fake->browserOpens(), 0) << "cloud actions wait for play";

  ASSERT_TRUE(gametest::StepUntil(*a.world, [&] { return GameManager::Ins->started(); }));
  a.SignIn("zoe");
  SaveManager::Ins->availableSaving = false;
  a.cloud()->Upload();
  EXPECT_FALSE(a.confirm()->isOpen());
  EXPECT_EQ(a.alert()->text->text(), "The game cannot be copied to the cloud right now. Please try later.");
  EXPECT_EQ(a.Calls("Save"), 0);

  // Forbidden while the question stood open: refused at the answer.
  SaveManager::Ins->availableSaving = true;
  a.alert()->OnOK();
  a.cloud()->Upload();
  // Saving is checked twice, when the question opens and when it is answered. The state can change
  // in between, and an upload that passed the first check alone would copy a game that must not be
  // saved.
  SaveManager::Ins->availableSaving = false;
  a.confirm()->OnConfirm();
  a.Frames();
  EXPECT_EQ(a.Calls("Save"), 0);
  EXPECT_FALSE(a.Loading());
}

TEST_F(CloudSaveTest, UploadWithoutASaveFileWritesOneFirst) {
  a.Open(gametest::FreshDataDir("cloud_nofile"), cloud);
  a.Launch();
  // The file went missing under the running game (removed by hand, say).
  fs::remove(a.dir / "system.sav");
  // The backup is removed too, so there is no older file left to stand in for the missing one and
  // the upload has to write a new save.
  fs::remove(a.dir / "system.sav.bak");
  a.SignIn("eli");
  a.ConfirmUpload();
  ASSERT_TRUE(fs::exists(a.dir / "system.sav"));
  EXPECT_EQ(cloud->players[a.fake->PlayerId()].files["system.sav"].bytes, ReadFile(a.dir / "system.sav"));
}

TEST_F(CloudSaveTest, AFailedOrSilentUploadEndsWithinItsLimitAndChangesNoDate) {
  a.Open(gametest::FreshDataDir("cloud_upload_fail"), cloud);
  a.Launch();
  a.SignIn("ivy");
  a.fake->FailOperation("Save", {engine::OnlineErrorKind::RateLimited, 429, 30, "slow down"});
  a.ConfirmUpload();
  EXPECT_FALSE(a.Loading());
  EXPECT_EQ(a.alert()->text->text(), "The cloud could not be reached. Please try again.");
  EXPECT_EQ(a.prefs().GetString("deviceDate"), "");

  // A service that never answers: the limit ends it, a late answer changes nothing.
  a.fake->ClearFailures();
  a.alert()->OnOK();
  // From here the answer to the upload is held back, so just the time limit can end the operation.
  a.fake->Hold(true);
  a.ConfirmUpload();
  EXPECT_TRUE(a.Loading());
  a.cloud()->Download();  // one operation at a time
  EXPECT_FALSE(a.confirm()->isOpen());
  // Goes one second past the limit. The alert has to name the long wait, which sets this case
  // apart from the service error above.
  StepSeconds(*a.world, a.cloud()->operationSeconds + 1);
  EXPECT_FALSE(a.Loading());
  EXPECT_EQ(a.alert()->text->text(), "The cloud took too long to answer. Please try again.");
  // Delivers the held answer after the operation has been given up. A dropped operation must
  // ignore it, or deviceDate would be set for an upload the player was told had failed.
  a.fake->Hold(false);
  a.fake->Release();
  a.Frames(4);
  EXPECT_EQ(a.prefs().GetString("deviceDate"), "");
  EXPECT_EQ(a.Calls("List"), 1) << "the late answer went no further (only the sign-in listed)";
}

TEST_F(CloudSaveTest, RestoreOnASecondDeviceWritesTheBytesAndRestartsOnThem) {
  a.Open(gametest::FreshDataDir("cloud_dev1"), cloud, "EN", 9876);
  a.Launch();
  a.SignIn("sam");
  a.ConfirmUpload();
  const std::string copy = cloud->players[a.fake->PlayerId()].files["system.sav"].bytes;
  const std::string date = a.prefs().GetString("cloudDate");

  // Starts with 10 against 9876 on the first device, so the money read after the restart tells
  // whose save is in use.
  b.Open(gametest::FreshDataDir("cloud_dev2"), cloud, "EN", 10);
  b.Launch();
  // Read before the restore, for the comparison with the backup further down.
  const std::string before = ReadFile(b.dir / "system.sav");
  b.SignIn("sam");
  EXPECT_EQ(b.prefs().GetString("cloudDate"), date);
  ASSERT_TRUE(b.DownloadOffered());
  // A timer of the old game that must never fire in the new one.
  bool oldTimerFired = false;
  b.world->Service<engine::TweenManager>().DelayedCall(1.0f, [&] { oldTimerFired = true; }, true);

  // Kept for its address alone, to tell when a new GameManager has taken over. It must not be
  // dereferenced after the restart.
  GameManager* oldRoot = GameManager::Ins;
  b.cloud()->Download();
  EXPECT_EQ(b.confirm()->message->text(), "Download file on date\n" + date + "\nto overwrite exist save data?");
  b.confirm()->OnConfirm();
  EXPECT_FALSE(b.DownloadOffered());
  EXPECT_TRUE(b.Loading());
  // List, then Load: the file is written inside the frame that takes the bytes.
  ASSERT_TRUE(gametest::StepUntil(*b.world, [&] { return ReadFile(b.dir / "system.sav") == copy; }, 1));
  // A pause between the write and the restart changes nothing.
  b.world->SendApplicationPause(true);
  b.world->SendApplicationPause(false);
  // An ordinary pause saves the running game. In this gap that would put the second device's old
  // progress over the restored file, so saving has to stay off until the restart.
  EXPECT_EQ(ReadFile(b.dir / "system.sav"), copy);
  EXPECT_EQ(ReadFile(b.dir / "system.sav.bak"), before) << "the device's own file kept as the backup";
  EXPECT_EQ(b.prefs().GetString("deviceDate"), date);
  EXPECT_EQ(b.prefs().GetString("cloudDate"), date);

  ASSERT_TRUE(gametest::StepUntil(*b.world, [&] {
    return GameManager::Ins && GameManager::Ins != oldRoot && GameManager::Ins->started();
  }));
  EXPECT_EQ(SaveManager::Ins->data.money, 9876) << "the first device's progress";
  EXPECT_TRUE(SaveManager::Ins->availableSaving);
  // Together with the frames already stepped, this passes the one-second delay of the old timer by
  // a full second, so a timer that outlived the restart would have fired.
  StepSeconds(*b.world, 2);
  EXPECT_FALSE(oldTimerFired);
  // The new box registers a handler of its own. A count of 2 would mean the old one is still there
  // and could be called for an object that no longer exists.
  EXPECT_EQ(b.fake->handlerCount(), 1u) << "the destroyed box's handler is gone";
  b.cloud()->ShowSaveBox();
  b.Frames();
  EXPECT_TRUE(b.BoxShown()) << "still signed in after the restart";
  EXPECT_FALSE(b.DownloadOffered()) << "never again after a restore";
}

TEST_F(CloudSaveTest, ABadCopyAnEmptyCloudOrARefusingServiceLeaveTheFileAndPauseSavesAlone) {
  a.Open(gametest::FreshDataDir("cloud_bad"), cloud);
  a.Launch();
  a.SignIn("lee");
  const std::string player = a.fake->PlayerId();
  const std::string original = ReadFile(a.dir / "system.sav");
  // Makes a cloud copy look known without an upload, which would fill deviceDate and end the
  // offer. Both conditions for the download then hold in all the cases.
  a.prefs().SetString("cloudDate", "some date");

  // Save files of this game that hold no record a game writes: a list far
  // past any game's, and a value that is no record at all.
  auto saveOf = [&](const nlohmann::ordered_json& value, const char* tag) {
    // Written with the game's own store settings in a subfolder, so the file itself decodes
    // correctly and just the record inside is wrong. Such a copy gets past the file check and has
    // to be caught when the record is read.
    engine::SaveStore other(SaveManager::StoreSettings(a.dir / tag));
    EXPECT_TRUE(other.Save("system", value, "system.sav").ok());
    return ReadFile(a.dir / tag / "system.sav");
  };
  nlohmann::ordered_json wide = SaveDataToJson(gametest::PlayedRecord(5));
  wide["unlockedCustomer"] = nlohmann::ordered_json::array();
  for (int i = 0; i < 5000; ++i) wide["unlockedCustomer"].push_back(0);
  const std::string unreachable = saveOf(wide, "wide");
  const std::string notARecord = saveOf("just a text", "text");

  // The cases run in order on one device and one cloud account. Each change is a function called
  // at the start of its round, because doing them all up front would leave just the last one in
  // effect.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"garbage", [&] { a.fake->TamperFile(player, "system.sav", "not a save file at all"); },
       "The save data in the cloud is damaged. The save on this device is unchanged."},
      {"flipped byte", [&] {
         std::string bytes = original;
         // Flips a single bit in the middle of an otherwise good file, the smallest damage that
         // still has to be noticed.
         bytes[bytes.size() / 2] ^= 0x20;
         a.fake->TamperFile(player, "system.sav", bytes);
       }, "The save data in the cloud is damaged. The save on this device is unchanged."},
      {"unreachable record", [&] { a.fake->TamperFile(player, "system.sav", unreachable); },
       "The save data in the cloud is damaged. The save on this device is unchanged."},
      {"not a record", [&] { a.fake->TamperFile(player, "system.sav", notARecord); },
       "The save data in the cloud is damaged. The save on this device is unchanged."},
      {"empty list", [&] { cloud->players[player].files.clear(); }, "There is no save data in the cloud yet."},
      {"refused", [&] {
         // Puts a good file back first, since the case before emptied the cloud. What fails is
         // then the loading alone and not the search for the file.
         a.fake->TamperFile(player, "system.sav", original);
         a.fake->FailOperation("Load", {engine::OnlineErrorKind::Server, 503, -1, "down"});
       }, "The cloud could not be reached. Please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    a.cloud()->Download();
    ASSERT_TRUE(a.confirm()->isOpen());
    a.confirm()->OnConfirm();
    a.Frames(4);
    EXPECT_FALSE(a.Loading());
    EXPECT_EQ(a.alert()->text->text(), c.message);
    EXPECT_EQ(ReadFile(a.dir / "system.sav"), original);
    // A restore switches saving off while it replaces the file. After a failure it must be on
    // again, or the player's later progress would not be stored.
    EXPECT_TRUE(SaveManager::Ins->availableSaving);
    EXPECT_TRUE(a.DownloadOffered()) << "nothing was replaced: the device may try again";
    EXPECT_EQ(a.prefs().GetString("deviceDate"), "");
    a.alert()->OnOK();
  }
  // Pause saves still work.
  SaveManager::Ins->data.money = 777;
  // The pause is what triggers the save. The file has to differ from the original afterwards,
  // which shows that saving works in practice and not just that the flag is set.
  a.world->SendApplicationPause(true);
  a.world->SendApplicationPause(false);
  EXPECT_NE(ReadFile(a.dir / "system.sav"), original);
}

TEST_F(CloudSaveTest, TheCloudWaitsWhileTheTutorialRuns) {
  // The last argument leaves the folder without a save, which is what makes the tutorial run.
  // Launch cannot be used, because started() stays false until the tutorial is over.
  a.Open(gametest::FreshDataDir("cloud_tutorial"), cloud, "EN", 300, false);  // a first game
  a.world->LoadSceneNow("Main");
  StepSeconds(*a.world, 6);  // the title has gone; the tutorial runs
  ASSERT_TRUE(GameManager::Ins->tut.get());
  ASSERT_FALSE(GameManager::Ins->started());
  a.cloud()->ShowSaveBox();
  a.cloud()->Upload();
  a.Frames();
  EXPECT_EQ(a.fake->browserOpens(), 0);
  EXPECT_EQ(a.Calls("Save"), 0);
  EXPECT_FALSE(fs::exists(a.dir / "system.sav")) << "nothing is saved before the tutorial ends";
  // Ending the tutorial opens the cloud at once: the sign-in below follows without a wait, and the
  // two taps refused earlier must have left nothing pending that would block it.
  GameManager::Ins->RemoveTutorial();
  a.SignIn("tia");
  EXPECT_TRUE(a.BoxShown());
}
