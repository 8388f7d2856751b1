/*
 * Times the parts of saving one by one: deriving the keys, encoding and decoding in memory, and
 * then SaveStore's save and load on disk. Apart from the key derivation, they all work on the same
 * made-up Record, so their times can be set side by side. Records, salts, folders and first saves
 * are prepared before each timed loop.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/save/save_format.h"
#include "engine/save/save_store.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kPassword = "benchpasswordabc";
constexpr const char* kLabel = "bench save";

// About the size of a late-game save record.
json Record() {
  // Indexing a missing name inserts a null, which becomes a list on the first push_back and an
  // object on the first string index, so plants, storage, customers and upgradeData need no
  // set-up. The result holds 8 beds of 6 plants, 75 herbs, 30 customers and 40 upgrades.
  json r = {{"tut", 1}, {"money", 123456}, {"methLV", 12}, {"bottleNum", 24}, {"gem", 77}, {"attractTime", 41.5}};
  for (int bed = 0; bed < 8; ++bed) {
    json tree = json::array();
    for (int p = 0; p < 6; ++p) tree.push_back({{"index", p}, {"growthTime", 30.0}, {"timeleft", 12.25}, {"growStep", 2}});
    r["plants"].push_back({{"level", 3}, {"growthLV", 5}, {"tree", tree}});
  }
  for (int i = 0; i < 75; ++i) r["storage"].push_back({{"name", "Herb" + std::to_string(i)}, {"num", i}});
  for (int i = 0; i < 30; ++i) {
    r["customers"].push_back({{"index", i % 6}, {"pickedItem", "Potion" + std::to_string(i)},
                              {"position", {{"x", 1.5 * i}, {"y", -2.25}}}, {"status", i % 3}});
  }
  for (int i = 0; i < 40; ++i) r["upgradeData"]["Object" + std::to_string(i)] = {{"currentIndex", i}, {"unlockIndex", i}};
  return r;
}

// Creates a folder for one benchmark and deletes it with its contents at the end. The process id
// keeps runs at the same time apart. Declare it before the store, so that it is destroyed after
// it.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("potion-bench-save-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

void BM_SaveKeyDerivation(benchmark::State& state) {
  engine::savecrypto::Salt salt{};
  salt.fill(7);
  for (auto _ : state) {
    auto keys = engine::savecrypto::DeriveKeys(kPassword, kLabel, salt, engine::saveformat::kIterations);
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_SaveKeyDerivation)->Unit(benchmark::kMillisecond);

// Encryption alone, in memory (key already derived).
void BM_SaveEncode10KB(benchmark::State& state) {
  const json records = {{"system", Record()}};
  const auto salt = *engine::savecrypto::ProcessSalt();
  // Uses the same password, label, salt and iteration count as the loop; with another value here,
  // the first timed call would have to derive the key.
  engine::EncodeSaveFile(records, kPassword, kLabel, salt, engine::saveformat::kIterations);  // derive once
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = engine::EncodeSaveFile(records, kPassword, kLabel, salt, engine::saveformat::kIterations);
    bytes = file.value().size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveEncode10KB)->Unit(benchmark::kMicrosecond);

void BM_SaveDecode10KB(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed; the password and label must be the
  // ones given to DecodeSaveFile.
  const auto file = engine::EncodeSaveFile({{"system", Record()}}, kPassword, kLabel, *engine::savecrypto::ProcessSalt(),
                                           engine::saveformat::kIterations)
                        .value();
  for (auto _ : state) {
    auto decoded = engine::DecodeSaveFile(file, kPassword, kLabel);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_SaveDecode10KB)->Unit(benchmark::kMicrosecond);

// A whole Save: read and check the current file, write the backup and the
// new file, each with fsync and rename.
void BM_SaveStoreSave10KB(benchmark::State& state) {
  Folder folder;
  engine::SaveStore store({kPassword, folder.path.string(), kLabel});
  const json record = Record();
  // The first save creates system.sav and the second finds it there, so every timed save starts
  // from the same state on disk and none is a first save.
  store.Save("system", record, "system.sav");
  store.Save("system", record, "system.sav");
  for (auto _ : state) benchmark::DoNotOptimize(store.Save("system", record, "system.sav"));
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(folder.path / "system.sav"));
}
BENCHMARK(BM_SaveStoreSave10KB)->Unit(benchmark::kMicrosecond);

void BM_SaveStoreLoad10KB(benchmark::State& state) {
  Folder folder;
  engine::SaveStore store({kPassword, folder.path.string(), kLabel});
  store.Save("system", Record(), "system.sav");
  for (auto _ : state) benchmark::DoNotOptimize(store.Load("system", "system.sav"));
}
BENCHMARK(BM_SaveStoreLoad10KB)->Unit(benchmark::kMicrosecond);

}  // namespace
