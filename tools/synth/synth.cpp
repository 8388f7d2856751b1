// potion_synth: renders the game's sound effects, voices and music loops from
// a JSON description: effects and voices as 16-bit mono WAV files, music
// loops as Ogg Vorbis (a tenth of the size).
//
//   potion_synth sounds.json OUT_DIR
//
// Writes OUT_DIR/<name>/NN.wav, one file per variant, and OUT_DIR/<music>/01.ogg. OUT_DIR is cleared
// first, so sounds removed from the description disappear. Output is
// deterministic: every random draw comes from a seeded generator of our own.

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Samples per second. main sets it from the description before anything is rendered, and the
// renderers, filters and writers all read it, so it must not change during a run.
int gRate = 44100;

// ---------------------------------------------------------------- helpers

struct Rng {
  uint64_t state;
  // The multiplication spreads neighbouring seeds far apart, so variants seeded 1000 and 1001 do
  // not start from similar states. Unsigned overflow wraps and is intended.
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // Each call moves the state on, so the order and number of draws decide the output. An extra
  // draw anywhere changes all that is drawn after it from the same generator.
  uint64_t Next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A double holds 53 bits exactly, so the top 53 bits divided by 2^53 never round up to 1. Code
  // that turns this into an index relies on that.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  double Signed() { return Range(-1.0, 1.0); }
};

// A value of the wrong type counts as missing: "0.5" in quotes gives the fallback, with no error.
double Num(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Str(const json& j, const char* key, const std::string& fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// "A4", "C#5", "Eb3" or a MIDI number.
double MidiOf(const json& note) {
  // Numbers pass through unrounded, so 60.5 is a quarter tone above middle C.
  if (note.is_number()) return note.get<double>();
  const std::string s = note.get<std::string>();
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::runtime_error("bad note \"" + s + "\"");
  // The table starts at A but counts semitones from C, because octave numbers change at C: 'C' is
  // index 2 and gives 0, 'A' is index 0 and gives 9.
  int semi = kSemis[s[0] - 'A'];
  size_t i = 1;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
  // Throws when no number follows the letter and accidentals, so a bare "A" is an error and has no
  // default octave.
  const int octave = std::stoi(s.substr(i));
  // "A4" gives 12 * 5 + 9 = 69 and "C#5" gives 12 * 6 + 1 = 73.
  return 12.0 * (octave + 1) + semi;
}

double HzOfMidi(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A frequency field: "freq" in Hz, or "note" by name.
double FreqOf(const json& j, const char* hzKey, const char* noteKey, double fallback) {
  // A note name wins over a frequency when both are given, and a malformed one throws and does not
  // fall back.
  if (j.contains(noteKey)) return HzOfMidi(MidiOf(j.at(noteKey)));
  return Num(j, hzKey, fallback);
}

// ---------------------------------------------------------------- building blocks

// Attack, decay towards sustain, hold until `held`, then release. Decay and
// release are exponential and reach -60 dB at their stated time.
struct Envelope {
  double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05, held = 0.2;

  static Envelope From(const json& j, double held) {
    Envelope e;
    e.attack = Num(j, "attack", e.attack);
    e.decay = Num(j, "decay", e.decay);
    // The default depends on the decay just read: a sound with a decay dies away to nothing, one
    // without holds its full level.
    e.sustain = Num(j, "sustain", e.decay > 0 ? 0.0 : 1.0);
    e.release = Num(j, "release", e.release);
    e.held = held;
    return e;
  }
  // Attack and decay happen inside the held time, so only the release adds to it: 0.2 s held and
  // 0.05 s release make 0.25 s, or 11025 samples at 44100 Hz.
  double Length() const { return held + release; }
  double LevelHeld(double t) const {
    if (t < attack) return attack > 0 ? t / attack : 1.0;
    // Without a decay the level goes straight to sustain after the attack; this also keeps the
    // division below from a zero decay.
    if (decay <= 0) return sustain;
    // 0.001 is -60 dB, reached when the exponent is 1. With sustain 0.5, half-way through the
    // decay the level is 0.5 + 0.5 * 0.0316, about 0.516.
    return sustain + (1.0 - sustain) * std::pow(0.001, (t - attack) / decay);
  }
  double At(double t) const {
    if (t < 0) return 0.0;
    if (t < held) return LevelHeld(t);
    if (release <= 0) return 0.0;
    // The release starts from the level actually reached at the end of the hold, so there is no
    // jump even when the attack was cut short: held 0.1 s into a 0.2 s attack, it falls from 0.5.
    return LevelHeld(held) * std::pow(0.001, (t - held) / release);
  }
};

// Topology-preserving state-variable filter.
struct Svf {
  // The filter's memory from one sample to the next. Each voice needs its own Svf, and samples
  // must be fed in order.
  double ic1 = 0, ic2 = 0;
  double Run(double x, double cutoff, double q, int type) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 0.45 of it, 19845 Hz at 44100.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * gRate);
    const double g = std::tan(kPi * cutoff / gRate);
    // The damping, the inverse of the resonance. The floor on q avoids a division by zero and
    // limits k to 20.
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // The memory is updated after both outputs are known, since v1 and v2 are each worked out from
    // the old values.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (type) {
      case 1: return x - k * v1 - v2;  // high-pass
      // The band-pass output peaks at a gain of q at the cutoff, so a narrower band is also a
      // louder one.
      case 2: return v1;               // band-pass
      default: return v2;              // low-pass
    }
  }
};

