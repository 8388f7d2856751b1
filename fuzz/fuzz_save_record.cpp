// Feeds arbitrary text to the save-record reader as the JSON of a record, the
// way a decrypted save file reaches it: through the save file's bounded parse. Whatever the text, the reader returns a
// whole record or a clean error; a record it accepts is within the bounds the
// game relies on and survives a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/save/save_format.h"
#include "game/core/save/save_data.h"
#include "game/core/save_record_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::ParseBoundedJson(text);
  if (!parsed) return 0;
  SaveData record;
  try {
    record = SaveDataFromJson(parsed.value());
    ApplySaveRecordLimits(record);
  } catch (const SaveDataError&) {
    return 0;
  }
  // Within bounds: holding it to them again changes nothing.
  SaveData again = record;
  std::vector<std::string> clamped;
  ApplySaveRecordLimits(again, &clamped);
  if (!clamped.empty() || !(again == record)) std::abort();
  // Written and read back the way the game does (maps in their own order), it
  // is the same record.
  auto reparsed = engine::ParseBoundedJson(SaveDataToJson(record).dump());
  if (!reparsed) std::abort();
  SaveData reread = SaveDataFromJson(reparsed.value());
  if (!(reread == record)) std::abort();
  return 0;
}
