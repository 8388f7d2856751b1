/*
 * Exercises sound playback from clip loading up to the world's audio service, and then checks the
 * generated sound assets themselves. The fixture tests start with an open device and all three
 * outputs at full volume; the other tests build their own system, library or world. Test clips are
 * sine tones whose length or number of cycles shows what came out. Device playback advances in
 * real time, so those tests poll with a deadline, and finish callbacks are expected to run inside
 * Update. The simulated service is driven by world steps instead, which makes its end times exact.
 */
#include "tests/support/log_capture.h"
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

namespace fs = std::filesystem;
using engine::AudioOutput;
using engine::AudioSystem;
using engine::PcmBuffer;
using engine::PlayStatus;
using engine::VoiceHandle;

namespace {

// Makes a mono sine with a peak of 0.5, so its RMS is about 0.354. The frame count is truncated:
// 0.03 s at 22050 Hz is 661.5, which gives 661 frames.
PcmBuffer Tone(double seconds, double hz = 441.0, int rate = engine::kAudioSampleRate) {
  PcmBuffer pcm;
  pcm.sampleRate = rate;
  pcm.channels = 1;
  const size_t n = static_cast<size_t>(seconds * rate);
  // The product is a double before the division by rate, so no integer division flattens the wave.
  for (size_t i = 0; i < n; ++i) pcm.samples.push_back(0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate)));
  return pcm;
}

// Sign changes on the first channel: the number of half-cycles in the buffer.
int ZeroCrossings(const PcmBuffer& pcm) {
  // Zero counts as positive here, so a tone that starts at exactly 0 adds no crossing at its first
  // step. A buffer of no frames or one frame gives 0.
  int crossings = 0;
  for (size_t f = 1; f < pcm.Frames(); ++f) {
    // Samples are interleaved, so the step from one frame to the next is the channel count. This
    // lets mono clips and multi-channel renders be compared.
    const float a = pcm.samples[(f - 1) * pcm.channels], b = pcm.samples[f * pcm.channels];
    if ((a < 0) != (b < 0)) ++crossings;
  }
  return crossings;
}

// Polls the audio system until `done` holds; the mixer runs in real time even
// on the dummy driver, so notices take a few buffers to arrive.
bool WaitFor(const std::function<bool()>& done) {
  // The limit is 1000 sleeps of 5 ms, at least 5 s in all. The condition is evaluated again for
  // the return value, so it must stay true once it has held, and it must tolerate repeated calls
  // if it has side effects such as Update.
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

using testsupport::LogCapture;

// The process id keeps test processes running side by side out of each other's folders. Anything
// left under the same name is wiped first; removing the folder afterwards is up to the caller.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("potion_audio_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Gives each test a fresh settings store and an audio system with an open device.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so fixture tests can rely on having
    // a device.
    ASSERT_TRUE(audio.Init()) << "the dummy audio driver should open";
    // An output that was never set reads as 0.5, so all three are raised to 1 to make the expected
    // levels plain products of what a test sets.
    audio.SetOutputVolume(AudioOutput::Master, 1.0f);
    audio.SetOutputVolume(AudioOutput::SFX, 1.0f);
    audio.SetOutputVolume(AudioOutput::Music, 1.0f);
  }
  // Declared before the audio system that is given its address, so it is built first and destroyed
  // last.
  engine::MemoryAudioSettingsStore store;
  AudioSystem audio{&store};
};

}  // namespace

