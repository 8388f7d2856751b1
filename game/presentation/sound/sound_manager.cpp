/*
 * Routes the game's sound requests to the engine's audio system through two sets of settings, one
 * for music and one shared by effects and voices. Init has to run first: until then the play
 * methods log a warning and do nothing. Voices are also counted in nV, which rises when a play
 * starts and falls through the callback at its end. The volume methods keep no copy and read and
 * write the audio system's outputs directly.
 */
#include "game/presentation/sound/sound_manager.h"

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

using engine::AudioOutput;

void SoundManager::Awake() { Ins = this; }

void SoundManager::OnDestroy() {
  // A later instance may have taken over Ins in its Awake; it must not be cleared by the older one
  // going away.
  if (Ins == this) Ins = nullptr;
}

void SoundManager::Visit(engine::FieldVisitor& v) {
  v.Field("musics", musics);
  v.Field("nV", nV);
}

engine::AudioSystem& SoundManager::audio() const { return world().Service<engine::AudioService>().system(); }

// Calling this again replaces both players, so the clip, volume and any drawn pitch return to
// their starting values.
void SoundManager::Init() {
  music.emplace();
  music->clip = "bgm1";
  music->output = AudioOutput::Music;
  sound.emplace();
  sound->clip = "coin3";
  sound->output = AudioOutput::SFX;
  // The outputs take the stored levels.
  SetBGMVolume(BGMVolume());
  SetSFXVolume(SFXVolume());
}

// Needs the effect player to exist; callers test `sound` first.
float SoundManager::DrawPitch() {
  sound->pitch = world().random().Range(kMinPitch, kMaxPitch);
  return sound->pitch;
}

void SoundManager::PlaySFX(const std::string& sfxName, bool randomPitch, float vol) {
  if (!sound) {
    engine::LogWarning("SoundManager: \"" + sfxName + "\" played before Init");
    return;
  }
  if (randomPitch) DrawPitch();
  sound->clip = sfxName;
  sound->volume = vol;
  // Each play gets a voice of its own, so effects overlap rather than cut each other.
  audio().Play(sound->clip, sound->volume, sound->pitch);
}

void SoundManager::PlayVoice(bool male) {
  if (!sound) {
    engine::LogWarning("SoundManager: a voice played before Init");
    return;
  }
  // Tested before the pitch is drawn, so a refused voice leaves the shared settings untouched.
  if (nV >= kMaxVoices) return;
  DrawPitch();
  sound->clip = male ? "male" : "female";
  sound->volume = kVoiceVolume;
  // The voice can end after this component is gone, so the callback holds a Ref and checks it
  // instead of using a bare pointer.
  engine::Ref<SoundManager> self(this);
  auto played = audio().Play(sound->clip, sound->volume, sound->pitch, false, [self](engine::VoiceHandle) {
    if (SoundManager* s = self.get()) s->PlayVoiceCompleted();
  });
  // Only a play that will report its end may count: a voice that never
  // started would otherwise hold a place for good.
  if (played) ++nV;
}

void SoundManager::PlayVoiceCompleted() {
  // Stops at zero, since the method is public and a surplus call would otherwise raise the voice
  // limit.
  if (nV > 0) --nV;
}

void SoundManager::PlayBGMByIndex(int ind) {
  // The negative test comes first: cast to size_t, -1 would become a huge index.
  if (ind < 0 || static_cast<size_t>(ind) >= musics.size()) {
    engine::LogWarning("SoundManager: no music at index " + std::to_string(ind) + " (" +
                       std::to_string(musics.size()) + " listed)");
    return;
  }
  ChangeBGM(musics[static_cast<size_t>(ind)], 1.0f);
}

void SoundManager::ChangeBGM(const std::string& bgmName, float vol) {
  if (!music) {
    engine::LogWarning("SoundManager: music \"" + bgmName + "\" played before Init");
    return;
  }
  // The name stays in the settings, which is how a later PlayBGM knows what to replay.
  music->clip = bgmName;
  PlayMusic(vol);
}

void SoundManager::PlayBGM(const std::string&, float vol) {
  if (!music) {
    engine::LogWarning("SoundManager: music played before Init");
    return;
  }
  PlayMusic(vol);
}

void SoundManager::PlayMusic(float vol) {
  music->loop = true;
  music->volume = vol;
  // The player stops whatever sounds at once, then fades the new track in.
  audio().Music().Play(music->clip, music->loop, music->volume, kMusicFadeSeconds);
}

float SoundManager::MasterVolume() const { return audio().OutputVolume(AudioOutput::Master); }
void SoundManager::SetMasterVolume(float value) { audio().SetOutputVolume(AudioOutput::Master, value); }
float SoundManager::BGMVolume() const { return audio().OutputVolume(AudioOutput::Music); }
void SoundManager::SetBGMVolume(float value) { audio().SetOutputVolume(AudioOutput::Music, value); }
float SoundManager::SFXVolume() const { return audio().OutputVolume(AudioOutput::SFX); }
void SoundManager::SetSFXVolume(float value) { audio().SetOutputVolume(AudioOutput::SFX, value); }
