#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace engine {
class AudioService;
}

// The shared effect player. Its settings stay as the last play left them
// until they are set again: in particular a drawn random pitch carries over
// to every later effect until the next draw.
struct SoundPlayer {
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool randomClip = true;  // each play picks one clip of the name's set
  engine::AudioOutput output = engine::AudioOutput::SFX;
};

// The settings the one music player plays with.
struct MusicPlayerSettings {
  std::string clip;
  bool loop = false;
  float volume = 1.0f;
  engine::AudioOutput output = engine::AudioOutput::Music;
};

// The game's one way to the audio: background music, every effect by name,
// customers' voices (at most five at once) and the three output volumes.
class SoundManager : public engine::Component {
 public:
  static inline SoundManager* Ins = nullptr;
  static constexpr int kMaxVoices = 5;
  static constexpr float kMinPitch = 0.85f;
  static constexpr float kMaxPitch = 1.15f;
  static constexpr float kVoiceVolume = 0.8f;
  static constexpr float kMusicFadeSeconds = 2.0f;

  // Music names; entry 0 is the track of the start-up.
  std::vector<std::string> musics;
  // Made by Init.
  std::optional<MusicPlayerSettings> music;
  std::optional<SoundPlayer> sound;
  // Customer voices sounding now.
  int nV = 0;

  void Awake() override;
  void OnDestroy() override;
  void Visit(engine::FieldVisitor& v) override;

  // Makes the players and re-applies the stored music and effect volumes.
  void Init();
  void PlaySFX(const std::string& sfxName, bool randomPitch = false, float vol = 1.0f);
  void PlayVoice(bool male);
  void PlayVoiceCompleted();
  void PlayBGMByIndex(int ind);
  void ChangeBGM(const std::string& bgmName, float vol);
  // Replays the current track with ChangeBGM's settings; the name is not read.
  void PlayBGM(const std::string& bgmName, float vol);

  float MasterVolume() const;
  void SetMasterVolume(float value);
  float BGMVolume() const;
  void SetBGMVolume(float value);
  float SFXVolume() const;
  void SetSFXVolume(float value);

 private:
  engine::AudioSystem& audio() const;
  float DrawPitch();
  void PlayMusic(float vol);
};
