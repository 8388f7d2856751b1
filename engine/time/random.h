#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Uniform random draws. A float range includes both ends; an integer range
// excludes its upper end, so Range(0, list.size()) picks an index.
class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  float Range(float a, float b) {
    if (a == b) return a;
    // uniform_real_distribution is half-open; nextafter closes the upper end.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
    float v = d(gen_);
    return v > hi ? hi : v;
  }
  int Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(gen_);
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
