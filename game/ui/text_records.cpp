/*
 * Writes description and title records as JSON objects with both keys present, and reads them back
 * key by key. A missing or null key becomes an empty text, while a value of another type throws.
 */
#include "game/ui/text_records.h"

#include <stdexcept>

namespace {

std::string TextAt(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

void RequireObject(const nlohmann::json& j, const char* what) {
  // find() on a non-object returns end(), so without this check a number or an array would pass as
  // an empty record.
  if (!j.is_object()) throw std::invalid_argument(std::string(what) + " must be an object");
}

}  // namespace

void to_json(nlohmann::json& j, const DescriptionData& d) { j = nlohmann::json{{"name", d.name}, {"desc", d.desc}}; }

void from_json(const nlohmann::json& j, DescriptionData& d) {
  RequireObject(j, "a description");
  // Both texts are read before the assignment, so a throw leaves d unchanged.
  d = DescriptionData{TextAt(j, "name"), TextAt(j, "desc")};
}

void to_json(nlohmann::json& j, const TitleNameData& t) { j = nlohmann::json{{"TH", t.TH}, {"EN", t.EN}}; }

void from_json(const nlohmann::json& j, TitleNameData& t) {
  RequireObject(j, "a title");
  t = TitleNameData{TextAt(j, "TH"), TextAt(j, "EN")};
}