// Any other name gives a low-pass without an error, unlike an unknown wave, which throws.
int FilterType(const std::string& name) {
  if (name == "highpass") return 1;
  if (name == "bandpass") return 2;
  return 0;
}

// An optional filter with a cutoff sweep, from {"filter": type, "cutoff", "cutoffTo", "q"}.
struct SweptFilter {
  bool on = false;
  int type = 0;
  double from = 1000, to = 1000, q = 0.707;
  Svf svf;
  static SweptFilter From(const json& j) {
    SweptFilter f;
    if (!j.contains("filter")) return f;
    f.on = true;
    f.type = FilterType(Str(j, "filter", "lowpass"));
    f.from = Num(j, "cutoff", 1000);
    // Without "cutoffTo" the sweep ends where it began, so the cutoff stays fixed.
    f.to = Num(j, "cutoffTo", f.from);
    f.q = Num(j, "q", 0.707);
    return f;
  }
  double Run(double x, double progress) {
    if (!on) return x;
    // The cutoff moves by equal ratios, which sounds even to the ear: from 500 to 2000 Hz it
    // passes 1000 half-way. Both ends must be above zero for the ratio to make sense.
    const double c = from * std::pow(to / from, std::clamp(progress, 0.0, 1.0));
    return svf.Run(x, c, q, type);
  }
};

double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// One sample of a wave at phase p in [0, 1), band-limited where it matters.
double Wave(const std::string& kind, double p, double dt, double duty) {
  if (kind == "sine") return std::sin(2 * kPi * p);
  // Runs from -1 at phase 0 up to 1 at 0.5 and back. It has corners but no step, so it goes
  // without the correction.
  if (kind == "triangle") return 1.0 - 4.0 * std::fabs(p - 0.5);
  // The saw drops from 1 to -1 where the phase wraps, so the correction for a rising step is
  // subtracted.
  if (kind == "saw") return (2.0 * p - 1.0) - PolyBlep(p, dt);
  if (kind == "square" || kind == "pulse") {
    const double d = kind == "square" ? 0.5 : duty;
    double v = p < d ? 1.0 : -1.0;
    // The pulse rises where the phase wraps, so the correction is added here; the fall at the duty
    // point is handled below, with the phase measured from that point.
    v += PolyBlep(p, dt);
    double q = p - d;
    if (q < 0) q += 1.0;
    v -= PolyBlep(q, dt);
    return v;
  }
  throw std::runtime_error("unknown wave \"" + kind + "\"");
}

