#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_settings_store.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/world.h"

namespace engine {

class Preferences;

// The world's one audio system. It keeps the output volumes in the
// environment's preferences store ("Master", "SFX", "Music"); writing the
// preferences file stays with whoever saves the preferences. Finish notices
// are handed out once a frame, after LateUpdate, on the main thread.
class AudioService : public WorldService {
 public:
  // Clip sets are read from this folder under the world's asset folder.
  static constexpr const char* kLibraryFolder = "audio/generated";

  explicit AudioService(World& world);
  ~AudioService() override;

  // Simulated audio opens no device; each play's finish notice comes after
  // the clip's length (divided by its pitch) in the world's unscaled game
  // time, so headless runs and tests behave the same on every machine.
  // Switching it on releases an open device (what was sounding is dropped).
  void SetSimulated(bool on);
  bool simulated() const { return simulated_; }

  // The audio system, started on first use: the library is loaded and,
  // unless simulated, the device is opened (without one it runs silently).
  AudioSystem& system();
  bool started() const { return system_ != nullptr; }

  void PostLate(World&) override;

 private:
  // The preferences of the world's environment, looked up at each use so a
  // data folder set later is followed.
  class PrefsStore : public AudioSettingsStore {
   public:
    explicit PrefsStore(World& world) : world_(world) {}
    bool HasKey(const std::string& key) const override;
    float GetFloat(const std::string& key, float fallback) const override;
    void SetFloat(const std::string& key, float value) override;

   private:
    Preferences& prefs() const;
    World& world_;
  };

  void UseClock();

  World& world_;
  PrefsStore store_;
  std::unique_ptr<AudioSystem> system_;
  bool simulated_ = false;
};

}  // namespace engine
