/*
 * Reads WAV and Ogg Vorbis files into interleaved float buffers, changes their channel count and
 * rate, and writes buffers back as 16-bit WAV. Both loaders decode in the file's own layout first
 * and then hand the result to ConvertPcm, which maps channels before it passes the rate change to
 * ResampleForPitch. The functions share no state. A file that can't be read or written is logged
 * here and reported to the caller as false or an empty optional.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

double PcmBuffer::Rms() const {
  // Without this an empty buffer would divide 0 by 0 and return NaN.
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  // Squares are summed in double so that a long clip doesn't lose its quiet samples to rounding.
  // Samples 0.6 and 0.8 sum to 1.0, and the result is sqrt(1.0 / 2), about 0.707.
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Takes magnitudes, so -0.9 and 0.5 give 0.9. Nothing is clamped: a result above 1 means
// SaveWavFile would clip the buffer.
float PcmBuffer::Peak() const {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

PcmBuffer ConvertPcm(const PcmBuffer& in, int sampleRate, int channels) {
  PcmBuffer mapped;
  mapped.sampleRate = in.sampleRate;
  mapped.channels = channels;
  const size_t frames = in.Frames();
  if (in.channels == channels) {
    mapped.samples = in.samples;
  } else if (in.channels > 0 && channels > 0) {
    // Mono spreads to every channel; more channels fold down by averaging.
    mapped.samples.resize(frames * static_cast<size_t>(channels));
    const size_t inCh = static_cast<size_t>(in.channels), outCh = static_cast<size_t>(channels);
    for (size_t f = 0; f < frames; ++f) {
      if (outCh == 1) {
        float sum = 0.0f;
        for (size_t c = 0; c < inCh; ++c) sum += in.samples[f * inCh + c];
        // Dividing by the channel count keeps the mix in the input's range: 0.2 and 0.6 become
        // 0.4.
        mapped.samples[f] = sum / static_cast<float>(inCh);
      } else {
        // Output channel c takes input channel c modulo the input count, so stereo to four
        // channels gives 0, 1, 0, 1.
        for (size_t c = 0; c < outCh; ++c) mapped.samples[f * outCh + c] = in.samples[f * inCh + (inCh == 1 ? 0 : c % inCh)];
      }
    }
  }
  // A rate of zero or less has no usable ratio, so the samples are passed on unresampled and just
  // labelled with the requested rate.
  if (in.sampleRate == sampleRate || in.sampleRate <= 0 || sampleRate <= 0) {
    mapped.sampleRate = sampleRate;
    return mapped;
  }
  // Linear interpolation is plenty for short effects made at or near our rate.
  PcmBuffer out = ResampleForPitch(mapped, static_cast<float>(in.sampleRate) / static_cast<float>(sampleRate));
  // ResampleForPitch copies the input's rate into its result, so the new rate must be set
  // afterwards. Going from 22050 to 44100 uses pitch 0.5, which turns 100 frames into 200.
  out.sampleRate = sampleRate;
  return out;
}

namespace {
// Looks at the name alone, in any letter case. The cast to unsigned char is needed because tolower
// is undefined for negative char values.
bool HasOggExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ogg";
}
}  // namespace

bool CheckSoundFile(const std::filesystem::path& path) {
  if (HasOggExtension(path)) {
    // Opening reads and checks the stream's headers; no audio is decoded.
    OggVorbis_File vf;
    // A failed ov_fopen cleans up after itself; ov_clear is owed only once the open has succeeded.
    if (ov_fopen(path.string().c_str(), &vf) != 0) {
      LogWarning("Audio: cannot read \"" + path.string() + "\": not an Ogg Vorbis file");
      return false;
    }
    // ov_pcm_total returns a negative code on error, so the test for more than 0 turns down both
    // empty streams and failed queries.
    const bool ok = ov_info(&vf, -1) != nullptr && ov_pcm_total(&vf, -1) > 0;
    ov_clear(&vf);
    if (!ok) LogWarning("Audio: cannot read \"" + path.string() + "\": an empty or broken Ogg Vorbis stream");
    return ok;
  }
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &spec, &data, &length)) {
    LogWarning("Audio: cannot read \"" + path.string() + "\": " + SDL_GetError());
    return false;
  }
  SDL_FreeWAV(data);
  return true;
}

std::optional<PcmBuffer> LoadWavFile(const std::filesystem::path& path, int sampleRate, int channels) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &spec, &data, &length)) {
    LogWarning("Audio: cannot read \"" + path.string() + "\": " + SDL_GetError());
    return std::nullopt;
  }
  // Only the sample format is converted by SDL (exact); channels and rate are
  // ours, because SDL's stream resampler drops the tail of short buffers.
  SDL_AudioCVT cvt;
  // Channels and rate are the same on both sides, so SDL plans a change of sample format and
  // nothing else.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
    SDL_FreeWAV(data);
    LogWarning("Audio: cannot convert \"" + path.string() + "\": " + SDL_GetError());
    return std::nullopt;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size. 1000 bytes of
  // 16-bit audio grow to 2000 as float, which needs a len_mult of at least 2. The floor of 1 keeps
  // room for the plain copy.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::copy(data, data + length, work.begin());
  // Freed as soon as it is copied, so the later returns have nothing to release.
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    LogWarning("Audio: cannot convert \"" + path.string() + "\": " + SDL_GetError());
    return std::nullopt;
  }
  // len_cvt is filled in by SDL_ConvertAudio; a file that is already float skips that call and
  // keeps its loaded length.
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  PcmBuffer raw;
  raw.sampleRate = spec.freq;
  raw.channels = spec.channels;
  raw.samples.resize(static_cast<size_t>(bytes) / sizeof(float));
  std::memcpy(raw.samples.data(), work.data(), raw.samples.size() * sizeof(float));
  return ConvertPcm(raw, sampleRate, channels);
}

std::optional<PcmBuffer> LoadOggFile(const std::filesystem::path& path, int sampleRate, int channels,
                                     LoopPoints* loop) {
  OggVorbis_File vf;
  if (ov_fopen(path.string().c_str(), &vf) != 0) {
    LogWarning("Audio: cannot read \"" + path.string() + "\": not an Ogg Vorbis file");
    return std::nullopt;
  }
  const vorbis_info* vi = ov_info(&vf, -1);
  PcmBuffer raw;
  raw.sampleRate = vi ? static_cast<int>(vi->rate) : 0;
  raw.channels = vi ? vi->channels : 0;
  // Old values are cleared first, so a missing comment reads as 0, as does one without digits. The
  // points stay in the file's own frames even when the samples are resampled below.
  if (loop) {
    *loop = {};
    if (const vorbis_comment* vc = ov_comment(&vf, -1)) {
      if (const char* v = vorbis_comment_query(const_cast<vorbis_comment*>(vc), "LOOPSTART", 0))
        loop->start = std::strtoll(v, nullptr, 10);
      if (const char* v = vorbis_comment_query(const_cast<vorbis_comment*>(vc), "LOOPLENGTH", 0))
        loop->length = std::strtoll(v, nullptr, 10);
    }
  }
  bool ok = raw.sampleRate > 0 && raw.channels > 0;
  int section = 0;
  while (ok) {
    float** pcm = nullptr;
    // Returns up to 4096 frames, often fewer: 0 is the end of the stream and a negative value an
    // error, which here rejects the whole file. The sample pointers belong to the decoder, so they
    // are copied out before the next read.
    const long frames = ov_read_float(&vf, &pcm, 4096, &section);
    if (frames == 0) break;
    if (frames < 0) {
      ok = false;
      break;
    }
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < raw.channels; ++c) raw.samples.push_back(pcm[c][f]);
  }
  ov_clear(&vf);
  if (!ok) {
    LogWarning("Audio: cannot decode \"" + path.string() + "\"");
    return std::nullopt;
  }
  return ConvertPcm(raw, sampleRate, channels);
}

std::optional<PcmBuffer> LoadSoundFile(const std::filesystem::path& path, int sampleRate, int channels) {
  // Any other extension, or none, is tried as WAV.
  if (HasOggExtension(path)) return LoadOggFile(path, sampleRate, channels);
  return LoadWavFile(path, sampleRate, channels);
}

namespace {
// Shifting writes the low byte first whatever the host's byte order: 0x1234 in two bytes goes out
// as 0x34, 0x12.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

bool SaveWavFile(const std::filesystem::path& path, const PcmBuffer& pcm) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || pcm.channels <= 0 || pcm.sampleRate <= 0) {
    LogWarning("Audio: cannot write \"" + path.string() + "\"");
    return false;
  }
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. 100 stereo frames hold 400 data bytes, so 436 is written.
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // integer PCM
  PutLe(out, static_cast<uint32_t>(pcm.channels), 2);
  PutLe(out, static_cast<uint32_t>(pcm.sampleRate), 4);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutLe(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2), 4);
  PutLe(out, static_cast<uint32_t>(pcm.channels * 2), 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (float s : pcm.samples) {
    // Clamping comes before scaling, or a sample above 1 would wrap round to the opposite sign.
    // The ends map to 32767 and -32767.
    float c = std::clamp(s, -1.0f, 1.0f);
    PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f)))), 2);
  }
  // Pushes out buffered bytes so that a late failure, such as a full disk, shows in the stream
  // state before success is returned.
  out.flush();
  if (!out) {
    LogWarning("Audio: cannot write \"" + path.string() + "\"");
    return false;
  }
  return true;
}

PcmBuffer ResampleForPitch(const PcmBuffer& in, float pitch) {
  PcmBuffer out;
  out.sampleRate = in.sampleRate;
  out.channels = in.channels;
  const size_t inFrames = in.Frames();
  // Written as a negated test so that a NaN pitch is caught too.
  if (inFrames == 0 || !(pitch > 0.0f)) return out;
  // 100 frames at pitch 3 give 33. The minimum of 1 keeps a very short clip from vanishing at a
  // high pitch.
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(inFrames) / pitch)));
  const size_t ch = static_cast<size_t>(in.channels);
  out.samples.resize(outFrames * ch);
  for (size_t f = 0; f < outFrames; ++f) {
    // At pitch 1.5, output frame 1 reads position 1.5, halfway between input frames 1 and 2.
    const double pos = static_cast<double>(f) * pitch;
    size_t i0 = static_cast<size_t>(pos);
    if (i0 >= inFrames) i0 = inFrames - 1;
    // Past the last frame both neighbours are that frame, so its value is held instead of reading
    // beyond the buffer.
    const size_t i1 = std::min(i0 + 1, inFrames - 1);
    const float t = static_cast<float>(pos - static_cast<double>(i0));
    for (size_t c = 0; c < ch; ++c) {
      const float a = in.samples[i0 * ch + c];
      const float b = in.samples[i1 * ch + c];
      out.samples[f * ch + c] = a + (b - a) * t;
    }
  }
  return out;
}

}  // namespace engine