// Adds a rendered part to the output at a sample position. Without wrap the output grows to fit;
// with wrap its length is fixed and whatever runs over the end goes on from the start.
void Mix(std::vector<float>& out, const std::vector<double>& part, long start, bool wrap) {
  if (!wrap && start + static_cast<long>(part.size()) > static_cast<long>(out.size())) {
    out.resize(static_cast<size_t>(start) + part.size(), 0.0f);
  }
  const long n = static_cast<long>(out.size());
  // An empty output would make the remainder below divide by zero.
  if (n == 0) return;
  for (size_t i = 0; i < part.size(); ++i) {
    long at = start + static_cast<long>(i);
    if (wrap) {
      at %= n;
      // The remainder of a negative number is negative in C++. In a loop of 1000 samples, 1005
      // becomes 5 and -5 becomes 995.
      if (at < 0) at += n;
    } else if (at < 0) {
      continue;
    }
    // Parts add up and may exceed 1 here; Normalize brings the finished sum to its peak level.
    out[static_cast<size_t>(at)] += static_cast<float>(part[i]);
  }
}

// ---------------------------------------------------------------- layers

// A pitched voice: wave or partials, pitch sweep, vibrato, FM, envelope, filter.
std::vector<double> RenderTone(const json& j, double freq, double held, double gain, double freqScale) {
  const Envelope env = Envelope::From(j, held);
  const size_t n = static_cast<size_t>(std::ceil(env.Length() * gRate));
  std::vector<double> out(n, 0.0);
  const std::string wave = Str(j, "wave", "sine");
  const double duty = Num(j, "duty", 0.25);
  // The end pitch comes from "toNote", then "to" in Hz, then "bend" in semitones from the start,
  // and the first one present wins. With none of them the pitch stays put.
  double to = freq;
  if (j.contains("toNote")) to = HzOfMidi(MidiOf(j.at("toNote")));
  else if (j.contains("to")) to = Num(j, "to", freq);
  else if (j.contains("bend")) to = freq * std::pow(2.0, Num(j, "bend", 0) / 12.0);
  // Scaled after the end pitch is known, so a detune moves both ends by the same interval and the
  // shape of the sweep is kept.
  freq *= freqScale;
  to *= freqScale;
  // By default the sweep fills the held time, and the release then stays on the end pitch.
  const double sweepTime = Num(j, "sweepTime", held);
  const bool linear = Str(j, "sweep", "exp") == "lin";
  const double vibRate = Num(j, "vibRate", 0), vibDepth = Num(j, "vibDepth", 0), vibDelay = Num(j, "vibDelay", 0);
  const double fmRatio = Num(j, "fmRatio", 0), fmIndex = Num(j, "fmIndex", 0);
  const double fmIndexTo = Num(j, "fmIndexTo", fmIndex);
  std::vector<std::array<double, 3>> partials;  // ratio, amplitude, decay time (0 = none)
  if (j.contains("partials")) {
    for (const auto& p : j.at("partials")) partials.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.size() > 2 ? p.at(2).get<double>() : 0.0});
  }
  // Partials are divided by the sum of their starting amplitudes. The divisor stays the same as
  // they decay, so the tone really does get quieter.
  double ampSum = 0;
  for (const auto& p : partials) ampSum += p[1];
  SweptFilter filter = SweptFilter::From(j);
  // Phase is added up step by step because the frequency can change at each sample; computing it
  // from time times frequency would make the wave jump.
  double phase = 0, modPhase = 0;
  std::vector<double> partialPhase(partials.size(), 0.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / gRate;
    const double s = sweepTime > 0 ? std::min(t / sweepTime, 1.0) : 1.0;
    // From 220 to 880 Hz, the exponential sweep is at 440 half-way and the linear one at 550.
    double f = linear ? freq + (to - freq) * s : freq * std::pow(to / freq, s);
    // Depth is in semitones. The sine starts from zero when the delay ends, so the pitch moves off
    // without a jump.
    if (vibDepth > 0 && t >= vibDelay) f *= std::pow(2.0, vibDepth * std::sin(2 * kPi * vibRate * (t - vibDelay)) / 12.0);
    const double dt = f / gRate;
    double v;
    if (!partials.empty()) {
      v = 0;
      for (size_t k = 0; k < partials.size(); ++k) {
        // Each partial keeps its own phase, since its ratio may be fractional and the wrapped main
        // phase would then give a jump at each cycle.
        partialPhase[k] += dt * partials[k][0];
        partialPhase[k] -= std::floor(partialPhase[k]);
        const double decay = partials[k][2] > 0 ? std::pow(0.001, t / partials[k][2]) : 1.0;
        v += partials[k][1] * decay * std::sin(2 * kPi * partialPhase[k]);
      }
      v /= std::max(ampSum, 1e-9);
    } else {
      double p = phase;
      if (fmRatio > 0) {
        const double index = fmIndex + (fmIndexTo - fmIndex) * std::min(t / std::max(held, 1e-6), 1.0);
        // The index is in radians, as usual for FM, and is divided by 2 pi because phases here
        // count whole cycles.
        p += index * std::sin(2 * kPi * modPhase) / (2 * kPi);
        // Modulation can push the phase outside [0, 1), the range that Wave and PolyBlep expect.
        p -= std::floor(p);
        modPhase += dt * fmRatio;
        modPhase -= std::floor(modPhase);
      }
      v = Wave(wave, p, dt, duty);
    }
    phase += dt;
    phase -= std::floor(phase);
    // The filter sweep runs over the whole length including the release, while the pitch sweep has
    // its own time.
    v = filter.Run(v, t / env.Length());
    out[i] = v * env.At(t) * gain;
  }
  return out;
}

