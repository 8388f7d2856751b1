#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/records/record_fields.h"

namespace engine {
class World;
}

// How the labels of one language look: the font file (in the fonts folder,
// with its fallback chain), the font size and an optional font material.
struct TextStyle {
  std::string font;
  int size = 30;
  std::string material;  // empty: the label keeps its own material
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("font", r.font);
    v("size", r.size);
    v("material", r.material);
  }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The default font and size of one language. One asset per language sits
// among the resources under the folder "FontStyle/", named after the code it
// serves: "FontStyle/TH" is assets/templates/FontStyle/TH.json, a plain object
//   { "font": "Loma.ttf", "size": 30 }
// (a missing key keeps its default).
struct FontStyleDatabase {
  std::string font;
  int size = 30;
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("font", r.font);
    v("size", r.size);
  }
};

// JSON forms used by scene data: {"font": ..., "size": ..., "material": ...};
// missing keys keep their defaults, values of the wrong type are rejected.
void to_json(nlohmann::json& j, const TextStyle& s);
void from_json(const nlohmann::json& j, TextStyle& s);
void to_json(nlohmann::json& j, const FontStyleDatabase& s);
void from_json(const nlohmann::json& j, FontStyleDatabase& s);

inline constexpr const char* kFontStyleFolder = "FontStyle/";

// The "FontStyle/<code>" asset of the world's resources. Empty when there is
// none, or (with a warning naming the asset) when it is malformed or its size
// is not positive. Codes are plain names: one with a path separator or ".." is
// refused.
std::optional<FontStyleDatabase> LoadFontStyleDatabase(const engine::World& world, const std::string& code);

// The codes of every "FontStyle/" asset of the world's resources, sorted.
std::vector<std::string> FontStyleCodes(const engine::World& world);
