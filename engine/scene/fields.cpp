/*
 * Converts vectors and colours to and from JSON arrays, with colours also read from hex strings.
 * Input of the wrong shape throws std::invalid_argument before the target is changed.
 */
#include "engine/scene/fields.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

void to_json(Json& j, const Vec2& v) { j = Json::array({v.x, v.y}); }
void from_json(const Json& j, Vec2& v) {
  if (!j.is_array() || j.size() != 2) throw std::invalid_argument("expected [x, y]");
  v = {j[0].get<float>(), j[1].get<float>()};
}
void to_json(Json& j, const Vec3& v) { j = Json::array({v.x, v.y, v.z}); }
void from_json(const Json& j, Vec3& v) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw std::invalid_argument("expected [x, y] or [x, y, z]");
  // A missing z becomes 0: [1, 2] gives (1, 2, 0).
  v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}
void to_json(Json& j, const Color& c) { j = Json::array({c.r, c.g, c.b, c.a}); }
void from_json(const Json& j, Color& c) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is tested too, because sscanf would ignore extra text at the end. "#ff8000" scans
    // as 255, 128, 0 with alpha left at 255, giving about (1, 0.502, 0, 1).
    bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
              (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) throw std::invalid_argument("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::invalid_argument("expected [r, g, b(, a)]");
  // Array components are taken as they are, without dividing by 255.
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

}  // namespace engine