std::vector<double> RenderNoise(const json& j, Rng& rng) {
  const double held = Num(j, "dur", 0.2);
  const Envelope env = Envelope::From(j, held);
  const size_t n = static_cast<size_t>(std::ceil(env.Length() * gRate));
  std::vector<double> out(n, 0.0);
  const std::string color = Str(j, "color", "white");
  const double gain = Num(j, "gain", 1.0);
  const double amRate = Num(j, "amRate", 0), amDepth = Num(j, "amDepth", 0);
  SweptFilter filter = SweptFilter::From(j);
  double b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / gRate;
    // One draw per sample, so changing the length of a noise layer also changes the random values
    // of the layers after it.
    const double white = rng.Signed();
    double v = white;
    if (color == "pink") {  // three-pole approximation
      b0 = 0.99765 * b0 + white * 0.0990460;
      b1 = 0.96300 * b1 + white * 0.2965164;
      b2 = 0.57000 * b2 + white * 1.0526913;
      v = (b0 + b1 + b2 + white * 0.1848) * 0.25;
    } else if (color == "brown") {
      // A leaky sum of the noise: dividing by 1.02 pulls it back, so with input within -1 to 1 the
      // sum stays within that range and cannot drift away.
      brown = (brown + 0.02 * white) / 1.02;
      v = brown * 3.5;
    }
    v = filter.Run(v, t / env.Length());
    // Tremolo that starts at its lowest point: with a depth of 0.5 the level begins at 0.5 and
    // reaches 1 half a cycle later.
    if (amDepth > 0) v *= 1.0 - amDepth * 0.5 * (1.0 + std::cos(2 * kPi * amRate * t));
    out[i] = v * env.At(t) * gain;
  }
  return out;
}

