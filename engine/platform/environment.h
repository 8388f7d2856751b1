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
  // The device's locale name ("es_ES.UTF-8", or just a language code); number
  // formats follow its culture.
  const std::string& deviceLocale() const { return deviceLocale_; }
  // A language code, or a whole locale name: both the language and the locale follow it.
  void SetDeviceLanguage(std::string code);

  // A development run (the program's --dev): the developers' aids of a scene
  // (screenshot key, texture snapshots, finger cursor) work only then, never
  // in a player's game.
  bool developmentRun() const { return developmentRun_; }
  void SetDevelopmentRun(bool on) { developmentRun_ = on; }

  // The preferences store; opened in the data folder (or the current folder
  // when none was set).
  Preferences& prefs();

 private:
  std::filesystem::path dataDir_{"."};
  std::string deviceLanguage_{"EN"};
  std::string deviceLocale_{"en"};
  bool developmentRun_ = false;
  std::unique_ptr<Preferences> prefs_;
};

}  // namespace engine