TEST_F(AudioTest, ClipSetsLoadFromFoldersAndEachPlayPicksOneClip) {
  const fs::path root = TempDir("library");
  fs::create_directories(root / "blip");
  fs::create_directories(root / "solo");
  // Three clips of different lengths tell which one a play picked.
  ASSERT_TRUE(engine::SaveWavFile(root / "blip" / "01.wav", Tone(0.01)));
  ASSERT_TRUE(engine::SaveWavFile(root / "blip" / "02.wav", Tone(0.02)));
  // At half the frame rate of a 44.1 kHz clip, this one would come out with the wrong length if
  // the library ignored the rate in the file.
  ASSERT_TRUE(engine::SaveWavFile(root / "blip" / "03.wav", Tone(0.03, 441.0, 22050)));
  ASSERT_TRUE(engine::SaveWavFile(root / "solo" / "01.wav", Tone(0.01)));
  // This file must not be counted, which is why the load below reports 4 and not 5.
  std::ofstream(root / "blip" / "notes.txt") << "not a sound";

  EXPECT_EQ(audio.Library().LoadFolder(root), 4u);
  EXPECT_EQ(audio.Library().ClipCount("blip"), 3u);
  EXPECT_EQ(audio.Library().ClipCount("solo"), 1u);
  EXPECT_EQ(audio.Library().Names(), (std::vector<std::string>{"blip", "solo"}));

  std::set<size_t> lengths;
  // With an even, independent pick among three clips, the chance that 60 plays miss one of them is
  // below one in a billion.
  for (int i = 0; i < 60; ++i) {
    auto pcm = audio.Render("blip");
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->channels, engine::kAudioChannels);
    lengths.insert(pcm->Frames());
  }
  // Every clip was chosen, and the 22.05 kHz one came out at the mix rate (as long as the 30 ms clip should be).
  EXPECT_EQ(lengths.size(), 3u);
  // The set is ordered, so its last element is the longest render, the one from the 30 ms clip.
  // The four frames of slack cover the half frame lost in Tone and the rounding of the resampling.
  EXPECT_NEAR(static_cast<double>(*lengths.rbegin()), 0.03 * engine::kAudioSampleRate, 4.0);
  fs::remove_all(root);
}

TEST_F(AudioTest, OverlappingPlaysTakeTheirOwnChannelsGrowingThePool) {
  AudioSystem::Config config;
  config.initialChannels = 2;
  // One system at a time can hold the mixer, so the fixture's must let go before the small one can
  // open it.
  audio.Shutdown();
  AudioSystem small(&store, config);
  ASSERT_TRUE(small.Init());
  // Two seconds is long enough for all five plays to be sounding still when they are checked.
  small.Library().AddClip("hum", Tone(2.0));

  std::vector<VoiceHandle> voices;
  for (int i = 0; i < 5; ++i) {
    auto played = small.Play("hum");
    ASSERT_EQ(played.status, PlayStatus::Playing);
    voices.push_back(played.voice);
  }
  // The pool started at 2 channels, so five voices at once force it to grow. It may grow by more
  // than is needed, hence the lower bound.
  EXPECT_GE(small.ChannelCount(), 5);
  EXPECT_EQ(small.ActiveVoices(), 5u);
  for (size_t i = 0; i < voices.size(); ++i) {
    EXPECT_TRUE(small.IsPlaying(voices[i])) << "a new play must not cut voice " << i;
    // Each pair is compared once; equal handles would make stopping one voice ambiguous.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(voices[i] == voices[j]);
  }
  small.StopAll();
  small.Update();
  EXPECT_EQ(small.ActiveVoices(), 0u);
}

TEST_F(AudioTest, FinishNoticesArriveOnUpdateOnTheMainThreadOncePerPlay) {
  audio.Library().AddClip("tick", Tone(0.02));
  audio.Library().AddClip("drone", Tone(0.05));
  const auto mainThread = std::this_thread::get_id();
  std::vector<uint32_t> finished;
  int offThread = 0;
  // Shared by all four plays. It captures locals by reference, so they have to outlive every
  // notice, and the vector has no lock because the notices should arrive on this thread.
  auto note = [&](VoiceHandle v) {
    finished.push_back(v.id);
    // The comparison adds 1 for each call made on another thread.
    offThread += std::this_thread::get_id() != mainThread;
  };

  std::vector<VoiceHandle> played;
  for (int i = 0; i < 3; ++i) played.push_back(audio.Play("tick", 1.0f, 1.0f, false, note).voice);
  const VoiceHandle looped = audio.Play("drone", 1.0f, 1.0f, true, note).voice;

  // The condition deliberately leaves out Update: voices must stop counting as playing through the
  // mixer's progress alone, while their notices stay queued.
  ASSERT_TRUE(WaitFor([&] {
    for (auto v : played) if (audio.IsPlaying(v)) return false;
    return true;
  }));
  EXPECT_TRUE(finished.empty()) << "notices wait for Update";
  audio.Update();
  EXPECT_EQ(finished.size(), 3u);
  EXPECT_TRUE(audio.IsPlaying(looped)) << "a looping voice runs until stopped";

  audio.Stop(looped);
  audio.Stop(looped);  // a second stop of the same voice changes nothing
  // A stopped voice gets a notice as well. The second Update would expose one that was delivered
  // twice.
  audio.Update();
  audio.Update();
  EXPECT_EQ(offThread, 0);
  // A multiset keeps duplicates, so a repeated notice would show up both in the total of 4 and in
  // the count for its id.
  std::multiset<uint32_t> got(finished.begin(), finished.end());
  ASSERT_EQ(got.size(), 4u);
  for (auto v : played) EXPECT_EQ(got.count(v.id), 1u);
  EXPECT_EQ(got.count(looped.id), 1u);
  EXPECT_EQ(audio.ActiveVoices(), 0u);
}