// Babble: a few syllables of a buzzing source through vowel formants, the way
// cartoon characters "talk".
std::vector<double> RenderBabble(const json& j, Rng& rng) {
  const double pitch = Num(j, "pitch", 150);
  const double pitchVar = Num(j, "pitchVar", 3);  // semitones between syllables
  const auto& syl = j.at("syllables");
  const auto& sylDur = j.at("syllableDur");
  const double gap = Num(j, "gap", 0.03);
  const double gain = Num(j, "gain", 1.0);
  const double breath = Num(j, "breath", 0.05);
  const json& vowels = j.at("vowels");
  // The 1 added to the upper bound makes it reachable: for [2, 4] the draw lies from 2 up to just
  // under 5, so 2, 3 and 4 are equally likely.
  const int count = static_cast<int>(std::floor(rng.Range(syl.at(0).get<double>(), syl.at(1).get<double>() + 1)));
  std::vector<double> out;
  double at = 0.0;
  int lastVowel = -1;
  for (int s = 0; s < count; ++s) {
    const double dur = rng.Range(sylDur.at(0).get<double>(), sylDur.at(1).get<double>());
    int v = static_cast<int>(rng.Unit() * static_cast<double>(vowels.size()));
    // Moves on to the next vowel so that neighbouring syllables differ; with a single vowel in the
    // list it stays the same.
    if (v == lastVowel) v = (v + 1) % static_cast<int>(vowels.size());
    lastVowel = v;
    const json& vowel = vowels.at(static_cast<size_t>(v));
    // Each syllable leans up or down a little; the last one falls like the end of a phrase.
    const double f0 = pitch * std::pow(2.0, rng.Signed() * pitchVar / 12.0);
    // In octaves over the syllable: the last one falls three semitones, the others drift by at
    // most two either way.
    const double contour = (s == count - 1 ? -3.0 : rng.Signed() * 2.0) / 12.0;
    const size_t n = static_cast<size_t>(dur * gRate);
    const size_t start = static_cast<size_t>(at * gRate);
    // The output grows to the end of this syllable, and the gap before it is filled with zeros. No
    // gap follows the last one.
    if (out.size() < start + n) out.resize(start + n, 0.0);
    // Fresh filters for each syllable, so the ringing of one vowel does not carry over into the
    // next.
    Svf f1, f2, f3;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / gRate;
      const double u = t / dur;
      const double f = f0 * std::pow(2.0, contour * u);
      const double dt = f / gRate;
      phase += dt;
      phase -= std::floor(phase);
      double src = (2.0 * phase - 1.0) - PolyBlep(phase, dt);
      // Breath noise is added before the filters, so it takes on the vowel's colour too.
      src += breath * rng.Signed();
      // Three band-passes at the vowel's formants. The weights work on top of each filter's own
      // peak gain of q: 6 * 1.0, 9 * 0.55 and 12 * 0.25 give about 6, 5 and 3.
      double y = f1.Run(src, vowel.at(0).get<double>(), 6.0, 2) * 1.0 +
                 f2.Run(src, vowel.at(1).get<double>(), 9.0, 2) * 0.55 +
                 f3.Run(src, vowel.at(2).get<double>(), 12.0, 2) * 0.25;
      // Rises over 12 ms and falls over the last 35 ms. The two are multiplied, so a syllable too
      // short for both just stays quieter.
      const double a = std::min(1.0, t / 0.012) * std::min(1.0, (dur - t) / 0.035);
      out[start + i] += y * std::max(a, 0.0) * gain;
    }
    at += dur + gap * rng.Range(0.5, 1.5);
  }
  return out;
}

// Renders a list of layers into `out` (growing it), each at its own start.
void RenderLayers(const json& layers, std::vector<float>& out, Rng& rng, double offset, bool wrap, double gainScale) {
  for (const auto& layer : layers) {
    const std::string type = Str(layer, "type", "tone");
    const double start = offset + Num(layer, "start", 0.0);
    // A per-variant detune, so variants of one sound differ slightly.
    const double jitter = Num(layer, "jitter", 0.0);
    // Jitter is in cents, 1200 to the octave. The draw is made even when jitter is 0, so adding it
    // to one layer leaves the random values of the others as they were.
    const double freqScale = std::pow(2.0, rng.Signed() * jitter / 1200.0);
    std::vector<double> part;
    if (type == "tone") {
      part = RenderTone(layer, FreqOf(layer, "freq", "note", 440), Num(layer, "dur", 0.2),
                        Num(layer, "gain", 1.0) * gainScale, freqScale);
      Mix(out, part, std::lround(start * gRate), wrap);
    } else if (type == "notes") {
      // Chords and arpeggios: [start, note, duration, gain?] on one instrument.
      for (const auto& note : layer.at("notes")) {
        const double g = note.size() > 3 ? note.at(3).get<double>() : 1.0;
        // The notes of one layer share its detune, so a chord stays in tune with itself.
        part = RenderTone(layer, HzOfMidi(MidiOf(note.at(1))), note.at(2).get<double>(),
                          Num(layer, "gain", 1.0) * g * gainScale, freqScale);
        Mix(out, part, std::lround((start + note.at(0).get<double>()) * gRate), wrap);
      }
    } else if (type == "noise") {
      part = RenderNoise(layer, rng);
      // The noise and babble renderers apply the layer's own gain but take no outer scale, so a
      // music hit's gain is applied here.
      for (double& v : part) v *= gainScale;
      Mix(out, part, std::lround(start * gRate), wrap);
    } else if (type == "babble") {
      part = RenderBabble(layer, rng);
      for (double& v : part) v *= gainScale;
      Mix(out, part, std::lround(start * gRate), wrap);
    } else {
      throw std::runtime_error("unknown layer type \"" + type + "\"");
    }
  }
}

