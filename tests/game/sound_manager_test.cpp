/*
 * Drives SoundManager over simulated audio and reads the outcome in three places: the component's
 * own fields, the audio system's voices and music player, and the stored preferences. Each test
 * gets a fresh world and an empty data folder, and calls Init before it plays anything, because
 * the music and sound players do not exist until then. Volumes a test stores go in before Init,
 * which reads them. Sounds run out as the test steps the world, so their ends can be checked to
 * within a frame or less.
 */
#include "tests/support/log_capture.h"
#include "game/presentation/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/presentation_components.h"

namespace fs = std::filesystem;

namespace {

using testsupport::LogCapture;

// A world like the game's: an environment in a fresh data folder, simulated
// audio over the generated library, and the sound front end on "Main".
class SoundManagerTest : public ::testing::Test {
 protected:
  // The asset folder is a parameter so that a derived fixture can run the same set-up without the
  // generated library.
  explicit SoundManagerTest(fs::path assetDir = POTION_TEST_ASSET_DIR) : world(std::move(assetDir)) {}

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("potion_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    // The name holds the test and the process id, so parallel runs do not share preferences;
    // anything left under the same name would otherwise count as stored volumes.
    fs::remove_all(dir);
    world.Service<engine::Environment>().SetDataDir(dir);
    world.Service<engine::AudioService>().SetSimulated(true);
    main = world.CreateObject("Main");
  }
  void TearDown() override { fs::remove_all(dir); }

  SoundManager* AddSound() {
    SoundManager* s = main->AddComponent<SoundManager>();
    // Valid indices are 0 and 1, which makes 2 the first one past the end.
    s->musics = {"bgm1", "bgm2"};
    return s;
  }
  engine::Preferences& prefs() { return world.Service<engine::Environment>().prefs(); }
  engine::AudioSystem& audio() { return world.Service<engine::AudioService>().system(); }
  void StoreVolumes(float master, float music, float sfx) {
    prefs().SetFloat("Master", master);
    prefs().SetFloat("Music", music);
    prefs().SetFloat("SFX", sfx);
  }
  // Steps frames until `done` holds or `limit` seconds of game time pass.
  template <class F>
  bool StepUntil(F done, double limit = 10.0) {
    // The condition is tested before each frame, so one that already holds costs no step. The
    // default limit allows about 600 frames, and the closing call also counts a condition met by
    // the last of them.
    for (double t = 0; t < limit && !done(); t += 1.0 / 60.0) world.Step(1.0f / 60.0f);
    return done();
  }