TEST_F(AudioTest, ANoticeMayStartTheNextPlay) {
  audio.Library().AddClip("tick", Tone(0.01));
  int plays = 0;
  // Held in a std::function so that the lambda can pass itself to the next Play. It is captured by
  // reference and so must outlive the whole chain.
  std::function<void(VoiceHandle)> again = [&](VoiceHandle) {
    // The notices raise the count to 1, 2 and 3, and the first two start another play. Play is
    // therefore called from within Update's delivery of notices, which has to cope with a voice
    // being added at that moment.
    if (++plays < 3) audio.Play("tick", 1.0f, 1.0f, false, again);
  };
  audio.Play("tick", 1.0f, 1.0f, false, again);
  ASSERT_TRUE(WaitFor([&] {
    audio.Update();
    return plays == 3;
  }));
  // The third notice started nothing, so no voice may be left over.
  EXPECT_EQ(audio.ActiveVoices(), 0u);
}

TEST(AudioOutputs, VolumesAreStoredUnderTheOutputNamesAndDefaultToHalfWithAWarning) {
  const std::pair<AudioOutput, const char*> outputs[] = {
      {AudioOutput::Master, "Master"}, {AudioOutput::SFX, "SFX"}, {AudioOutput::Music, "Music"}};
  for (const auto& [output, name] : outputs) {
    SCOPED_TRACE(name);
    // A new store for each output means its key is missing at the first read, which is the case
    // that falls back to 0.5.
    engine::MemoryAudioSettingsStore store;
    AudioSystem audio(&store);
    {
      // The block limits this capture to the first read, so the later capture starts without the
      // expected warning.
      LogCapture log;
      EXPECT_FLOAT_EQ(audio.OutputVolume(output), 0.5f);
      EXPECT_EQ(log.Warnings(std::string("\"") + name + "\""), 1);
    }
    audio.SetOutputVolume(output, 0.3f);
    EXPECT_TRUE(store.HasKey(name));
    // The fallback of -1 lies outside the volume range, so a missing key could not pass for a
    // stored value.
    EXPECT_FLOAT_EQ(store.GetFloat(name, -1.0f), 0.3f);
    LogCapture log;
    EXPECT_FLOAT_EQ(audio.OutputVolume(output), 0.3f);
    // Values are clamped to 0..1 before they are stored: 1.7 becomes 1 and -2 becomes 0.
    audio.SetOutputVolume(output, 1.7f);
    EXPECT_FLOAT_EQ(store.GetFloat(name, -1.0f), 1.0f);
    audio.SetOutputVolume(output, -2.0f);
    EXPECT_FLOAT_EQ(store.GetFloat(name, -1.0f), 0.0f);
    // Once the key exists, neither reading nor clamping may log anything.
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST_F(AudioTest, OutputVolumesApplyAtOnceToWhatIsSounding) {
  const fs::path root = TempDir("outputs");
  fs::create_directories(root / "tune");
  ASSERT_TRUE(engine::SaveWavFile(root / "tune" / "01.wav", Tone(2.0)));
  audio.Library().LoadFolder(root);
  audio.Library().AddClip("hum", Tone(2.0));

  const VoiceHandle voice = audio.Play("hum", 0.8f).voice;
  ASSERT_TRUE(audio.Music().Play("tune", true, 0.5f));
  // A level is the play's own volume times its output's volume times Master, here 0.8 * 1 * 1. The
  // tolerance leaves room for levels rounded to steps of 1/128.
  EXPECT_NEAR(audio.VoiceLevel(voice), 0.8f, 1.0f / 128);
  EXPECT_NEAR(audio.Music().Level(), 0.5f, 1.0f / 128);

  audio.SetOutputVolume(AudioOutput::SFX, 0.5f);
  EXPECT_NEAR(audio.VoiceLevel(voice), 0.4f, 1.0f / 128);
  EXPECT_NEAR(audio.Music().Level(), 0.5f, 1.0f / 128) << "SFX leaves the music alone";
  audio.SetOutputVolume(AudioOutput::Music, 0.5f);
  EXPECT_NEAR(audio.Music().Level(), 0.25f, 1.0f / 128);
  audio.SetOutputVolume(AudioOutput::Master, 0.5f);
  // Master scales both kinds: the voice is now at 0.8 * 0.5 * 0.5 = 0.2 and the music at 0.5 * 0.5
  // * 0.5 = 0.125.
  EXPECT_NEAR(audio.VoiceLevel(voice), 0.2f, 1.0f / 128);
  EXPECT_NEAR(audio.Music().Level(), 0.125f, 1.0f / 128);
  // This replaces the 0.5 given to Play and leaves the output volumes alone, so the level becomes
  // 1 * 0.5 * 0.5 = 0.25.
  audio.Music().SetVolume(1.0f);
  EXPECT_NEAR(audio.Music().Level(), 0.25f, 1.0f / 128);

  // A new voice starts at the current levels too.
  EXPECT_NEAR(audio.VoiceLevel(audio.Play("hum").voice), 0.25f, 1.0f / 128);
  // The tune loaded from this folder is still playing, so the system is shut down before its file
  // is deleted.
  audio.Shutdown();
  fs::remove_all(root);
}

TEST_F(AudioTest, MusicPlayerSwitchesStopsAndFades) {
  const fs::path root = TempDir("music");
  fs::create_directories(root / "day");
  fs::create_directories(root / "night");
  ASSERT_TRUE(engine::SaveWavFile(root / "day" / "01.wav", Tone(1.0, 330)));
  ASSERT_TRUE(engine::SaveWavFile(root / "night" / "01.wav", Tone(1.0, 220)));
  audio.Library().LoadFolder(root);
  engine::MusicPlayer& music = audio.Music();

  ASSERT_TRUE(music.Play("day", true, 1.0f, 2.0f));
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(music.Current(), "day");
  // Starting another track while one sounds needs no Stop first; the new name takes over at once.
  ASSERT_TRUE(music.Play("night", true, 1.0f, 2.0f));
  EXPECT_EQ(music.Current(), "night");
  EXPECT_TRUE(music.IsPlaying());

  music.Stop();
  EXPECT_FALSE(music.IsPlaying()) << "stop is immediate";

  ASSERT_TRUE(music.Play("day", false));
  music.FadeOut(0.05f);
  // Unlike Stop, a fade takes playing time to finish, so this polls. No Update is called, so the
  // end must show without one.
  EXPECT_TRUE(WaitFor([&] { return !music.IsPlaying(); }));

  LogCapture log;
  // A name with no clips is refused with a single warning and leaves the player stopped.
  EXPECT_FALSE(music.Play("no such track"));
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(log.Warnings("\"no such track\""), 1);
  audio.Shutdown();
  fs::remove_all(root);
}

TEST_F(AudioTest, ANameWithoutClipsPlaysNothingAndWarnsOnce) {
  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    auto played = audio.Play("ghost");
    // A result converts to false when nothing was accepted. The Silent status further down
    // converts to true, so callers can tell a missing clip from a missing device.
    EXPECT_FALSE(played);
    EXPECT_EQ(played.status, PlayStatus::NoClip);
  }
  EXPECT_EQ(audio.ActiveVoices(), 0u);
  EXPECT_FALSE(audio.Render("ghost"));
  // Five plays and one render asked for the name, yet the warning came once.
  EXPECT_EQ(log.Warnings("\"ghost\""), 1);

  // An unreadable file is no clip either, and is reported once.
  audio.Library().AddClipFile("broken", "/nonexistent/broken.wav");
  // Adding a path that cannot be read is not an error in itself; the failure shows as NoClip when
  // the name is played.
  EXPECT_EQ(audio.Play("broken").status, PlayStatus::NoClip);
  EXPECT_EQ(audio.Play("broken").status, PlayStatus::NoClip);
  EXPECT_EQ(log.Warnings("broken.wav"), 1);
}

TEST_F(AudioTest, PitchResamplesTheClip) {
  audio.Library().AddClip("tone", Tone(0.5));
  const auto base = audio.Render("tone", 1.0f);
  ASSERT_TRUE(base);
  const struct {
    float pitch;
    double lengthRatio;
  } cases[] = {{2.0f, 0.5}, {0.5f, 2.0}, {1.15f, 1.0 / 1.15}, {0.85f, 1.0 / 0.85}};
  // Pitch divides the length: at 2 the render has half the frames, at 0.5 twice as many, and at
  // 1.15 about 0.87 of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    const auto shifted = audio.Render("tone", c.pitch);
    ASSERT_TRUE(shifted);
    EXPECT_NEAR(static_cast<double>(shifted->Frames()) / base->Frames(), c.lengthRatio, 0.01);
    // The same cycles in a different time: the frequency moved by the pitch.
    EXPECT_NEAR(ZeroCrossings(*shifted), ZeroCrossings(*base), 3);
    // A sine with a peak of 0.5 has an RMS near 0.354, so 0.3 catches a render that lost level or
    // has long gaps.
    EXPECT_GT(shifted->Rms(), 0.3);
  }
  // Plays at other pitches sound and end like any other.
  int done = 0;
  for (float pitch : {2.0f, 0.9f, 1.1f}) {
    EXPECT_EQ(audio.Play("tone", 1.0f, pitch, false, [&](VoiceHandle) { ++done; }).status, PlayStatus::Playing);
  }
  // Here the condition has to call Update, since the count rises only through notices.
  ASSERT_TRUE(WaitFor([&] {
    audio.Update();
    return done == 3;
  }));
}