// ---------------------------------------------------------------- sounds and music

void Normalize(std::vector<float>& pcm, double peak) {
  float max = 0.0f;
  for (float v : pcm) max = std::max(max, std::fabs(v));
  // A silent sound is left as it is, since there is no peak to divide by.
  if (max <= 0.0f) return;
  const float k = static_cast<float>(peak) / max;
  for (float& v : pcm) v *= k;
}

// Effects get a few milliseconds of fade at both ends so they never click.
void EdgeFades(std::vector<float>& pcm) {
  // At 44100 Hz the fades take 88 and 352 samples. The limit of half the length keeps them from
  // overlapping in a very short sound.
  const size_t in = std::min<size_t>(pcm.size() / 2, static_cast<size_t>(0.002 * gRate));
  const size_t out = std::min<size_t>(pcm.size() / 2, static_cast<size_t>(0.008 * gRate));
  for (size_t i = 0; i < in; ++i) pcm[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) pcm[pcm.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Trims trailing near-silence left by long releases.
void TrimTail(std::vector<float>& pcm) {
  size_t end = pcm.size();
  while (end > 0 && std::fabs(pcm[end - 1]) < 1e-4f) --end;
  // Keeps 10 ms after the last audible sample, which leaves room for the 8 ms fade-out in
  // EdgeFades. The minimum keeps a sound that ends loudly from being lengthened.
  pcm.resize(std::min(pcm.size(), end + static_cast<size_t>(0.01 * gRate)));
}

std::vector<float> RenderSound(const json& sound, int variant) {
  // Each seed has room for 1000 variants: seed 1 with variant 1000 would repeat the random values
  // of seed 2 with variant 0.
  Rng rng(static_cast<uint64_t>(Num(sound, "seed", 1)) * 1000 + static_cast<uint64_t>(variant));
  std::vector<float> pcm;
  RenderLayers(sound.at("layers"), pcm, rng, 0.0, false, 1.0);
  // Trimming comes before the fades, because a fade on the untrimmed tail would be cut off and the
  // sound could end abruptly.
  TrimTail(pcm);
  Normalize(pcm, Num(sound, "peak", 0.8));
  EdgeFades(pcm);
  return pcm;
}

// A loop of whole bars. Notes that ring past the end wrap round to the start,
// so the last sample flows into the first and the loop has no seam.
std::vector<float> RenderMusic(const json& music) {
  const double bpm = Num(music, "bpm", 100);
  const int beatsPerBar = static_cast<int>(Num(music, "beatsPerBar", 4));
  const int bars = static_cast<int>(Num(music, "bars", 8));
  const double beat = 60.0 / bpm;
  const double bar = beat * beatsPerBar;
  // Rounded once for the whole loop, so no error builds up from bar to bar. With the defaults a
  // beat is 0.6 s and eight bars are 19.2 s, or 846720 samples.
  const size_t total = static_cast<size_t>(std::llround(bar * bars * gRate));
  std::vector<float> pcm(total, 0.0f);
  // One generator serves the percussion of all tracks in order, so inserting a hit changes the
  // noise and detune of those after it.
  Rng rng(static_cast<uint64_t>(Num(music, "seed", 7)));
  const json& chords = music.at("chords");
  for (const auto& track : music.at("tracks")) {
    const double gain = Num(track, "gain", 1.0);
    // Hits repeat every bar unless told otherwise; a melody spans the whole loop.
    const int every = std::max(1, static_cast<int>(Num(track, "everyBars", track.contains("melody") ? bars : 1)));
    const json& steps = track.contains("steps") ? track.at("steps") : json::array();
    if (track.contains("hit")) {
      // Percussion: the same hit at each step of every bar. Steps are [beat, gain?].
      for (int b = 0; b < bars; b += every) {
        for (const auto& step : steps) {
          const double at = b * bar + step.at(0).get<double>() * beat;
          const double g = step.size() > 1 ? step.at(1).get<double>() : 1.0;
          std::vector<float> hit;
          // Each hit is rendered anew, so noise and jitter vary from hit to hit. It goes into its
          // own growing buffer first, and Mix then wraps its tail round the loop.
          RenderLayers(track.at("hit"), hit, rng, 0.0, false, gain * g);
          std::vector<double> part(hit.begin(), hit.end());
          Mix(pcm, part, std::lround(at * gRate), true);
        }
      }
    } else if (track.contains("chordSteps")) {
      // Chord tones: [beat, tone index, length in beats, gain?]; index past the
      // chord's size climbs by octaves.
      const json& inst = track.at("instrument");
      const double octave = Num(track, "octave", 0);
      for (int b = 0; b < bars; ++b) {
        // The chords repeat when there are fewer than bars: four chords over eight bars are played
        // twice.
        const json& chord = chords.at(static_cast<size_t>(b) % chords.size());
        for (const auto& step : track.at("chordSteps")) {
          const int idx = step.at(1).get<int>();
          const int size = static_cast<int>(chord.size());
          // On a three-note chord, index 4 gives 4 % 3 = 1 and 4 / 3 = 1: the second note, one
          // octave up. Indices start at 0 and must not be negative.
          const double midi = MidiOf(chord.at(static_cast<size_t>(idx % size))) + 12.0 * (idx / size) + 12.0 * octave;
          const double g = step.size() > 3 ? step.at(3).get<double>() : 1.0;
          auto part = RenderTone(inst, HzOfMidi(midi), step.at(2).get<double>() * beat, gain * g, 1.0);
          Mix(pcm, part, std::lround((b * bar + step.at(0).get<double>() * beat) * gRate), true);
        }
      }
    } else if (track.contains("melody")) {
      // Absolute notes: [bar, beat, note, length in beats, gain?], repeated every `everyBars`.
      const json& inst = track.at("instrument");
      for (int rep = 0; rep < bars; rep += every) {
        for (const auto& n : track.at("melody")) {
          // The note's bar counts from the start of the repeat: with everyBars 4 in an eight-bar
          // loop, a note in bar 1 sounds in bars 1 and 5.
          const double at = (rep + n.at(0).get<double>()) * bar + n.at(1).get<double>() * beat;
          const double g = n.size() > 4 ? n.at(4).get<double>() : 1.0;
          auto part = RenderTone(inst, HzOfMidi(MidiOf(n.at(2))), n.at(3).get<double>() * beat, gain * g, 1.0);
          Mix(pcm, part, std::lround(at * gRate), true);
        }
      }
    } else {
      throw std::runtime_error("music track without hit, chordSteps or melody");
    }
  }
  // Music gets neither TrimTail nor EdgeFades: the first would change the loop's length, the
  // second would put a dip at the seam.
  Normalize(pcm, Num(music, "peak", 0.7));
  return pcm;
}

// Writes the lowest byte first by shifting, so the file comes out the same whatever the byte order
// of the machine.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

void WriteWav(const fs::path& path, const std::vector<float>& pcm) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus the samples.
  PutLe(out, 36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  // Format 1 is plain PCM, and the 1 after it is the channel count. The byte rate and frame size
  // below follow from two bytes per mono sample.
  PutLe(out, 1, 2);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(gRate), 4);
  PutLe(out, static_cast<uint32_t>(gRate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, bytes, 4);
  for (float v : pcm) {
    // Clamped first, so a value beyond full scale flattens out and does not wrap round to the
    // opposite sign.
    const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))), 2);
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A music loop as Ogg Vorbis. Lossy coding smears the very first and last
// samples of a stream, so the file carries a short wrap on both sides (the
// loop's end before it, its start after it) and marks the loop itself with
// LOOPSTART / LOOPLENGTH comments in samples; the mixer jumps between two
// inner points of the stream and the seam is as clean as the music.
constexpr int kLoopWrap = 2048;
constexpr float kMusicQuality = 0.3f;  // about 80 kbit/s mono: clean for these synth voices

