// Feeds arbitrary bytes to the save-file reader as the file "system.sav".
// Whatever the bytes, the reader must return a value or a clean error.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/save/save_store.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "fuzzpasswordabcd";
constexpr const char* kLabel = "fuzz save";

fs::path Folder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const fs::path* folder = [] {
    auto* f = new fs::path(fs::temp_directory_path() / ("potion-fuzz-save-" + std::to_string(::getpid())));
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
  {
    std::ofstream out(Folder() / "system.sav", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
  if (value.ok()) {
    std::string text = value.value().dump();  // a value, whole
    (void)text;
  }
  return 0;
}
