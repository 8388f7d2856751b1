/*
 * Creates the world's audio system on first request and connects it to the preferences and the
 * world's clock. A simulated system gets a clock and no device, a real one gets a device and no
 * clock, and SetSimulated moves a running system between the two.
 */
#include "engine/audio/audio_service.h"

#include "engine/platform/environment.h"
#include "engine/prefs/preferences.h"

namespace engine {

Preferences& AudioService::PrefsStore::prefs() const { return world_.Service<Environment>().prefs(); }

bool AudioService::PrefsStore::HasKey(const std::string& key) const { return prefs().HasKey(key); }

float AudioService::PrefsStore::GetFloat(const std::string& key, float fallback) const {
  return prefs().GetFloat(key, fallback);
}

void AudioService::PrefsStore::SetFloat(const std::string& key, float value) { prefs().SetFloat(key, value); }

AudioService::AudioService(World& world) : world_(world), store_(world) {}

AudioService::~AudioService() = default;

void AudioService::UseClock() {
  if (!system_) return;
  // The clock holds a reference to the world and reads its time at each call.
  if (simulated_)
    system_->SetSilentClock([&world = world_] { return world.time().unscaledTime(); });
  else
    system_->SetSilentClock(nullptr);
}

void AudioService::SetSimulated(bool on) {
  if (simulated_ == on) return;
  simulated_ = on;
  // Before first use the flag is enough, because system() reads it when it starts.
  if (!system_) return;
  if (on) {
    system_->Shutdown();
    system_->Library().CheckAll();
  }
  // Clearing the clock before Init ends the timed silent voices, so their notices come at the next
  // Update.
  UseClock();
  if (!on) system_->Init();
}

AudioSystem& AudioService::system() {
  if (!system_) {
    system_ = std::make_unique<AudioSystem>(&store_);
    system_->Library().LoadFolder(world_.assetDir() / kLibraryFolder);
    // Silent runs read every sound as a device would, so a damaged file
    // shows in their log instead of only on a player's speakers.
    if (simulated_) system_->Library().CheckAll();
    UseClock();
    if (!simulated_) system_->Init();
  }
  return *system_;
}

void AudioService::PostLate(World&) {
  // Frames that pass before anyone asks for audio do not start it.
  if (system_) system_->Update();
}

}  // namespace engine
