#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

// Pitches are rounded to 1/400 (about 4 cents at pitch 1) so that random
// pitches share resampled chunks.
constexpr int kPitchSteps = 400;
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

// Pitch 1.234 becomes step 494, played as 1.235. The clamp keeps steps within 100 to 1600, so
// dividing by one can't hit zero.
int PitchStep(float pitch) {
  if (!std::isfinite(pitch)) pitch = 1.0f;
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  return static_cast<int>(std::lround(pitch * kPitchSteps));
}

// NaN has to be caught before the clamp, which would let it through to lround.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

int ToMixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

// State shared with the mixer's thread. SDL_mixer is process-wide, so is this.
// Never call into SDL_mixer while holding the mutex: the mixer calls back
// into ChannelFinished with its own lock held.
struct MixerShared {
  // Guards the three fields below.
  std::mutex mutex;
  const AudioSystem* owner = nullptr;
  std::vector<uint32_t> channelVoice;  // voice id sounding on each channel, 0 when free
  std::vector<uint32_t> finished;      // voices that ended, oldest first
};

MixerShared& Shared() {
  static MixerShared shared;
  return shared;
}

// Runs on the mixer's thread (or inside a halt on the main thread).
void ChannelFinished(int channel) {
  MixerShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (channel < 0 || static_cast<size_t>(channel) >= s.channelVoice.size()) return;
  uint32_t id = s.channelVoice[static_cast<size_t>(channel)];
  // A zero entry was given back already, so one play can't be queued as finished twice.
  if (id == 0) return;
  s.channelVoice[static_cast<size_t>(channel)] = 0;
  s.finished.push_back(id);
}

}  // namespace

// The mixer's chunk points into the sample vector beside it, so the vector must keep its size once
// the pointer is set, and the whole must outlive the sound.
struct AudioSystem::Chunk {
  std::vector<int16_t> pcm;
  Mix_Chunk chunk{};
};

const char* AudioOutputName(AudioOutput output) {
  switch (output) {
    case AudioOutput::Master: return "Master";
    case AudioOutput::SFX: return "SFX";
    case AudioOutput::Music: return "Music";
  }
  return "Master";
}

AudioSystem::AudioSystem(AudioSettingsStore* store) : AudioSystem(store, Config{}) {}

AudioSystem::AudioSystem(AudioSettingsStore* store, Config config)
    : config_(config), store_(store ? store : &ownStore_), music_(*this), rng_(config.seed) {
  config_.initialChannels = std::max(1, config_.initialChannels);
  // Compared with the corrected initial count: initial 16 with maximum 8 gives a maximum of 16.
  config_.maxChannels = std::max(config_.initialChannels, config_.maxChannels);
  config_.chunkCacheLimit = std::max<size_t>(1, config_.chunkCacheLimit);
  LoadLevels();
}

AudioSystem::~AudioSystem() { Shutdown(); }

bool AudioSystem::Init() {
  if (open_) return true;
  MixerShared& s = Shared();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The mixer has one set of channels and one finish callback per process, so a second system
    // may not share them.
    if (s.owner && s.owner != this) {
      LogWarning("Audio: the device is held by another audio system; running silently");
      return false;
    }
    s.owner = this;
  }
  // Undoes what Init has done so far and gives up ownership, so that a later Init, here or in
  // another system, can try again. The error text is read before SDL is shut down.
  auto fail = [&](const std::string& what) {
    LogWarning("Audio: " + what + " (" + SDL_GetError() + "); running silently");
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.owner = nullptr;
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("cannot start audio");
  subsystem_ = true;
  // allowed_changes = 0: SDL converts to whatever the hardware wants, so our
  // chunks can always be built in this one format.
  if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, 1024, nullptr, 0) != 0) {
    return fail("cannot open the audio device");
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The table must have its size before the callback is installed, since ChannelFinished ignores
    // channels outside it.
    s.channelVoice.assign(static_cast<size_t>(config_.initialChannels), 0);
    s.finished.clear();
  }
  Mix_ChannelFinished(&ChannelFinished);
  channelCount_ = static_cast<size_t>(Mix_AllocateChannels(config_.initialChannels));
  // Set before Apply, which does nothing while the device counts as closed.
  open_ = true;
  music_.Apply();
  return true;
}

