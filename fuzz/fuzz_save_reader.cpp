// Feeds arbitrary bytes to the save-file reader as the file "system.sav".
// Whatever the bytes, the reader must return a value or a clean error.
//
// Two kinds of input, told by the first byte:
// - even (a save file starts with 'P'): the bytes are the file itself;
// - odd: the rest is the decrypted payload. It is encrypted under the fuzz
//   password with a fixed salt before the read, so mutations reach the record
//   reader behind the authentication instead of dying at the tag check; the
//   record found under "system" then goes through the game's record reader.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/save/save_format.h"
#include "engine/save/save_store.h"
#include "game/core/save/save_data.h"
#include "game/core/save_record_limits.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "fuzzpasswordabcd";
constexpr const char* kLabel = "fuzz save";
// Payload inputs share one salt and the lowest count a file may carry, so the
// key is derived once per run.
constexpr engine::savecrypto::Salt kSalt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint32_t kIterations = engine::saveformat::kMinIterations;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path Folder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const fs::path* folder = [] {
    // Memory-backed when the system has it: every input is one file write and two reads.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* f = new fs::path(base / ("potion-fuzz-save-" + std::to_string(::getpid())));
    fs::create_directories(*f);
    return f;
  }();
  return *folder;
}

// Random bytes almost never get past the header checksum, so an empty corpus
// is seeded with real save files for the mutator to work from.
void SeedCorpus(const fs::path& corpus) {
  std::error_code ec;
  if (!fs::is_directory(corpus, ec) || !fs::is_empty(corpus, ec)) return;
  engine::SaveStore store({kPassword, Folder().string(), kLabel});
  store.Save("system", {{"money", 300}, {"tut", -1}, {"plants", {{{"level", 2}, {"tree", nlohmann::json::array()}}}}},
             "seed.sav");
  fs::copy_file(Folder() / "seed.sav", corpus / "seed-one-key", ec);
  store.Save("other", "text", "seed.sav");
  fs::copy_file(Folder() / "seed.sav", corpus / "seed-two-keys", ec);
  // Payload seeds: odd first byte, then the key map as the game writes it.
  const nlohmann::json played = {
      {"system",
       {{"tut", 1}, {"money", 4200}, {"gem", 3}, {"methLV", 5}, {"bottleNum", 12},
        {"upgradeData", {{"Caldron", {{"currentIndex", 1}, {"unlockIndex", 2}}}}},
        {"unlock_herb", {2, 1}},
        {"plants", {{{"level", 3}, {"growthLV", 2},
                     {"tree", {{{"index", 1}, {"growthTime", 30.0}, {"timeleft", 12.5}, {"growStep", 2}}}}}}},
        {"storage", {{{"name", "Sage"}, {"num", 4}}, {{"name", ""}, {"num", 1}}}},
        {"meth", {{{"itemName", "Red"}, {"timeLeft", 3.0}, {"timeMax", 9.0}}}},
        {"bottles", {true, false}},
        {"potionTable", {{{"name", "Blue"}, {"num", 1}}}},
        {"customers", {{{"index", 2}, {"pickedItem", "Blue"}, {"position", {{"x", 1.5}, {"y", -2.0}}}, {"status", 1}}}},
        {"unlockedCharacter", {{"Hat", {true, false}}}},
        {"selectedCharacter", {{"Hat", 0}}}}}};
  for (const auto& [name, map] : {std::pair{"payload-played", played}, std::pair{"payload-keyless", nlohmann::json{{"x", 1}}}}) {
    std::ofstream(corpus / name, std::ios::binary) << '\x01' << map.dump();
  }
  // Payloads just past the parse's bounds and the record reader's, so the
  // mutator starts from the edges: nesting one level too deep, an array of one
  // entry too many, a look map of one key more than a record takes.
  using engine::saveformat::kMaxDepth;
  using engine::saveformat::kMaxEntries;
  std::string record = played["system"].dump();
  record.pop_back();
  auto payload = [&](const std::string& extra) { return "\x01{\"system\":" + record + "," + extra + "}}"; };
  std::string list = "\"bottles\":[0";
  for (std::size_t i = 0; i < kMaxEntries; ++i) list += ",0";
  std::string looks = "\"upgradeData\":{\"k0\":{}";
  for (std::size_t i = 1; i <= 1000; ++i) looks += ",\"k" + std::to_string(i) + "\":{}";
  const std::pair<const char*, std::string> edges[] = {
      {"payload-deep", payload("\"x\":" + std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'))},
      {"payload-long-list", payload(list + "]")},
      {"payload-wide-looks", payload(looks + "}")},
  };
  for (const auto& [name, bytes] : edges) std::ofstream(corpus / name, std::ios::binary) << bytes;
  fs::remove(Folder() / "seed.sav", ec);
  fs::remove(Folder() / "seed.sav.bak", ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if ((*argv)[i][0] != '-') {
      SeedCorpus((*argv)[i]);
      break;
    }
  }
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool payload = !input.empty() && (data[0] & 1);
  if (payload) {
    auto file = engine::EncodeSavePayload(input.substr(1), kPassword, kLabel, kSalt, kIterations);
    if (!file) return 0;  // too large to be a save
    WriteFile(Folder() / "system.sav", file.value());
  } else {
    WriteFile(Folder() / "system.sav", input);
  }
  engine::SaveStore store({kPassword, Folder().string(), kLabel});
  auto has = store.HasKey("system", "system.sav");
  auto value = store.Load("system", "system.sav");
  // Both reads see the same bytes, so they must agree.
  if (has.ok()) {
    if (has.value() != value.ok()) std::abort();
    if (!value.ok() && value.error() != engine::SaveError::NotFound) std::abort();
  } else if (value.ok() || value.error() != has.error()) {
    std::abort();
  }
  // A payload that is a key map decrypts: the authentication was passed.
  if (payload && !has.ok() && has.error() != engine::SaveError::NotASaveFile) std::abort();
  if (value.ok()) {
    // The game's reading of the record: whole or a clean error, then bounded.
    try {
      SaveData record = SaveDataFromJson(value.value());
      ApplySaveRecordLimits(record);
    } catch (const SaveDataError&) {
    }
  }
  return 0;
}