TEST(AudioSilent, WithoutADeviceItRunsSilentlyAndStillReportsEnds) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  // SDL cannot open a driver by this name, which forces the path without a device.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    LogCapture log;
    AudioSystem audio;
    EXPECT_FALSE(audio.Init());
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_GE(log.Warnings("running silently"), 1);
    audio.Library().AddClip("tick", Tone(0.01));
    int done = 0;
    auto played = audio.Play("tick", 1.0f, 1.0f, false, [&](VoiceHandle) { ++done; });
    // The play is accepted though nothing sounds, so game code that waits for the end notice keeps
    // working.
    EXPECT_EQ(played.status, PlayStatus::Silent);
    EXPECT_TRUE(played);
    audio.Update();
    audio.Update();
    // Two updates must give exactly one notice; the test does not depend on which of them brings
    // it.
    EXPECT_EQ(done, 1);
    audio.SetOutputVolume(AudioOutput::SFX, 0.7f);
    EXPECT_FLOAT_EQ(audio.OutputVolume(AudioOutput::SFX), 0.7f);
    EXPECT_TRUE(audio.Render("tick")) << "capture works without a device";
  }
  // Put back before the next system opens, and for later tests in the same process. A variable
  // that was unset is unset again and not left as an empty string.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");

  // Only one system holds the mixer; a second one runs silently rather than fighting over it.
  AudioSystem first;
  ASSERT_TRUE(first.Init());
  LogCapture log;
  AudioSystem second;
  EXPECT_FALSE(second.Init());
  EXPECT_EQ(log.Warnings("running silently"), 1);
  EXPECT_TRUE(first.HasDevice());
}