void AudioSystem::Shutdown() {
  // Must come while open_ is still true, because Release calls the mixer only then.
  music_.Release();
  if (open_) {
    // Stops the mixer reading sample memory before the voices and chunks that own it are cleared
    // below.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
  }
  // Notices still pending are dropped with their voices: nothing is left to hear.
  voices_.clear();
  silentFinished_.clear();
  chunks_.clear();
  MixerShared& s = Shared();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // A system that never got the device must leave the owner's table alone.
    if (s.owner == this) {
      s.owner = nullptr;
      s.channelVoice.clear();
      s.finished.clear();
    }
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  open_ = false;
  channelCount_ = 0;
}

void AudioSystem::LoadLevels() {
  for (AudioOutput o : {AudioOutput::Master, AudioOutput::SFX, AudioOutput::Music}) {
    levels_[static_cast<int>(o)] = Clamp01(store_->GetFloat(AudioOutputName(o), 0.5f));
  }
}

// The store is borrowed and must outlive its use here; null falls back to the built-in one.
// Sounding voices and music move to the new levels at once.
void AudioSystem::SetSettingsStore(AudioSettingsStore* store) {
  store_ = store ? store : &ownStore_;
  LoadLevels();
  for (const auto& [id, voice] : voices_) ApplyVoiceVolume(voice);
  music_.Apply();
}

float AudioSystem::OutputVolume(AudioOutput output) const {
  const char* name = AudioOutputName(output);
  if (!store_->HasKey(name)) {
    LogWarning(std::string("Audio: no stored volume for output \"") + name + "\"; using 0.5");
    return 0.5f;
  }
  // Asks the store itself, while mixing uses the copy in levels_.
  return store_->GetFloat(name, 0.5f);
}

void AudioSystem::SetOutputVolume(AudioOutput output, float volume) {
  volume = Clamp01(volume);
  store_->SetFloat(AudioOutputName(output), volume);
  levels_[static_cast<int>(output)] = volume;
  for (const auto& [id, voice] : voices_) ApplyVoiceVolume(voice);
  music_.Apply();
}

void AudioSystem::ApplyVoiceVolume(const Voice& voice) const {
  if (!open_ || voice.channel < 0) return;
  // Clamping happens on the product, so a voice volume above 1 can make up for low outputs: 1.5 *
  // 0.5 * 1.0 is 0.75, or 96 of the mixer's 128.
  Mix_Volume(voice.channel, ToMixVolume(voice.volume * Level(AudioOutput::SFX) * Level(AudioOutput::Master)));
}

int AudioSystem::PickClip(std::string_view name) {
  const size_t count = library_.ClipCount(name);
  if (count == 0) {
    // Once per name: a missing set is a data slip, not something to repeat every frame.
    if (warnedNames_.insert(std::string(name)).second) {
      LogWarning("Audio: no clips named \"" + std::string(name) + "\"");
    }
    return -1;
  }
  // A single clip draws no random number, so it leaves the sequence for other names unchanged.
  if (count == 1) return 0;
  std::uniform_int_distribution<size_t> pick(0, count - 1);
  return static_cast<int>(pick(rng_));
}

