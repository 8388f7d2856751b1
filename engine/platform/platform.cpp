/*
 * Answers questions about the system: its locale and language, the folders for the game's files
 * and its executable, and whether it is a desktop. DeviceLanguage reduces what DeviceLocale finds
 * to two letters. Strings and lists that SDL allocates are copied and then freed here, so callers
 * get plain C++ values.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

std::string NormalizeLanguageCode(std::string_view code) {
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (code.size() < 2 || !letter(code[0]) || !letter(code[1])) return {};
  // "en_US" passes, while "eng" and "POSIX" fail on their third character.
  if (code.size() > 2 && code[2] != '_' && code[2] != '-' && code[2] != '.' && code[2] != '@') return {};
  std::string out;
  out += static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  out += static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
  return out;
}

std::string DeviceLocale(EnvironmentLookup lookup) {
  if (!lookup) lookup = [](const char* name) -> const char* { return std::getenv(name); };
  // The first non-empty value wins even when it names no language: LC_ALL=C gives "C" here and
  // "EN" from DeviceLanguage.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = lookup(name); v && *v) return v;
  std::string locale;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null.
    for (SDL_Locale* l = locales; l->language && locale.empty(); ++l) {
      if (NormalizeLanguageCode(l->language).empty()) continue;
      locale = l->language;
      if (l->country) locale += std::string("_") + l->country;
    }
    SDL_free(locales);
  }
  return locale;
}

std::string DeviceLanguage(EnvironmentLookup lookup) {
  std::string lang = NormalizeLanguageCode(DeviceLocale(lookup));
  return lang.empty() ? "EN" : lang;
}

std::filesystem::path PrefPath(const std::string& org, const std::string& app) {
  char* p = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!p) return {};
  std::filesystem::path out(p);
  SDL_free(p);
  return out;
}

bool IsDesktopPlatform() {
  const std::string name = SDL_GetPlatform();
  return name != "Android" && name != "iOS";
}

std::filesystem::path ExecutableDir() {
  char* p = SDL_GetBasePath();
  if (!p) return {};
  std::filesystem::path out(p);
  SDL_free(p);
  return out;
}

}  // namespace engine