void WriteOggLoop(const fs::path& path, const std::vector<float>& loop) {
  // The wraps are copied from the loop itself, so it has to hold at least 2048 samples, about 46
  // ms at 44100 Hz.
  if (loop.size() < static_cast<size_t>(kLoopWrap)) throw std::runtime_error("music loop too short");
  std::vector<float> pcm;
  pcm.reserve(loop.size() + 2 * kLoopWrap);
  // The stream is the loop's end, the loop, then its start, so loop sample i sits at i + 2048,
  // which is what LOOPSTART tells the player.
  pcm.insert(pcm.end(), loop.end() - kLoopWrap, loop.end());
  pcm.insert(pcm.end(), loop.begin(), loop.end());
  pcm.insert(pcm.end(), loop.begin(), loop.begin() + kLoopWrap);

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, gRate, kMusicQuality) != 0) throw std::runtime_error("vorbis encoder set-up failed");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "LOOPSTART", std::to_string(kLoopWrap).c_str());
  vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(loop.size()).c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x506f7431);  // a fixed serial keeps the build's output identical

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  ogg_page og;
  ogg_packet op;
  // Writes the page last placed in og, so it must follow a successful flush or pageout.
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  {
    // A Vorbis stream opens with these three headers in this order. The flush after them closes
    // the page, so that audio begins on a fresh one as the format requires.
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og) != 0) writePage();
  }
  // Takes out what the encoder has ready: blocks become packets, and packets become pages once
  // enough have gathered. It runs after each chunk and again at the end.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) writePage();
      }
    }
  };
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < pcm.size(); at += kChunk) {
    const size_t n = std::min(kChunk, pcm.size() - at);
    // The encoder owns this buffer, so it is asked for again for each chunk, and the call to wrote
    // then says how many samples were filled in.
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    std::copy(pcm.begin() + static_cast<std::ptrdiff_t>(at), pcm.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // Writing zero samples marks the end of the input. The drain after it fetches the last blocks,
  // and the final flush writes the page that is not yet full.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og) != 0) writePage();

  // Released in the reverse order of set-up; the info goes last because the encoder state refers
  // to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string FileName(int variant) {
  char name[16];
  // Variants count from 0 but files from 1, so variant 0 becomes 01.wav. From 100 on the number
  // simply takes three digits.
  std::snprintf(name, sizeof name, "%02d.wav", variant + 1);
  return name;
}

}  // namespace