std::shared_ptr<AudioSystem::Chunk> AudioSystem::GetChunk(std::string_view name, size_t index, int pitchStep) {
  // The clip id fills the upper 32 bits and the pitch step the lower, so one clip at two pitches
  // has two entries.
  const uint64_t key = (static_cast<uint64_t>(library_.ClipId(name, index)) << 32) | static_cast<uint32_t>(pitchStep);
  for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
    if (it->first == key) {
      // Moves the hit to the front without copying, which keeps the list in order of last use and
      // lets eviction take from the back.
      chunks_.splice(chunks_.begin(), chunks_, it);
      return chunks_.front().second;
    }
  }
  auto pcm = library_.ClipPcm(name, index);
  if (!pcm || pcm->Frames() == 0) return nullptr;
  auto chunk = std::make_shared<Chunk>();
  const PcmBuffer resampled =
      pitchStep == kPitchSteps ? PcmBuffer{} : ResampleForPitch(*pcm, static_cast<float>(pitchStep) / kPitchSteps);
  // At pitch 1 the library's samples are read in place, with no copy and no resampling.
  const PcmBuffer& src = pitchStep == kPitchSteps ? *pcm : resampled;
  chunk->pcm.resize(src.samples.size());
  for (size_t i = 0; i < src.samples.size(); ++i) {
    chunk->pcm[i] = static_cast<int16_t>(std::lround(std::clamp(src.samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  chunk->chunk.allocated = 0;  // we own the samples, the mixer only reads them
  chunk->chunk.abuf = reinterpret_cast<Uint8*>(chunk->pcm.data());
  chunk->chunk.alen = static_cast<Uint32>(chunk->pcm.size() * sizeof(int16_t));
  chunk->chunk.volume = MIX_MAX_VOLUME;
  chunks_.emplace_front(key, chunk);
  // Evicted chunks that are still sounding stay alive through their voices.
  while (chunks_.size() > config_.chunkCacheLimit) chunks_.pop_back();
  return chunk;
}

int AudioSystem::ClaimChannel(uint32_t voiceId) {
  MixerShared& s = Shared();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      for (size_t i = 0; i < s.channelVoice.size(); ++i) {
        if (s.channelVoice[i] == 0) {
          // The id goes in before the sound starts, so even a very short clip finds its entry when
          // it ends.
          s.channelVoice[i] = voiceId;
          return static_cast<int>(i);
        }
      }
    }
    const size_t maxChannels = static_cast<size_t>(config_.maxChannels);
    if (channelCount_ >= maxChannels) return -1;
    // Doubles up to the limit: 16 channels with a maximum of 24 grow to 24. The + 1 lets growth
    // start from zero.
    const size_t grown = std::min(maxChannels, std::max<size_t>(channelCount_ * 2, channelCount_ + 1));
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      // The table grows before the mixer does, and the lock is dropped before the mixer is called.
      // The loop then searches again and finds a new free entry.
      s.channelVoice.resize(grown, 0);
    }
    channelCount_ = static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(grown)));
  }
}

PlayResult AudioSystem::Play(std::string_view name, float volume, float pitch, bool loop, FinishedCallback onFinished) {
  PlayResult result;
  const int index = PickClip(name);
  if (index < 0) return result;
  const int step = PitchStep(pitch);
  Voice voice;
  voice.volume = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f;
  voice.onFinished = std::move(onFinished);

  if (!open_) {
    auto pcm = library_.ClipPcm(name, static_cast<size_t>(index));
    if (!pcm || pcm->Frames() == 0) return result;
    const uint32_t id = nextVoice_++;
    if (silentClock_) {
      voice.timed = true;
      // A looping voice never reaches its end and lasts until it is stopped or the clock is
      // removed. Otherwise the rounded pitch sets the length: a 2 second clip at step 800 ends 2 *
      // 400 / 800 = 1 second from now.
      voice.endsAt = loop ? std::numeric_limits<double>::infinity()
                          : silentClock_() + pcm->Seconds() * kPitchSteps / step;
    } else {
      // With no clock there is nothing to time against, so the voice ends at the next Update,
      // looping or not.
      silentFinished_.push_back(id);
    }
    voices_.emplace(id, std::move(voice));
    result.voice = VoiceHandle{id};
    result.status = PlayStatus::Silent;
    return result;
  }

  voice.chunk = GetChunk(name, static_cast<size_t>(index), step);
  if (!voice.chunk) return result;
  const uint32_t id = nextVoice_++;
  voice.channel = ClaimChannel(id);
  if (voice.channel < 0) {
    LogWarning("Audio: all " + std::to_string(channelCount_) + " channels are busy; \"" + std::string(name) +
               "\" not played");
    result.status = PlayStatus::NoChannel;
    return result;
  }
  // A channel keeps the volume of its previous sound, so the new one is set before playback
  // starts.
  ApplyVoiceVolume(voice);
  if (Mix_PlayChannel(voice.channel, &voice.chunk->chunk, loop ? -1 : 0) < 0) {
    LogWarning("Audio: cannot play \"" + std::string(name) + "\": " + Mix_GetError());
    MixerShared& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Nothing started, so no callback will free the claimed channel; without this it would stay
    // busy.
    s.channelVoice[static_cast<size_t>(voice.channel)] = 0;
    result.status = PlayStatus::NoChannel;
    return result;
  }
  // The mixer may queue the end before this line runs. That does no harm while Play and Update
  // share a thread, as the id is looked up later.
  voices_.emplace(id, std::move(voice));
  result.voice = VoiceHandle{id};
  result.status = PlayStatus::Playing;
  return result;
}