  fs::path dir;
  engine::World world;
  // Owned by the world; it dangles once a test has destroyed the object.
  engine::GameObject* main = nullptr;
};

TEST_F(SoundManagerTest, InstanceIsSetAtCreationAndPlayersOnlyByInit) {
  RegisterPresentationComponents(engine::ComponentRegistry::Global());
  EXPECT_NE(engine::ComponentRegistry::Global().Find("SoundManager"), nullptr);

  SoundManager* s = AddSound();
  EXPECT_EQ(SoundManager::Ins, s);
  EXPECT_EQ(s->nV, 0);
  EXPECT_FALSE(s->music);
  EXPECT_FALSE(s->sound);

  s->Init();
  ASSERT_TRUE(s->music && s->sound);
  EXPECT_EQ(s->music->clip, "bgm1");
  EXPECT_EQ(s->music->output, engine::AudioOutput::Music);
  EXPECT_EQ(s->sound->clip, "coin3");
  EXPECT_EQ(s->sound->output, engine::AudioOutput::SFX);
  EXPECT_EQ(s->sound->volume, 1.0f);
  EXPECT_EQ(s->sound->pitch, 1.0f);
  EXPECT_TRUE(s->sound->randomClip);
  EXPECT_FALSE(audio().HasDevice()) << "simulated audio opens nothing";

  // Destruction has to clear the static pointer, or code running in a later world would reach a
  // dead component.
  world.DestroyImmediate(main);
  EXPECT_EQ(SoundManager::Ins, nullptr);
}

TEST_F(SoundManagerTest, ADrawnPitchStaysForLaterEffects) {
  SoundManager* s = AddSound();
  s->Init();
  s->PlaySFX("coin3", true, 1.0f);
  const float drawn = s->sound->pitch;
  EXPECT_GE(drawn, SoundManager::kMinPitch);
  EXPECT_LE(drawn, SoundManager::kMaxPitch);
  // With a draw close to 1, the checks below could not tell a kept pitch from one reset to 1.
  ASSERT_GT(std::abs(drawn - 1.0f), 0.02f) << "the seeded draw should be clearly off 1";
  // Waits for silence so that the voice counts below concern the next effect alone.
  ASSERT_TRUE(StepUntil([&] { return audio().ActiveVoices() == 0; }));

  // Pitch off: the clip and volume change; the pitch does not.
  s->PlaySFX("purchase", false, 1.0f);
  EXPECT_EQ(s->sound->clip, "purchase");
  EXPECT_EQ(s->sound->pitch, drawn);
  // The effect really plays at that pitch: it lasts its length / pitch.
  const double length = audio().Library().ClipPcm("purchase", 0)->Seconds() / drawn;
  // The two steps straddle the end: 5 ms before it the voice still sounds, and 10 ms more lands 5
  // ms past it. A 1.2 s clip at pitch 1.2 would last 1.0 s and be checked at 0.995 s and 1.005 s.
  world.Step(static_cast<float>(length - 0.005));
  EXPECT_EQ(audio().ActiveVoices(), 1u);
  world.Step(0.01f);
  EXPECT_EQ(audio().ActiveVoices(), 0u);

  s->PlaySFX("wind", false, 0.45f);
  EXPECT_EQ(s->sound->volume, 0.45f);
  EXPECT_EQ(s->sound->pitch, drawn);

  // A voice draws again, and that pitch carries on too.
  s->PlayVoice(false);
  const float voicePitch = s->sound->pitch;
  EXPECT_NE(voicePitch, drawn);
  EXPECT_EQ(s->sound->volume, SoundManager::kVoiceVolume);
  s->PlaySFX("click", false, 1.0f);
  EXPECT_EQ(s->sound->pitch, voicePitch);
  EXPECT_EQ(s->sound->volume, 1.0f);
}

TEST_F(SoundManagerTest, AtMostFiveVoicesSoundAndEffectsDoNotCount) {
  SoundManager* s = AddSound();
  s->Init();
  // The argument alternates, true for 0, 2 and 4 and false for 1 and 3, to show that both kinds
  // share one count.
  for (int i = 0; i < 5; ++i) s->PlayVoice(i % 2 == 0);
  EXPECT_EQ(s->nV, 5);
  EXPECT_EQ(audio().ActiveVoices(), 5u);

  s->PlayVoice(true);
  EXPECT_EQ(s->nV, 5);
  EXPECT_EQ(audio().ActiveVoices(), 5u) << "the sixth voice stays silent";

  // Effects in the same frame each get their own voice and leave the count alone.
  s->PlaySFX("coin3", true, 1.0f);
  s->PlaySFX("coin3", true, 1.0f);
  s->PlaySFX("paper", false, 1.0f);
  // Five voices and three effects; the repeated "coin3" must not cut off the first one.
  EXPECT_EQ(audio().ActiveVoices(), 8u);
  EXPECT_EQ(s->nV, 5);

  // Stops on the first frame with a free place. The count of exactly 4 also needs no two voices to
  // end within that frame.
  ASSERT_TRUE(StepUntil([&] { return s->nV < 5; }));
  EXPECT_EQ(s->nV, 4);
  // Some effects may have ended by now, so the new voice is measured against the current number,
  // not a fixed one.
  const size_t sounding = audio().ActiveVoices();
  s->PlayVoice(false);
  EXPECT_EQ(s->nV, 5);
  EXPECT_EQ(audio().ActiveVoices(), sounding + 1);

  ASSERT_TRUE(StepUntil([&] { return audio().ActiveVoices() == 0; }));
  // The wait stops on the first silent frame, so the count must reach zero by that same frame, not
  // one later.
  EXPECT_EQ(s->nV, 0);
}

TEST_F(SoundManagerTest, VoicesEndInUnscaledTime) {
  SoundManager* s = AddSound();
  s->Init();
  world.time().SetTimeScale(0.0f);  // a paused game still hears its voices end
  s->PlayVoice(true);
  EXPECT_EQ(s->nV, 1);
  // StepUntil adds up its own step lengths, so its limit works even at time scale 0. A count tied
  // to scaled time would stay at 1 and fail here after 10 s.
  EXPECT_TRUE(StepUntil([&] { return s->nV == 0; }));
}

TEST_F(SoundManagerTest, StoredVolumesAreKeptAndTheMasterIsWritten) {
  // Three different levels, so that a mixed-up key shows.
  StoreVolumes(0.3f, 0.4f, 0.7f);
  SoundManager* s = AddSound();
  s->Init();
  EXPECT_FLOAT_EQ(s->MasterVolume(), 0.3f);
  EXPECT_FLOAT_EQ(s->BGMVolume(), 0.4f);
  EXPECT_FLOAT_EQ(s->SFXVolume(), 0.7f);

  // What the game root does at every start.
  s->SetMasterVolume(1.0f);
  // The fallback of -1 is no possible volume, so a missing key fails the check instead of passing
  // as a level.
  EXPECT_EQ(prefs().GetFloat("Master", -1.0f), 1.0f);
  EXPECT_EQ(prefs().GetFloat("Music", -1.0f), 0.4f);
  EXPECT_EQ(prefs().GetFloat("SFX", -1.0f), 0.7f);

  s->SetBGMVolume(0.25f);
  // Zero is a real level and must be stored as such, not treated as missing.
  s->SetSFXVolume(0.0f);
  EXPECT_EQ(prefs().GetFloat("Music", -1.0f), 0.25f);
  EXPECT_EQ(prefs().GetFloat("SFX", -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(s->BGMVolume(), 0.25f);
}

TEST_F(SoundManagerTest, MissingVolumesReadHalfWithAWarning) {
  SoundManager* s = AddSound();
  LogCapture log;
  s->Init();
  EXPECT_GE(log.Warnings("\"Music\""), 1);
  EXPECT_GE(log.Warnings("\"SFX\""), 1);
  // Init re-applied them, so the half level is now stored.
  EXPECT_EQ(prefs().GetFloat("Music", -1.0f), 0.5f);
  EXPECT_EQ(prefs().GetFloat("SFX", -1.0f), 0.5f);
  // This read comes before the count below, so the single "Master" warning covers Init and this
  // call together.
  EXPECT_FLOAT_EQ(s->MasterVolume(), 0.5f);
  EXPECT_EQ(log.Warnings("\"Master\""), 1);
}

TEST_F(SoundManagerTest, ANewGameSetsEveryOutputToFull) {
  for (bool withSound : {true, false}) {
    SCOPED_TRACE(withSound ? "with the sound front end" : "without it");
    // Stored again in each round: the first leaves every key at 1, and the second would then pass
    // even if nothing were written.
    StoreVolumes(0.2f, 0.3f, 0.4f);
    engine::GameObject* root = world.CreateObject(withSound ? "Root" : "Bare");
    SoundManager* s = nullptr;
    if (withSound) {
      s = root->AddComponent<SoundManager>();
      s->Init();
    }
    // In the bare round s is null, so this also proves that the first round's instance is gone and
    // SetNewData runs with no front end.
    ASSERT_EQ(SoundManager::Ins, s);
    SaveManager* save = root->AddComponent<SaveManager>();
    save->SetNewData();
    for (const char* key : {"Master", "Music", "SFX"}) EXPECT_EQ(prefs().GetFloat(key, -1.0f), 1.0f) << key;
    // Checks the level the audio system uses, not just the stored one.
    EXPECT_FLOAT_EQ(audio().OutputVolume(engine::AudioOutput::Music), 1.0f);
    world.DestroyImmediate(root);
  }
}

TEST_F(SoundManagerTest, ChangingMusicSwitchesTracksAndLoops) {
  SoundManager* s = AddSound();
  s->Init();
  engine::MusicPlayer& player = audio().Music();
  s->PlayBGMByIndex(0);
  EXPECT_EQ(player.Current(), "bgm1");
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(s->music->loop);
  EXPECT_EQ(s->music->volume, 1.0f);

  s->ChangeBGM("bgm2", 0.6f);
  EXPECT_EQ(player.Current(), "bgm2");
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Volume(), 0.6f);
  EXPECT_EQ(s->music->clip, "bgm2");

  // PlayBGM replays the current track; its name argument is not read.
  s->PlayBGM("bgm1", 1.0f);
  EXPECT_EQ(player.Current(), "bgm2");
  EXPECT_FLOAT_EQ(player.Volume(), 1.0f);

  LogCapture log;
  // An index past the list warns and leaves the current track alone.
  s->PlayBGMByIndex(2);
  EXPECT_EQ(player.Current(), "bgm2");
  EXPECT_EQ(log.Warnings("no music at index 2"), 1);
}

TEST_F(SoundManagerTest, ANameWithoutClipsPlaysNothing) {
  SoundManager* s = AddSound();
  s->Init();
  s->PlaySFX("no_such_sound", false, 1.0f);
  EXPECT_EQ(audio().ActiveVoices(), 0u);
  s->ChangeBGM("no_such_track", 1.0f);
  EXPECT_FALSE(audio().Music().IsPlaying());
}

// Without any voice clips a voice never starts, so it must not hold a place.
class SoundManagerNoLibraryTest : public SoundManagerTest {
 protected:
  SoundManagerNoLibraryTest() : SoundManagerTest(fs::temp_directory_path() / "potion_sound_no_assets") {}
};

TEST_F(SoundManagerNoLibraryTest, VoicesThatCannotStartAreNotCounted) {
  SoundManager* s = AddSound();
  s->Init();
  // Seven calls exceed the five places, so a voice that failed to start but kept its place would
  // leave the count above zero.
  for (int i = 0; i < 7; ++i) s->PlayVoice(true);
  EXPECT_EQ(s->nV, 0);
}

}  // namespace
