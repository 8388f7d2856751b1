#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_library.h"
#include "engine/audio/audio_settings_store.h"

namespace engine {

// The three outputs. Effects send to SFX, the music player to Music, and
// Master scales both. Their volumes are stored under these names.
enum class AudioOutput { Master = 0, SFX = 1, Music = 2 };
const char* AudioOutputName(AudioOutput output);

struct VoiceHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(VoiceHandle a, VoiceHandle b) { return a.id == b.id; }
};

enum class PlayStatus {
  Playing,    // sounding on its own channel
  Silent,     // no audio device: nothing is heard, the finish notice still comes
  NoClip,     // the name has no clip that can be played: no voice
  NoChannel,  // every channel up to the limit is busy: no voice
};

struct PlayResult {
  VoiceHandle voice;
  PlayStatus status = PlayStatus::NoClip;
  explicit operator bool() const { return static_cast<bool>(voice); }
};

class AudioSystem;

// The one music player: a single track at a time, looped or not.
class MusicPlayer {
 public:
  // Stops the current track at once, then starts the named one (a clip of its
  // set chosen at random). Returns false when nothing can be played.
  bool Play(std::string_view name, bool loop = true, float volume = 1.0f, float fadeInSeconds = 0.0f);
  void FadeOut(float seconds);
  void Stop();
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  bool IsPlaying() const;
  const std::string& Current() const { return current_; }
  // The level the mixer applies now: volume x Music x Master (0 without a device).
  float Level() const;

 private:
  friend class AudioSystem;
  explicit MusicPlayer(AudioSystem& system) : system_(system) {}
  void Apply();
  void Release();

  AudioSystem& system_;
  std::string current_;
  float volume_ = 1.0f;
  bool playing_ = false;  // used when there is no device
  void* music_ = nullptr;  // Mix_Music*
};

// Audio on SDL_mixer: a pool of channels for effects, one music player and
// the three outputs. Everything is called on the main thread; the mixer's
// thread only queues finish notices, which Update() hands out.
class AudioSystem {
 public:
  using FinishedCallback = std::function<void(VoiceHandle)>;

  struct Config {
    int initialChannels = 16;
    int maxChannels = 256;
    size_t chunkCacheLimit = 96;  // resampled clips kept, by (clip, pitch)
    uint32_t seed = 1;
  };

  // `store` keeps the output volumes; without one an in-memory store is used.
  explicit AudioSystem(AudioSettingsStore* store = nullptr);
  AudioSystem(AudioSettingsStore* store, Config config);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the audio device. When it cannot be opened, logs a warning and runs
  // silently; returns whether a device is open. Only one system can hold the
  // device at a time.
  bool Init();
  void Shutdown();
  bool HasDevice() const { return open_; }

  AudioLibrary& Library() { return library_; }
  const AudioLibrary& Library() const { return library_; }
  MusicPlayer& Music() { return music_; }
  void Seed(uint32_t seed) { rng_.seed(seed); }

  // Plays one clip of the set `name` on a channel of its own at
  // volume x SFX x Master, `pitch` times faster (and higher). `onFinished`
  // runs from Update() once the voice has ended or was stopped.
  PlayResult Play(std::string_view name, float volume = 1.0f, float pitch = 1.0f, bool loop = false,
                  FinishedCallback onFinished = {});
  void Stop(VoiceHandle voice);
  void StopAll();
  bool IsPlaying(VoiceHandle voice) const;
  // The level the mixer applies to a sounding voice: volume x SFX x Master.
  float VoiceLevel(VoiceHandle voice) const;
  size_t ActiveVoices() const { return voices_.size(); }
  int ChannelCount() const { return static_cast<int>(channelCount_); }

  // Delivers the finish notices queued since the last call. Main thread only.
  void Update();

  // Without a device a play is silent and its finish notice normally comes
  // at the next Update. With a clock (seconds), a silent play instead lasts
  // its clip's length divided by its pitch on that clock, and a looped one
  // until it is stopped, so runs without sound keep the timing of real plays.
  // Affects plays made while no device is open; null restores the default.
  using Clock = std::function<double()>;
  void SetSilentClock(Clock clock);

  // The stored volume of an output (0..1); 0.5 with a warning when none is stored.
  float OutputVolume(AudioOutput output) const;
  // Stores the volume and applies it to everything sounding at once.
  void SetOutputVolume(AudioOutput output, float volume);
  void SetSettingsStore(AudioSettingsStore* store);

  // What a play of the clip would sound like, without a device: the clip
  // resampled for `pitch` in the mix format. `clipIndex` < 0 picks at random.
  std::optional<PcmBuffer> Render(std::string_view name, float pitch = 1.0f, int clipIndex = -1);

 private:
  friend class MusicPlayer;
  struct Chunk;
  struct Voice {
    int channel = -1;
    float volume = 1.0f;
    std::shared_ptr<Chunk> chunk;
    FinishedCallback onFinished;
    bool timed = false;   // silent, ends when the silent clock reaches endsAt
    double endsAt = 0.0;
  };

  float Level(AudioOutput output) const { return levels_[static_cast<int>(output)]; }
  void LoadLevels();
  int PickClip(std::string_view name);
  std::shared_ptr<Chunk> GetChunk(std::string_view name, size_t index, int pitchStep);
  int ClaimChannel(uint32_t voiceId);
  void ApplyVoiceVolume(const Voice& voice) const;
  void EndSilentNow(Voice& voice, uint32_t id);

  Config config_;
  MemoryAudioSettingsStore ownStore_;
  AudioSettingsStore* store_;
  AudioLibrary library_;
  MusicPlayer music_;
  std::mt19937 rng_;
  float levels_[3] = {0.5f, 0.5f, 0.5f};
  bool open_ = false;
  bool subsystem_ = false;
  size_t channelCount_ = 0;
  uint32_t nextVoice_ = 1;
  std::map<uint32_t, Voice> voices_;
  std::vector<uint32_t> silentFinished_;
  Clock silentClock_;
  std::set<std::string, std::less<>> warnedNames_;
  // Chunk cache, most recently used first.
  std::list<std::pair<uint64_t, std::shared_ptr<Chunk>>> chunks_;
};

}  // namespace engine