void AudioSystem::EndSilentNow(Voice& voice, uint32_t id) {
  // Reported at the next Update, like an untimed silent play.
  voice.timed = false;
  silentFinished_.push_back(id);
}

void AudioSystem::SetSilentClock(Clock clock) {
  silentClock_ = std::move(clock);
  if (silentClock_) return;
  // Without a clock, timed voices could never reach their end, so they finish now, looping ones
  // included.
  for (auto& [id, voice] : voices_)
    if (voice.timed) EndSilentNow(voice, id);
}

void AudioSystem::Stop(VoiceHandle voice) {
  auto it = voices_.find(voice.id);
  if (it != voices_.end() && it->second.timed) {
    EndSilentNow(it->second, voice.id);
    return;
  }
  if (it == voices_.end() || it->second.channel < 0 || !open_) return;
  int channel = it->second.channel;
  bool stillOurs = false;
  {
    MixerShared& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The sound may have ended and its channel gone to a newer voice, which must not be cut off.
    stillOurs = static_cast<size_t>(channel) < s.channelVoice.size() &&
                s.channelVoice[static_cast<size_t>(channel)] == voice.id;
  }
  // The halt reports the end through ChannelFinished like a natural end.
  if (stillOurs) Mix_HaltChannel(channel);
}

void AudioSystem::StopAll() {
  // Untimed silent voices are in the finished queue already and need nothing here. Music is not a
  // channel and plays on.
  for (auto& [id, voice] : voices_)
    if (voice.timed) EndSilentNow(voice, id);
  if (open_) Mix_HaltChannel(-1);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
  auto it = voices_.find(voice.id);
  if (it == voices_.end()) return false;
  // Turns false when the end time is reached, even if Update has not yet reported it.
  if (it->second.timed) return silentClock_ && silentClock_() < it->second.endsAt;
  if (it->second.channel < 0) return false;
  MixerShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  const size_t channel = static_cast<size_t>(it->second.channel);
  return channel < s.channelVoice.size() && s.channelVoice[channel] == voice.id;
}

float AudioSystem::VoiceLevel(VoiceHandle voice) const {
  auto it = voices_.find(voice.id);
  if (!open_ || it == voices_.end() || it->second.channel < 0) return 0.0f;
  // Passing -1 asks for the volume without changing it; 64 of 128 reads as 0.5.
  return static_cast<float>(Mix_Volume(it->second.channel, -1)) / MIX_MAX_VOLUME;
}

void AudioSystem::Update() {
  std::vector<uint32_t> done;
  {
    MixerShared& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Swapping empties the queue in one short lock, so callbacks run without it and may call Play
    // or Stop.
    if (s.owner == this) done.swap(s.finished);
  }
  done.insert(done.end(), silentFinished_.begin(), silentFinished_.end());
  silentFinished_.clear();
  if (silentClock_) {
    const double now = silentClock_();
    std::vector<std::pair<double, uint32_t>> ended;
    for (const auto& [id, voice] : voices_)
      if (voice.timed && voice.endsAt <= now) ended.emplace_back(voice.endsAt, id);
    // In the order they ended, as a device would report them.
    std::sort(ended.begin(), ended.end());
    for (const auto& e : ended) done.push_back(e.second);
  }
  // The list is local: voices that end during a callback wait for the next Update. An id may be
  // missing if an earlier callback shut the system down.
  for (uint32_t id : done) {
    auto it = voices_.find(id);
    if (it == voices_.end()) continue;
    FinishedCallback callback = std::move(it->second.onFinished);
    voices_.erase(it);
    // A callback may play again; the voice is already gone, so it can't fire twice.
    if (callback) callback(VoiceHandle{id});
  }
}

