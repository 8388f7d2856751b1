/*
 * Turns font styles into JSON and back, and finds the style assets of the languages. Loading one
 * code reports trouble as an empty result, with a warning unless the asset is simply absent.
 * Listing codes goes by file names and reads no contents, so a listed code can still fail to load.
 */
#include "game/ui/text/text_style.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

// The code becomes part of a resource name, so it must not be able to name another folder. Only
// the whole names "." and ".." are refused: "a..b" passes.
bool IsPlainCode(const std::string& code) {
  return !code.empty() && code != "." && code != ".." && code.find('/') == std::string::npos &&
         code.find('\\') == std::string::npos;
}

}  // namespace

void to_json(nlohmann::json& j, const TextStyle& s) { j = nlohmann::json(records::Write(s)); }
void from_json(const nlohmann::json& j, TextStyle& s) {
  TextStyle out;  // a missing key takes its default
  records::ReadOrThrow(j, out);
  s = std::move(out);
}
void to_json(nlohmann::json& j, const FontStyleDatabase& s) { j = nlohmann::json(records::Write(s)); }
void from_json(const nlohmann::json& j, FontStyleDatabase& s) {
  FontStyleDatabase out;
  records::ReadOrThrow(j, out);
  s = std::move(out);
}

std::optional<FontStyleDatabase> LoadFontStyleDatabase(const engine::World& world, const std::string& code) {
  if (!IsPlainCode(code)) {
    engine::LogWarning("font style \"" + code + "\" is not a plain language code");
    return std::nullopt;
  }
  const std::string name = kFontStyleFolder + code;
  if (!world.HasResource(name)) return std::nullopt;
  try {
    FontStyleDatabase db = world.TemplateJson(name).get<FontStyleDatabase>();
    // Thrown inside the try so that a size of 0 or less ends in the same warning as malformed
    // JSON.
    if (db.size <= 0) throw std::invalid_argument("\"size\" must be positive");
    return db;
  } catch (const std::exception& e) {
    engine::LogWarning("font style \"" + name + "\" cannot be used: " + e.what());
    return std::nullopt;
  }
}

std::vector<std::string> FontStyleCodes(const engine::World& world) {
  std::vector<std::string> codes;
  std::error_code ec;
  std::filesystem::path dir = world.assetDir() / "templates" / "FontStyle";
  // A missing folder sets ec at once and gives an empty list; an error while advancing ends the
  // loop and keeps the codes found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    if (p.extension() == ".json" && it->is_regular_file(ec)) codes.push_back(p.stem().string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(codes.begin(), codes.end());
  return codes;
}
