#include "engine/save/save_format.h"

#include <cstring>

namespace engine {
namespace {

using namespace saveformat;
namespace sc = savecrypto;

std::uint16_t Read16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::uint32_t Read32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}
void Put16(std::string& b, std::uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
template <std::size_t N>
void PutBytes(std::string& b, const std::array<std::uint8_t, N>& a) {
  b.append(reinterpret_cast<const char*>(a.data()), N);
}
template <std::size_t N>
std::array<std::uint8_t, N> GetBytes(std::string_view b, std::size_t at) {
  std::array<std::uint8_t, N> a{};
  std::memcpy(a.data(), b.data() + at, N);
  return a;
}

}  // namespace

SaveResult<DecodedSaveFile> DecodeSaveFile(std::string_view bytes, std::string_view password,
                                           std::string_view keyLabel) {
  const std::string_view magic(kMagic, sizeof kMagic);
  if (bytes.size() < magic.size()) {
    if (magic.substr(0, bytes.size()) == bytes) return {SaveError::Truncated, "file ends inside the magic"};
    return {SaveError::NotASaveFile, "no save-file magic"};
  }
  if (bytes.substr(0, magic.size()) != magic) return {SaveError::NotASaveFile, "no save-file magic"};
  if (bytes.size() < kOffsetVersion + 2) return {SaveError::Truncated, "file ends inside the header"};
  const std::uint16_t version = Read16(bytes, kOffsetVersion);
  if (version != kVersion) {
    return {SaveError::UnsupportedVersion, "format version " + std::to_string(version)};
  }
  if (bytes.size() < kHeaderSize) return {SaveError::Truncated, "file ends inside the header"};
  const auto digest = sc::ShortDigest(bytes.substr(0, kOffsetDigest));
  if (!sc::SameBytes(digest.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + kOffsetDigest,
                     digest.size())) {
    return {SaveError::Tampered, "header checksum mismatch"};
  }
  const std::uint32_t iterations = Read32(bytes, kOffsetIterations);
  if (iterations < kMinIterations || iterations > kMaxIterations) {
    return {SaveError::NotASaveFile, "key-derivation count out of range"};
  }
  const std::uint32_t length = Read32(bytes, kOffsetLength);
  if (length > kMaxPayload) return {SaveError::NotASaveFile, "payload length out of range"};
  const std::size_t expected = kHeaderSize + length + sc::kTagSize;
  if (bytes.size() < expected) return {SaveError::Truncated, "file shorter than its header says"};
  if (bytes.size() > expected) return {SaveError::Tampered, "bytes after the end of the record"};

  DecodedSaveFile out;
  out.salt = GetBytes<sc::kSaltSize>(bytes, kOffsetSalt);
  out.iterations = iterations;
  const std::optional<sc::SaveKeys> keys = sc::CachedKeys(password, keyLabel, out.salt, iterations);
  if (!keys) return {SaveError::IoError, "key derivation failed"};
  if (!sc::SameBytes(keys->check.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + kOffsetKeyCheck,
                     sc::kKeyCheckSize)) {
    return {SaveError::WrongPassword, "written under another password"};
  }
  const auto nonce = GetBytes<sc::kNonceSize>(bytes, kOffsetNonce);
  const auto tag = GetBytes<sc::kTagSize>(bytes, kHeaderSize + length);
  std::string plain;
  if (!sc::Decrypt(*keys, nonce, bytes.substr(0, kHeaderSize), bytes.substr(kHeaderSize, length), tag, plain)) {
    return {SaveError::Tampered, "authentication tag mismatch"};
  }
  nlohmann::ordered_json records = nlohmann::ordered_json::parse(plain, nullptr, /*allow_exceptions=*/false);
  if (records.is_discarded() || !records.is_object()) {
    return {SaveError::NotASaveFile, "payload is not a key map"};
  }
  out.records = std::move(records);
  return out;
}

std::optional<SaveKeyParameters> PeekKeyParameters(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic) ||
      Read16(bytes, kOffsetVersion) != kVersion)
    return std::nullopt;
  const auto digest = sc::ShortDigest(bytes.substr(0, kOffsetDigest));
  if (!sc::SameBytes(digest.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + kOffsetDigest,
                     digest.size()))
    return std::nullopt;
  SaveKeyParameters p;
  p.iterations = Read32(bytes, kOffsetIterations);
  if (p.iterations < kMinIterations || p.iterations > kMaxIterations) return std::nullopt;
  p.salt = GetBytes<sc::kSaltSize>(bytes, kOffsetSalt);
  return p;
}

SaveResult<std::string> EncodeSaveFile(const nlohmann::ordered_json& records, std::string_view password,
                                       std::string_view keyLabel,
                                       const savecrypto::Salt& salt, std::uint32_t iterations) {
  if (!records.is_object()) return {SaveError::InvalidValue, "records must be an object"};
  std::string plain;
  try {
    plain = records.dump();
  } catch (const nlohmann::json::exception& e) {
    return {SaveError::InvalidValue, e.what()};
  }
  return EncodeSavePayload(plain, password, keyLabel, salt, iterations);
}

SaveResult<std::string> EncodeSavePayload(std::string_view plain, std::string_view password,
                                          std::string_view keyLabel, const savecrypto::Salt& salt,
                                          std::uint32_t iterations) {
  if (plain.size() > kMaxPayload) return {SaveError::InvalidValue, "record too large"};
  const std::optional<sc::SaveKeys> keys = sc::CachedKeys(password, keyLabel, salt, iterations);
  if (!keys) return {SaveError::IoError, "key derivation failed"};
  sc::Nonce nonce{};
  if (!sc::RandomBytes(nonce.data(), nonce.size())) return {SaveError::IoError, "no random bytes for the nonce"};

  std::string file;
  file.reserve(kHeaderSize + plain.size() + sc::kTagSize);
  file.append(kMagic, sizeof kMagic);
  Put16(file, kVersion);
  Put32(file, iterations);
  PutBytes(file, salt);
  PutBytes(file, keys->check);
  PutBytes(file, nonce);
  Put32(file, static_cast<std::uint32_t>(plain.size()));
  PutBytes(file, sc::ShortDigest(file));

  std::string cipher;
  sc::Tag tag{};
  if (!sc::Encrypt(*keys, nonce, file, plain, cipher, tag)) return {SaveError::IoError, "encryption failed"};
  file += cipher;
  PutBytes(file, tag);
  return file;
}

}  // namespace engine
