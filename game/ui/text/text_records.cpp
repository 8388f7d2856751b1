/*
 * Converts description and title records to and from JSON through the shared field-list reader and
 * writer.
 */
#include "game/ui/text/text_records.h"

namespace {
// Scene data writes null for a text not set.
constexpr records::ReadOptions kSceneText{.nullIsAbsent = true};
}  // namespace

void to_json(nlohmann::json& j, const DescriptionData& d) { j = nlohmann::json(records::Write(d)); }
void from_json(const nlohmann::json& j, DescriptionData& d) {
  // Reading into a fresh record leaves d as it was when the read throws, and resets fields whose
  // key is missing.
  DescriptionData out;
  records::ReadOrThrow(j, out, kSceneText);
  d = std::move(out);
}
void to_json(nlohmann::json& j, const TitleNameData& t) { j = nlohmann::json(records::Write(t)); }
void from_json(const nlohmann::json& j, TitleNameData& t) {
  TitleNameData out;
  records::ReadOrThrow(j, out, kSceneText);
  t = std::move(out);
}
