/*
 * Converts a whole SaveData to JSON and back through the generic record reader and writer, which
 * work from the Fields list of each record. Reading gathers its faults in a list, and the first of
 * them becomes a SaveDataError, so a caller gets a complete record or an exception. The to_json
 * and from_json hooks lead to the same two conversions.
 */
#include "game/core/save/save_data.h"

#include "game/core/save_record_limits.h"

SaveDataError::SaveDataError(std::string path, const std::string& problem)
    : std::runtime_error("save record: field \"" + path + "\": " + problem), path_(std::move(path)) {}

namespace {

template <typename J>
SaveData ReadSaveData(const J& j) {
  SaveData d;
  std::vector<records::Fault> faults = records::ReadRecord(j, d, records::ReadOptions{.maxEntries = saverecord::kMaxList});
  if (!faults.empty()) {
    const records::Fault& first = faults.front();
    // An empty path means the fault lies in the record as a whole, which is then named "(record)".
    throw SaveDataError(first.path.empty() ? "(record)" : records::DottedPath(first.path), first.problem);
  }
  return d;
}

}  // namespace

nlohmann::ordered_json SaveDataToJson(const SaveData& d) { return records::Write(d); }

SaveData SaveDataFromJson(const nlohmann::json& j) { return ReadSaveData(j); }
SaveData SaveDataFromJson(const nlohmann::ordered_json& j) { return ReadSaveData(j); }

void to_json(nlohmann::json& j, const SaveData& data) { j = nlohmann::json(SaveDataToJson(data)); }
void to_json(nlohmann::ordered_json& j, const SaveData& data) { j = SaveDataToJson(data); }
void from_json(const nlohmann::json& j, SaveData& data) { data = SaveDataFromJson(j); }
void from_json(const nlohmann::ordered_json& j, SaveData& data) { data = SaveDataFromJson(j); }
