#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

namespace engine {

// What the running program knows about its device: the per-user data folder
// (saves and preferences live there), the device language, and the one
// preferences store. The app fills it in before the first scene loads; tests
// point it at a temporary folder.
class Environment : public WorldService {
 public:
  explicit Environment(World&) {}

  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Sets the data folder (created when missing) and opens "prefs.json" in it.
  void SetDataDir(std::filesystem::path dir);

  // Two-letter upper-case language code of the device ("TH", "EN", ...).
  const std::string& deviceLanguage() const { return deviceLanguage_; }
  void SetDeviceLanguage(std::string code);

  // The preferences store; opened in the data folder (or the current folder
  // when none was set).
  Preferences& prefs();

 private:
  std::filesystem::path dataDir_{"."};
  std::string deviceLanguage_{"EN"};
  std::unique_ptr<Preferences> prefs_;
};

}  // namespace engine
