#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A language code as the game compares it: two ASCII letters, upper-case
// ("th" -> "TH", "pt_BR" -> "PT"). Empty when `code` does not start with two
// letters followed by nothing or a region separator.
std::string NormalizeLanguageCode(std::string_view code);

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = const char* (*)(const char* name);

// The device's locale name, as "th_TH.UTF-8" or "es-ES": the first of the
// variables LC_ALL, LC_MESSAGES and LANG that is set (POSIX order: LC_ALL
// overrides the others), else the system's preferred locale; empty when
// there is none. Language and number culture both follow it.
std::string DeviceLocale(EnvironmentLookup lookup = nullptr);

// The device's language: the locale's, normalised; "EN" when the locale names
// none usable (e.g. "C").
std::string DeviceLanguage(EnvironmentLookup lookup = nullptr);

// The per-user folder where the game keeps its files (created when missing);
// empty when the system has none.
std::filesystem::path PrefPath(const std::string& org, const std::string& app);

// True on desktop systems (Linux, Windows, macOS, BSD), false on phones and tablets.
bool IsDesktopPlatform();

// The folder of the running executable; empty when unknown.
std::filesystem::path ExecutableDir();

}  // namespace engine
