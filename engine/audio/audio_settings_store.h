#pragma once
#include <map>
#include <string>

namespace engine {

// Where the audio system keeps its output volumes between runs. The game's
// preferences store is adapted to this; tests use the in-memory store below.
class AudioSettingsStore {
 public:
  virtual ~AudioSettingsStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key, float fallback) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
};

class MemoryAudioSettingsStore : public AudioSettingsStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  float GetFloat(const std::string& key, float fallback) const override {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
  }
  void SetFloat(const std::string& key, float value) override { values_[key] = value; }

 private:
  std::map<std::string, float> values_;
};

}  // namespace engine
