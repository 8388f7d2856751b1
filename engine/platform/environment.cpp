/*
 * Keeps the data folder, device language and preferences store, which opens on the first prefs()
 * call if SetDataDir has not run.
 */
#include "engine/platform/environment.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {

void Environment::SetDataDir(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) LogWarning("cannot create data folder " + dir.string() + ": " + ec.message());
  dataDir_ = std::move(dir);
  // A new store replaces the old one, so references taken from prefs() earlier no longer hold.
  prefs_ = std::make_unique<Preferences>(dataDir_ / "prefs.json");
}

void Environment::SetDeviceLanguage(std::string code) {
  std::string lang = NormalizeLanguageCode(code);
  deviceLanguage_ = lang.empty() ? "EN" : lang;
  deviceLocale_ = lang.empty() ? "en" : std::move(code);
}

Preferences& Environment::prefs() {
  if (!prefs_) prefs_ = std::make_unique<Preferences>(dataDir_ / "prefs.json");
  return *prefs_;
}

}  // namespace engine
