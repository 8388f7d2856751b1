#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A language code as the game compares it: two ASCII letters, upper-case
// ("th" -> "TH", "pt_BR" -> "PT"). Empty when `code` does not start with two
// letters followed by nothing or a region separator.
std::string NormalizeLanguageCode(std::string_view code);

// The device's preferred language from the system locale, normalised; "EN"
// when the system reports none usable (e.g. the "C" locale).
std::string DeviceLanguage();

// The per-user folder where the game keeps its files (created when missing);
// empty when the system has none.
std::filesystem::path PrefPath(const std::string& org, const std::string& app);

// The folder of the running executable; empty when unknown.
std::filesystem::path ExecutableDir();

}  // namespace engine