// ---- the generated sounds ----

namespace {
// Read afresh by each test that needs it. A missing or malformed file makes parse throw, which
// gtest reports as a failure of that test.
nlohmann::json SoundsDescription() {
  std::ifstream in(fs::path(POTION_TEST_ASSET_DIR) / "audio" / "sounds.json");
  return nlohmann::json::parse(in);
}
const fs::path kGenerated = fs::path(POTION_TEST_ASSET_DIR) / "audio" / "generated";
}  // namespace

TEST(GeneratedSounds, EveryEffectAndVoiceIsAudibleAndShort) {
  const auto doc = SoundsDescription();
  ASSERT_FALSE(doc.at("sounds").empty());
  for (const auto& sound : doc.at("sounds")) {
    const std::string name = sound.at("name");
    // A sound that names no variant count has one.
    const int variants = sound.value("variants", 1);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(kGenerated / name)) files += entry.path().extension() == ".wav";
    EXPECT_EQ(files, static_cast<size_t>(variants)) << name;
    // Every entry is loaded as a WAV file, so a stray file of another kind in the folder fails the
    // test.
    for (const auto& entry : fs::directory_iterator(kGenerated / name)) {
      SCOPED_TRACE(entry.path().string());
      auto pcm = engine::LoadWavFile(entry.path(), engine::kAudioSampleRate, 1);
      ASSERT_TRUE(pcm);
      EXPECT_GT(pcm->Rms(), 0.03);
      EXPECT_GT(pcm->Seconds(), 0.02);
      EXPECT_LE(pcm->Seconds(), 4.0);
      // A peak above 1 would clip on output.
      EXPECT_LE(pcm->Peak(), 1.0f);
    }
  }
}

