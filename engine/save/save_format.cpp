/*
 * Converts between JSON records and the encrypted save-file format: a header, the AES-GCM cipher
 * text and its tag. Encoding dumps the records, gets keys, writes the header and encrypts with
 * that header as authenticated data. Decoding goes the other way and checks size, version,
 * checksum and ranges before it spends time on key derivation, then the password, then the tag,
 * and parses the text last. The parser builds its value from events so that depth and entry limits
 * apply while reading. Both directions must agree on the field order.
 */
#include "engine/save/save_format.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

using namespace saveformat;
namespace sc = savecrypto;

// Little-endian: bytes 34 12 (hex) give 0x1234. The casts to unsigned keep bytes from 0x80 up from
// being sign-extended. The caller must have checked that both bytes exist.
std::uint16_t Read16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::uint32_t Read32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // Starts at the highest byte: 01 02 00 00 gives 0x0201, which is 513, on a host of either byte
  // order.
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
// The caller guarantees that N bytes exist from this position; nothing is checked here.
template <std::size_t N>
std::array<std::uint8_t, N> GetBytes(std::string_view b, std::size_t at) {
  std::array<std::uint8_t, N> a{};
  std::memcpy(a.data(), b.data() + at, N);
  return a;
}

// Builds the value from parser events, holding the depth and entry bounds as
// it goes. Object entries are appended directly (nlohmann's ordered map looks
// every key up linearly), with duplicates found through a hash of the keys of
// each open object.
class BoundedBuilder {
 public:
  using Json = nlohmann::ordered_json;
  using Entries = Json::object_t::Container;

  explicit BoundedBuilder(Json& root) : root_(root) {}

  // As in the other event handlers, returning false makes the parser stop at once.
  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
  bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json(Json::binary_t(std::move(v)))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& k) {
    Frame& f = open_.back();
    Entries& entries = f.value->get_ref<Json::object_t&>();
    // Maps the key to its index in the entries. For {"a":1,"b":2,"a":3} the second "a" finds index
    // 0, so the result is a=3, b=2 in the original order, and the repeat does not count as a new
    // entry.
    auto [at, added] = f.keys.try_emplace(k, entries.size());
    if (added) {
      if (!Count(f)) return false;
      entries.emplace_back(std::move(k), nullptr);
    } else {
      entries[at->second].second = nullptr;  // the last value wins
    }
    // Taken after the append, which may have moved the entries. The value that follows is written
    // through this pointer.
    slot_ = &entries[at->second].second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    why_ = e.what();
    return false;
  }

  const std::string& why() const { return why_; }

 private:
  struct Frame {
    // Points into the parent container, or at the root. It stays valid because the parent gains no
    // entries until this frame is closed.
    Json* value;
    std::size_t entries = 0;
    std::unordered_map<std::string, std::size_t> keys;  // objects only
  };

  bool Count(Frame& f) {
    // Exactly kMaxEntries entries pass; the next one stops the parse.
    if (++f.entries <= kMaxEntries) return true;
    why_ = "an array or object of more than " + std::to_string(kMaxEntries) + " entries";
    return false;
  }
  // Where the next value goes: the slot of the last key, the end of the open
  // array, or the root.
  Json* Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& f = open_.back();
    if (f.value->is_array()) {
      if (!Count(f)) return nullptr;
      auto& items = f.value->get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }
  bool Put(Json value) { return Place(std::move(value)) != nullptr; }
  bool Open(Json value) {
    // Checked before placing, so with kMaxDepth containers open another is refused, even an empty
    // one.
    if (open_.size() >= kMaxDepth) {
      why_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    // The empty container goes into its parent first and is then filled in place, so closing it
    // has nothing to move.
    Json* placed = Place(std::move(value));
    if (!placed) return false;
    open_.emplace_back().value = placed;
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Frame> open_;
  Json* slot_ = nullptr;
  std::string why_;
};

}  // namespace

SaveResult<nlohmann::ordered_json> ParseBoundedJson(std::string_view text) {
  nlohmann::ordered_json value;
  BoundedBuilder builder(value);
  // Reports false for bad syntax and for an exceeded limit alike; the builder holds the reason in
  // both cases. Text after the value is also an error.
  if (!nlohmann::ordered_json::sax_parse(text, &builder)) {
    value = nullptr;  // freed here, without recursion on its depth
    return {SaveError::NotASaveFile, "not a valid record: " + builder.why()};
  }
  return value;
}

