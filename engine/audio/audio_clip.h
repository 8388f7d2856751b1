#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved float samples in -1..1.
struct PcmBuffer {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
  // Root mean square over all samples; 0 for an empty buffer.
  double Rms() const;
  float Peak() const;
};

// Reads a WAV file (any format SDL understands) and converts it to float at
// the given rate and channel count. Logs and returns nothing when the file
// cannot be read.
// Checks that a sound file can be read (a WAV is read whole, an Ogg Vorbis
// stream by its headers) without converting anything; false, with a warning
// naming the file, when it cannot.
bool CheckSoundFile(const std::filesystem::path& path);
std::optional<PcmBuffer> LoadWavFile(const std::filesystem::path& path, int sampleRate, int channels);

// Where a looping music file loops, in sample frames of the file: the
// LOOPSTART and LOOPLENGTH comments the mixer honours. length 0: the whole file.
struct LoopPoints {
  int64_t start = 0, length = 0;
};

// Reads an Ogg Vorbis file and converts it like LoadWavFile; `loop` (if given)
// receives the file's loop points.
std::optional<PcmBuffer> LoadOggFile(const std::filesystem::path& path, int sampleRate, int channels,
                                     LoopPoints* loop = nullptr);

// LoadWavFile or LoadOggFile by the file's extension.
std::optional<PcmBuffer> LoadSoundFile(const std::filesystem::path& path, int sampleRate, int channels);

// Converts channel count (mono spreads, more channels fold down) and rate.
PcmBuffer ConvertPcm(const PcmBuffer& in, int sampleRate, int channels);

// Writes 16-bit PCM. Returns false (and logs) when the file cannot be written.
bool SaveWavFile(const std::filesystem::path& path, const PcmBuffer& pcm);

// Plays the buffer `pitch` times faster: the result is 1/pitch as long and
// sounds correspondingly higher. Linear interpolation between frames.
PcmBuffer ResampleForPitch(const PcmBuffer& in, float pitch);

}  // namespace engine