TEST(GeneratedSounds, MusicLoopsAreCompressedWholeBarsWithoutASeam) {
  const auto doc = SoundsDescription();
  ASSERT_FALSE(doc.at("music").empty());
  uintmax_t bytes = 0;
  for (const auto& music : doc.at("music")) {
    const std::string name = music.at("name");
    SCOPED_TRACE(name);
    const fs::path file = kGenerated / name / "01.ogg";
    bytes += fs::file_size(file);
    engine::LoopPoints loop;
    auto pcm = engine::LoadOggFile(file, engine::kAudioSampleRate, 1, &loop);
    ASSERT_TRUE(pcm);
    // The code below takes start + length - 1 as the last index and divides by the number of
    // steps, so an empty loop has to end the test here.
    ASSERT_GT(loop.length, 0);
    ASSERT_LE(loop.start + loop.length, static_cast<int64_t>(pcm->Frames()));
    const double seconds = static_cast<double>(loop.length) / engine::kAudioSampleRate;
    // At 120 beats a minute and 4 beats a bar, a bar lasts 60 / 120 * 4 = 2 s, so a 30 s loop
    // would hold 15 bars.
    const double barSeconds = 60.0 / music.at("bpm").get<double>() * music.at("beatsPerBar").get<double>();
    const double bars = seconds / barSeconds;
    EXPECT_NEAR(bars, std::round(bars), 1e-3);
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
    EXPECT_GT(pcm->Rms(), 0.03);
    // The jump from the loop's last sample back to its first is no bigger
    // than the ordinary sample-to-sample steps of the music: no click.
    const auto& s = pcm->samples;
    // The file was decoded to one channel, so frame positions index the samples directly.
    const size_t first = static_cast<size_t>(loop.start), last = static_cast<size_t>(loop.start + loop.length - 1);
    double stepSquares = 0;
    for (size_t i = first + 1; i <= last; ++i) stepSquares += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    // There is one step fewer than there are samples in the loop, hence last - first.
    const double rmsStep = std::sqrt(stepSquares / static_cast<double>(last - first));
    EXPECT_LE(std::fabs(s[first] - s[last]), 4 * rmsStep);
    // What lies past the loop's end is its start again (the file's wrap), so
    // the decoder has real music on both sides of the jump.
    double diff = 0;
    // Compares up to 512 samples after the loop's end with those at its start, and stops earlier
    // where the file ends.
    for (size_t i = 0; i < 512 && last + 1 + i < s.size(); ++i) diff = std::max(diff, double(std::fabs(s[last + 1 + i] - s[first + i])));
    EXPECT_LT(diff, 0.1);
  }
  EXPECT_LT(bytes, 1'000'000u) << "all music together";
}

TEST(GeneratedSounds, TheLibraryHoldsEveryNameTheGamePlays) {
  // A library works by itself, without an audio system or a device.
  engine::AudioLibrary library;
  library.LoadFolder(kGenerated);
  const char* names[] = {"purchase", "paper", "click", "pop2", "noti", "gem", "pop1", "unlock", "reveal", "complete",
                         "buff", "owl", "owlfly", "wind", "spell", "coin3", "potion", "drop", "bounce",
                         "bottlefilled", "bgm1"};
  for (const char* name : names) EXPECT_GE(library.ClipCount(name), 1u) << name;
  EXPECT_GE(library.ClipCount("male"), 3u);
  EXPECT_GE(library.ClipCount("female"), 3u);
}

