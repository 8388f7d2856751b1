/*
 * Holds named sets of clips, some backed by files and some by memory, and hands out their samples
 * in the mix format. Adding a clip gives it the next id, and lookups by name and index go through
 * Find. ClipPcm and CheckAll share two marks on the clip, its samples and its failed flag, so a
 * file found unreadable is not tried again.
 */
#include "engine/audio/audio_library.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

size_t AudioLibrary::LoadFolder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    LogWarning("Audio: no sound folder \"" + root.string() + "\"");
    return 0;
  }
  std::vector<fs::path> dirs;
  // Goes one level deep: files lying directly in the root are passed over.
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory(ec)) dirs.push_back(entry.path());
  }
  // Directory iteration has no fixed order. Sorting folders and files gives clips the same ids and
  // indexes on each run over the same files.
  std::sort(dirs.begin(), dirs.end());
  size_t added = 0;
  for (const auto& dir : dirs) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (entry.is_regular_file(ec) && (ext == ".wav" || ext == ".ogg")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      AddClipFile(dir.filename().string(), file);
      ++added;
    }
  }
  return added;
}

// Does not touch the file; a bad path shows up at the first ClipPcm or CheckAll. Adding under an
// existing name extends that set.
void AudioLibrary::AddClipFile(const std::string& name, const std::filesystem::path& path) {
  Clip clip;
  clip.id = nextId_++;
  clip.path = path;
  sets_[name].push_back(std::move(clip));
}

void AudioLibrary::AddClip(const std::string& name, const PcmBuffer& pcm) {
  Clip clip;
  clip.id = nextId_++;
  // The path stays empty, which is how CheckAll knows there is no file to read.
  clip.pcm = std::make_shared<const PcmBuffer>(ToMixFormat(pcm));
  sets_[name].push_back(std::move(clip));
}

size_t AudioLibrary::ClipCount(std::string_view name) const {
  auto it = sets_.find(name);
  return it == sets_.end() ? 0 : it->second.size();
}

std::vector<std::string> AudioLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, clips] : sets_) names.push_back(name);
  return names;
}

// The pointer leads into the set's vector, so it must not be kept across adding a clip.
const AudioLibrary::Clip* AudioLibrary::Find(std::string_view name, size_t index) const {
  auto it = sets_.find(name);
  if (it == sets_.end() || index >= it->second.size()) return nullptr;
  return &it->second[index];
}

uint32_t AudioLibrary::ClipId(std::string_view name, size_t index) const {
  const Clip* clip = Find(name, index);
  // Ids start at 1, which leaves 0 free to mean no such clip.
  return clip ? clip->id : 0;
}

std::filesystem::path AudioLibrary::ClipPath(std::string_view name, size_t index) const {
  const Clip* clip = Find(name, index);
  return clip ? clip->path : std::filesystem::path();
}

std::shared_ptr<const PcmBuffer> AudioLibrary::ClipPcm(std::string_view name, size_t index) const {
  const Clip* clip = Find(name, index);
  if (!clip) return nullptr;
  // Neither mark set means the file has not been tried. The marks change inside a const method and
  // without a lock, so calls belong on one thread.
  if (!clip->pcm && !clip->failed) {
    auto pcm = LoadSoundFile(clip->path, kAudioSampleRate, kAudioChannels);
    if (pcm) {
      clip->pcm = std::make_shared<const PcmBuffer>(std::move(*pcm));
    } else {
      clip->failed = true;  // the warning was logged once by the loader
    }
  }
  return clip->pcm;
}

size_t AudioLibrary::CheckAll() const {
  size_t failed = 0;
  for (const auto& [name, clips] : sets_)
    for (const Clip& clip : clips) {
      if (clip.path.empty() || clip.pcm) continue;
      if (!clip.failed && !CheckSoundFile(clip.path)) clip.failed = true;
      // Counts failures from earlier calls too, so the total does not depend on which clips were
      // already tried.
      if (clip.failed) ++failed;
    }
  return failed;
}

PcmBuffer ToMixFormat(const PcmBuffer& pcm) { return ConvertPcm(pcm, kAudioSampleRate, kAudioChannels); }

}  // namespace engine
