#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/save/crypto.h"
#include "engine/save/save_result.h"

namespace engine {

// Layout of a save file, format version 1 (integers little-endian):
//
//   offset  size  field
//    0       8    magic "PSHPSAVE"
//    8       2    format version (1)
//   10       4    PBKDF2-HMAC-SHA256 iteration count
//   14      16    salt
//   30      16    key-check value (tells a wrong password from damage)
//   46      12    nonce, fresh random bytes for every write
//   58       4    ciphertext length
//   62       8    first 8 bytes of SHA-256 over bytes 0..61
//   70       n    AES-256-GCM ciphertext of the key map as JSON text
//   70+n    16    GCM tag
//
// Bytes 0..69 are the GCM additional data, so the whole file is authenticated.
// The header checksum is not a defence (anyone can recompute it); it tells an
// accidentally damaged header apart from a wrong password, since salt,
// iteration count and key check all feed the password test. The iteration
// count is stored so that it can be raised later without losing old files.
namespace saveformat {
inline constexpr char kMagic[8] = {'P', 'S', 'H', 'P', 'S', 'A', 'V', 'E'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 70;
inline constexpr std::size_t kOffsetVersion = 8;
inline constexpr std::size_t kOffsetIterations = 10;
inline constexpr std::size_t kOffsetSalt = 14;
inline constexpr std::size_t kOffsetKeyCheck = 30;
inline constexpr std::size_t kOffsetNonce = 46;
inline constexpr std::size_t kOffsetLength = 58;
inline constexpr std::size_t kOffsetDigest = 62;
// What new files get: about 30-60 ms on a desktop core, once per process.
inline constexpr std::uint32_t kIterations = 100000;
// Files announcing other counts within these bounds are still read; outside
// them the file is refused, so a crafted header cannot stall the game.
inline constexpr std::uint32_t kMinIterations = 10000;
inline constexpr std::uint32_t kMaxIterations = 1000000;
inline constexpr std::size_t kMaxPayload = 32u << 20;
inline constexpr std::size_t kMaxFileSize = kHeaderSize + kMaxPayload + savecrypto::kTagSize;
// Bounds of the key map's JSON, held while it is parsed, so a crafted payload
// is refused before it costs stack or time: arrays and objects nested deeper
// than kMaxDepth, or one array or object of more than kMaxEntries entries.
inline constexpr std::size_t kMaxDepth = 64;
inline constexpr std::size_t kMaxEntries = 100000;
}  // namespace saveformat

// Parses JSON text within the bounds above, in time linear in its length and
// without recursion. A key given twice keeps its last value, in the place of
// its first. Returns the value, or NotASaveFile saying what was wrong.
SaveResult<nlohmann::ordered_json> ParseBoundedJson(std::string_view text);

struct DecodedSaveFile {
  // Always an object: key -> value. Ordered: keys and the maps inside values
  // come back in the order they were written.
  nlohmann::ordered_json records;
  savecrypto::Salt salt{};
  std::uint32_t iterations = 0;
};

// Checks and decrypts a whole save file. Returns the full key map or an error,
// never part of one.
// `keyLabel` as for DeriveKeys.
SaveResult<DecodedSaveFile> DecodeSaveFile(std::string_view bytes, std::string_view password,
                                           std::string_view keyLabel);

// What a file's key is derived from, read from its header alone: salt and
// iteration count, when the header is intact (magic, version, checksum, bounds).
struct SaveKeyParameters {
  savecrypto::Salt salt{};
  std::uint32_t iterations = 0;
};
std::optional<SaveKeyParameters> PeekKeyParameters(std::string_view header);

// Encrypts `records` (an object) into the bytes of a save file with a fresh nonce.
SaveResult<std::string> EncodeSaveFile(const nlohmann::ordered_json& records, std::string_view password,
                                       std::string_view keyLabel,
                                       const savecrypto::Salt& salt, std::uint32_t iterations);

// Encrypts payload bytes as they are (the key map's JSON text, normally).
// Files whose payload is not a key map are refused by DecodeSaveFile; this is
// the way to make such files on purpose (tests, fuzzing).
SaveResult<std::string> EncodeSavePayload(std::string_view plain, std::string_view password,
                                          std::string_view keyLabel, const savecrypto::Salt& salt,
                                          std::uint32_t iterations);

}  // namespace engine