TEST(GeneratedSounds, MaleVoicesAreLowerThanFemaleVoices) {
  engine::AudioLibrary library;
  library.LoadFolder(kGenerated);
  // Zero crossings per second track the buzz's pitch closely enough to rank the sets.
  auto rate = [&](const char* set) {
    // The rate is averaged per clip, so a long clip weighs no more than a short one. An empty set
    // gives 0 / 0, a NaN, and the comparison below then fails.
    double sum = 0;
    for (size_t i = 0; i < library.ClipCount(set); ++i) {
      auto pcm = library.ClipPcm(set, i);
      // Each cycle crosses zero twice, so a 441 Hz tone would score about 882.
      sum += ZeroCrossings(*pcm) / pcm->Seconds();
    }
    return sum / library.ClipCount(set);
  };
  EXPECT_LT(rate("male"), rate("female"));
}

// ---- the world's audio service ----

TEST(AudioServiceTest, SimulatedPlaysEndAfterTheirLengthInUnscaledGameTime) {
  const fs::path data = TempDir("service");
  {
    engine::World world(POTION_TEST_ASSET_DIR);
    // Set before the audio service is requested, because the service keeps its volumes in the
    // environment's preferences.
    world.Service<engine::Environment>().SetDataDir(data);
    auto& service = world.Service<engine::AudioService>();
    // In simulation the service takes no device, and its voices end by stepped time.
    service.SetSimulated(true);
    AudioSystem& audio = service.system();
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_GT(audio.Library().ClipCount("coin3"), 0u) << "the generated library is loaded";

    audio.Library().AddClip("tick", Tone(0.5));
    world.time().SetTimeScale(0.0f);  // a paused game's sounds still run out
    std::vector<std::string> ended;
    // Pitch shortens simulated plays too: the 0.5 s clip lasts 0.25 s at pitch 2 and 0.5 s at
    // pitch 1.
    auto fast = audio.Play("tick", 1.0f, 2.0f, false, [&](VoiceHandle) { ended.push_back("fast"); });
    auto slow = audio.Play("tick", 1.0f, 1.0f, false, [&](VoiceHandle) { ended.push_back("slow"); });
    auto loop = audio.Play("tick", 1.0f, 1.0f, true, [&](VoiceHandle) { ended.push_back("loop"); });
    ASSERT_TRUE(fast && slow && loop);

    world.Step(0.24f);
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(audio.IsPlaying(fast.voice));
    world.Step(0.02f);  // 0.26 s: the pitch-2 play (0.25 s) is over
    EXPECT_EQ(ended, (std::vector<std::string>{"fast"}));
    EXPECT_FALSE(audio.IsPlaying(fast.voice));
    // The total is now 0.24 + 0.02 + 0.25 = 0.51 s, just past the end of the slow play.
    world.Step(0.25f);
    EXPECT_EQ(ended, (std::vector<std::string>{"fast", "slow"}));
    world.Step(5.0f);
    EXPECT_TRUE(audio.IsPlaying(loop.voice)) << "a loop lasts until stopped";
    audio.Stop(loop.voice);
    // A step of no length is enough to deliver the notice of a stopped voice.
    world.Step(0.0f);
    EXPECT_EQ(ended, (std::vector<std::string>{"fast", "slow", "loop"}));

    // Output volumes live in the environment's preferences under the output names.
    audio.SetOutputVolume(AudioOutput::SFX, 0.25f);
    EXPECT_EQ(world.Service<engine::Environment>().prefs().GetFloat("SFX", -1.0f), 0.25f);
    // Written past the audio system on purpose: a volume is read from the preferences when asked
    // for, so the change shows at once.
    world.Service<engine::Environment>().prefs().SetFloat("Music", 0.75f);
    EXPECT_FLOAT_EQ(audio.OutputVolume(AudioOutput::Music), 0.75f);
  }
  fs::remove_all(data);
}

TEST(AudioServiceTest, OutsideSimulationItOpensTheDeviceAndSwitchingReleasesIt) {
  const fs::path data = TempDir("service_device");
  {
    engine::World world(POTION_TEST_ASSET_DIR);
    world.Service<engine::Environment>().SetDataDir(data);
    auto& service = world.Service<engine::AudioService>();
    EXPECT_TRUE(service.system().HasDevice()) << "the dummy audio driver should open";
    service.SetSimulated(true);
    EXPECT_FALSE(service.system().HasDevice());
    // Released, so another system can take the device.
    AudioSystem other;
    // Opening works only if the service really let go of the mixer, since a second holder would be
    // turned away.
    EXPECT_TRUE(other.Init());
  }
  fs::remove_all(data);
}