// Returns 2 for wrong arguments and 1 for any failure while reading, rendering or writing, so a
// build step can stop on it.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: potion_synth SOUNDS.json OUT_DIR\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    // Parsed before the output folder is cleared, so an unreadable or malformed description leaves
    // the earlier sounds in place. An error found later, during rendering, leaves the folder
    // partly filled.
    const json doc = json::parse(in);
    gRate = static_cast<int>(Num(doc, "sampleRate", 44100));
    const fs::path outDir = argv[2];
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    size_t files = 0;
    for (const auto& sound : doc.at("sounds")) {
      const std::string name = sound.at("name").get<std::string>();
      const fs::path dir = outDir / name;
      fs::create_directories(dir);
      const int variants = static_cast<int>(Num(sound, "variants", 1));
      for (int v = 0; v < variants; ++v) {
        WriteWav(dir / FileName(v), RenderSound(sound, v));
        ++files;
      }
    }
    // Both lists must be present, even if empty, because at throws on a missing key.
    for (const auto& music : doc.at("music")) {
      const fs::path dir = outDir / music.at("name").get<std::string>();
      fs::create_directories(dir);
      WriteOggLoop(dir / "01.ogg", RenderMusic(music));
      ++files;
    }
    std::printf("potion_synth: wrote %zu sounds to %s\n", files, outDir.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "potion_synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
