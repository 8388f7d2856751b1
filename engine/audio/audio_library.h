#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// The format every clip is decoded to and the mixer runs at.
inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioChannels = 2;

// Clip sets by name: one name stands for one or more clips, and a play picks
// one of them. Clips from files are decoded on first use and kept.
class AudioLibrary {
 public:
  // Each sub-folder of `root` becomes a clip set named after the folder, with
  // one clip per .wav or .ogg file in it (in file-name order). Returns the number of
  // clips added; a missing folder adds none and logs a warning.
  size_t LoadFolder(const std::filesystem::path& root);
  void AddClipFile(const std::string& name, const std::filesystem::path& path);
  // A clip held in memory (tests, generated sounds). Converted to the mix format.
  void AddClip(const std::string& name, const PcmBuffer& pcm);

  size_t ClipCount(std::string_view name) const;
  std::vector<std::string> Names() const;

  // A stable number for the clip, unique within this library.
  uint32_t ClipId(std::string_view name, size_t index) const;
  // The file behind a clip; empty for clips added in memory or out of range.
  std::filesystem::path ClipPath(std::string_view name, size_t index) const;
  // The clip's samples in the mix format; null when out of range or unreadable.
  std::shared_ptr<const PcmBuffer> ClipPcm(std::string_view name, size_t index) const;
  // Reads every clip file now, as a device would load it (each unreadable
  // one is warned about by name, once, and then plays as nothing); the
  // samples are still converted on first use. Returns how many failed.
  size_t CheckAll() const;

 private:
  struct Clip {
    uint32_t id = 0;
    std::filesystem::path path;
    mutable std::shared_ptr<const PcmBuffer> pcm;
    mutable bool failed = false;
  };
  const Clip* Find(std::string_view name, size_t index) const;

  std::map<std::string, std::vector<Clip>, std::less<>> sets_;
  uint32_t nextId_ = 1;
};

// Converts any buffer to the mix format (rate and channel count).
PcmBuffer ToMixFormat(const PcmBuffer& pcm);

}  // namespace engine