SaveResult<DecodedSaveFile> DecodeSaveFile(std::string_view bytes, std::string_view password,
                                           std::string_view keyLabel) {
  const std::string_view magic(kMagic, sizeof kMagic);
  if (bytes.size() < magic.size()) {
    // A file that matches the magic as far as it goes counts as cut short, an empty one included;
    // any other short file is foreign.
    if (magic.substr(0, bytes.size()) == bytes) return {SaveError::Truncated, "file ends inside the magic"};
    return {SaveError::NotASaveFile, "no save-file magic"};
  }
  if (bytes.substr(0, magic.size()) != magic) return {SaveError::NotASaveFile, "no save-file magic"};
  // The version is read as soon as its two bytes exist, before the full header size is required,
  // so another version is reported as such whatever its header looks like.
  if (bytes.size() < kOffsetVersion + 2) return {SaveError::Truncated, "file ends inside the header"};
  const std::uint16_t version = Read16(bytes, kOffsetVersion);
  if (version != kVersion) {
    return {SaveError::UnsupportedVersion, "format version " + std::to_string(version)};
  }
  if (bytes.size() < kHeaderSize) return {SaveError::Truncated, "file ends inside the header"};
  // Covers every header byte before the digest itself, and comes before the iteration count and
  // length are used.
  const auto digest = sc::ShortDigest(bytes.substr(0, kOffsetDigest));
  if (!sc::SameBytes(digest.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + kOffsetDigest,
                     digest.size())) {
    return {SaveError::Tampered, "header checksum mismatch"};
  }
  const std::uint32_t iterations = Read32(bytes, kOffsetIterations);
  // The count comes from the file and sets how long derivation runs, so it is bounded before any
  // key is requested.
  if (iterations < kMinIterations || iterations > kMaxIterations) {
    return {SaveError::NotASaveFile, "key-derivation count out of range"};
  }
  const std::uint32_t length = Read32(bytes, kOffsetLength);
  if (length > kMaxPayload) return {SaveError::NotASaveFile, "payload length out of range"};
  // The size must match exactly. A length of 100 needs the header plus 116 bytes: one less is
  // Truncated, one more is Tampered.
  const std::size_t expected = kHeaderSize + length + sc::kTagSize;
  if (bytes.size() < expected) return {SaveError::Truncated, "file shorter than its header says"};
  if (bytes.size() > expected) return {SaveError::Tampered, "bytes after the end of the record"};

  DecodedSaveFile out;
  out.salt = GetBytes<sc::kSaltSize>(bytes, kOffsetSalt);
  out.iterations = iterations;
  const std::optional<sc::SaveKeys> keys = sc::CachedKeys(password, keyLabel, out.salt, iterations);
  if (!keys) return {SaveError::IoError, "key derivation failed"};
  // The stored value is compared before decrypting, so another password, or another key label, is
  // reported as WrongPassword and not as damage.
  if (!sc::SameBytes(keys->check.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + kOffsetKeyCheck,
                     sc::kKeyCheckSize)) {
    return {SaveError::WrongPassword, "written under another password"};
  }
  const auto nonce = GetBytes<sc::kNonceSize>(bytes, kOffsetNonce);
  const auto tag = GetBytes<sc::kTagSize>(bytes, kHeaderSize + length);
  std::string plain;
  // The whole header, digest included, is the authenticated data and must be the same bytes that
  // were passed when encrypting.
  if (!sc::Decrypt(*keys, nonce, bytes.substr(0, kHeaderSize), bytes.substr(kHeaderSize, length), tag, plain)) {
    return {SaveError::Tampered, "authentication tag mismatch"};
  }
  SaveResult<nlohmann::ordered_json> records = ParseBoundedJson(plain);
  if (!records) return records.failure();
  if (!records.value().is_object()) return {SaveError::NotASaveFile, "payload is not a key map"};
  out.records = std::move(records.value());
  return out;
}

// Reads salt and iteration count without a password. The payload is not looked at, so a file cut
// off after its header still gives an answer.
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
    // dump throws on strings that are not valid UTF-8; this becomes an error result here.
    plain = records.dump();
  } catch (const nlohmann::json::exception& e) {
    return {SaveError::InvalidValue, e.what()};
  }
  return EncodeSavePayload(plain, password, keyLabel, salt, iterations);
}

// Takes text that is already serialised and does not parse it. Anything but a JSON object encodes,
// yet DecodeSaveFile will refuse it.
SaveResult<std::string> EncodeSavePayload(std::string_view plain, std::string_view password,
                                          std::string_view keyLabel, const savecrypto::Salt& salt,
                                          std::uint32_t iterations) {
  if (plain.size() > kMaxPayload) return {SaveError::InvalidValue, "record too large"};
  const std::optional<sc::SaveKeys> keys = sc::CachedKeys(password, keyLabel, salt, iterations);
  if (!keys) return {SaveError::IoError, "key derivation failed"};
  // Drawn anew for each file, because the cached key is reused across saves and GCM must not see
  // the same nonce twice under one key.
  sc::Nonce nonce{};
  if (!sc::RandomBytes(nonce.data(), nonce.size())) return {SaveError::IoError, "no random bytes for the nonce"};

  std::string file;
  file.reserve(kHeaderSize + plain.size() + sc::kTagSize);
  // The appends must follow the order of the kOffset constants, by which the decoder finds each
  // field.
  file.append(kMagic, sizeof kMagic);
  Put16(file, kVersion);
  Put32(file, iterations);
  PutBytes(file, salt);
  PutBytes(file, keys->check);
  PutBytes(file, nonce);
  Put32(file, static_cast<std::uint32_t>(plain.size()));
  // The digest is computed before its own bytes are appended, so it covers all the fields above.
  PutBytes(file, sc::ShortDigest(file));

  std::string cipher;
  sc::Tag tag{};
  // At this point the file holds exactly the header, which is why it can serve as the
  // authenticated data. The cipher text may be appended only afterwards.
  if (!sc::Encrypt(*keys, nonce, file, plain, cipher, tag)) return {SaveError::IoError, "encryption failed"};
  file += cipher;
  PutBytes(file, tag);
  return file;
}

}  // namespace engine