// Gives the samples a play would use, with the same pitch rounding, and needs no device. A
// negative index picks a clip as Play does; one out of range returns nothing.
std::optional<PcmBuffer> AudioSystem::Render(std::string_view name, float pitch, int clipIndex) {
  const int index = clipIndex < 0 ? PickClip(name) : clipIndex;
  if (index < 0) return std::nullopt;
  auto pcm = library_.ClipPcm(name, static_cast<size_t>(index));
  if (!pcm) return std::nullopt;
  const int step = PitchStep(pitch);
  if (step == kPitchSteps) return *pcm;
  return ResampleForPitch(*pcm, static_cast<float>(step) / kPitchSteps);
}

// ---- MusicPlayer ----

bool MusicPlayer::Play(std::string_view name, bool loop, float volume, float fadeInSeconds) {
  // The old music stops first, even if the new one then can't be started.
  Release();
  const int index = system_.PickClip(name);
  if (index < 0) return false;
  const std::filesystem::path path = system_.library_.ClipPath(name, static_cast<size_t>(index));
  // Music is streamed from disk, so a clip that exists just in memory can't be used.
  if (path.empty()) {
    LogWarning("Audio: music \"" + std::string(name) + "\" has no file");
    return false;
  }
  current_ = std::string(name);
  volume_ = Clamp01(volume);
  if (!system_.open_) {
    // Without a device nothing tracks the length, so music counts as playing until it is stopped,
    // faded out or released.
    playing_ = true;
    return true;
  }
  Mix_Music* music = Mix_LoadMUS(path.string().c_str());
  if (!music) {
    LogWarning("Audio: cannot load music \"" + path.string() + "\": " + Mix_GetError());
    return false;
  }
  music_ = music;
  Apply();
  // Music counts plays where channels count repeats: once is 1 here but 0 in AudioSystem::Play.
  const int loops = loop ? -1 : 1;
  // 0.25 seconds become 250 ms; zero, negative or NaN starts at full volume.
  const int fadeMs = std::isfinite(fadeInSeconds) ? static_cast<int>(std::lround(fadeInSeconds * 1000.0f)) : 0;
  const int rc = fadeMs > 0 ? Mix_FadeInMusic(music, loops, fadeMs) : Mix_PlayMusic(music, loops);
  if (rc != 0) {
    LogWarning("Audio: cannot play music \"" + std::string(name) + "\": " + Mix_GetError());
    Release();
    return false;
  }
  playing_ = true;
  return true;
}

void MusicPlayer::FadeOut(float seconds) {
  const int ms = std::isfinite(seconds) ? static_cast<int>(std::lround(seconds * 1000.0f)) : 0;
  if (system_.open_ && music_) {
    // Mix_FadeOutMusic returns 0 when it could not start a fade, and the music is then halted at
    // once.
    if (ms <= 0 || Mix_FadeOutMusic(ms) == 0) Mix_HaltMusic();
  }
  if (!system_.open_) playing_ = false;
}

void MusicPlayer::Stop() {
  // The music stays loaded until Release frees it.
  if (system_.open_ && music_) Mix_HaltMusic();
  playing_ = false;
}

void MusicPlayer::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  Apply();
}

bool MusicPlayer::IsPlaying() const {
  if (!system_.open_) return playing_;
  // playing_ stays true when a piece runs out by itself, so the mixer is asked as well.
  return music_ != nullptr && playing_ && Mix_PlayingMusic() != 0;
}

float MusicPlayer::Level() const {
  if (!system_.open_) return 0.0f;
  return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

void MusicPlayer::Apply() {
  if (!system_.open_) return;
  // Volume 0.8 with both outputs at 0.5 gives 0.2, which rounds to 26 of 128.
  Mix_VolumeMusic(ToMixVolume(volume_ * system_.Level(AudioOutput::Music) * system_.Level(AudioOutput::Master)));
}

void MusicPlayer::Release() {
  if (music_) {
    if (system_.open_) {
      Mix_HaltMusic();
      Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    }
    // Clearing the pointer lets Release run again without freeing twice, as when Shutdown follows
    // a failed play.
    music_ = nullptr;
  }
  playing_ = false;
}

}  // namespace engine
