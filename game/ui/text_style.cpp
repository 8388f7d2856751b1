/*
 * Reads and writes font styles as JSON with a type check on each key, and finds the style assets
 * of the languages. The readers throw on bad data; LoadFontStyleDatabase catches that and turns it
 * into a warning and an empty result. Other callers of the readers have to expect the exception.
 */
#include "game/ui/text_style.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

// Reads `key` of an object into `out` when present; a value of another type is an error.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  // A missing key leaves the default already in `out`. A null is not missing: it fails the type
  // check below.
  if (it == j.end()) return;
  if constexpr (std::is_same_v<T, int>) {
    // The check comes before get<int>(), which would quietly turn 30.7 into 30.
    if (!it->is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number");
  } else {
    if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
  }
  out = it->get<T>();
}

void RequireObject(const nlohmann::json& j) {
  // Without this an array or a number would read as a style made of defaults, since find() on a
  // non-object finds nothing.
  if (!j.is_object()) throw std::invalid_argument("a font style must be an object");
}

bool IsPlainCode(const std::string& code) {
  // Both kinds of slash are refused on every platform, because the code is joined to a folder
  // name. An empty code would name the folder itself.
  return !code.empty() && code != "." && code != ".." && code.find('/') == std::string::npos &&
         code.find('\\') == std::string::npos;
}

}  // namespace

void to_json(nlohmann::json& j, const TextStyle& s) {
  j = nlohmann::json{{"font", s.font}, {"size", s.size}, {"material", s.material}};
}

void from_json(const nlohmann::json& j, TextStyle& s) {
  RequireObject(j);
  // Filled apart from s, so a throw at a later key cannot leave s half read.
  TextStyle out;
  Read(j, "font", out.font);
  Read(j, "size", out.size);
  Read(j, "material", out.material);
  s = std::move(out);
}

void to_json(nlohmann::json& j, const FontStyleDatabase& s) { j = nlohmann::json{{"font", s.font}, {"size", s.size}}; }

void from_json(const nlohmann::json& j, FontStyleDatabase& s) {
  RequireObject(j);
  FontStyleDatabase out;
  Read(j, "font", out.font);
  Read(j, "size", out.size);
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
    // The reader accepts any whole number, so 0 and negative sizes are caught here and reported by
    // the handler below.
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
  // The error_code forms do not throw: a missing folder gives an empty list, and a failure while
  // advancing ends the loop with the codes found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    // The stem is the code: "TH.json" gives "TH". Folders and other extensions are skipped.
    if (p.extension() == ".json" && it->is_regular_file(ec)) codes.push_back(p.stem().string());
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}
