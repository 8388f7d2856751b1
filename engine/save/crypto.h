#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::savecrypto {

constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kKeyCheckSize = 16;

using Salt = std::array<std::uint8_t, kSaltSize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;
using Tag = std::array<std::uint8_t, kTagSize>;

// Keys of one save file, all from one PBKDF2 run over (password, salt):
// the AES-256-GCM key, and a key-check value stored in the header so that a
// wrong password is told apart from a damaged file before decrypting.
struct SaveKeys {
  std::array<std::uint8_t, 32> encrypt{};
  std::array<std::uint8_t, kKeyCheckSize> check{};
};

// Cryptographic random bytes (OpenSSL RAND_bytes).
bool RandomBytes(std::uint8_t* out, std::size_t size);

// Runs PBKDF2-HMAC-SHA256 every time; slow on purpose. Use CachedKeys in a save loop.
// `label` names the program's files: the same password under another label gives other keys.
std::optional<SaveKeys> DeriveKeys(std::string_view password, std::string_view label, const Salt& salt,
                                   std::uint32_t iterations);

// DeriveKeys, remembered for the life of the process per (password, label,
// salt, iterations), so repeated saves and loads of one file derive once. A
// few entries are kept; the password itself is not stored, only a SHA-256.
std::optional<SaveKeys> CachedKeys(std::string_view password, std::string_view label, const Salt& salt,
                                   std::uint32_t iterations);

// The salt new files of this process get; random, made on first use.
// Nothing when the system has no random bytes to give.
std::optional<Salt> ProcessSalt();

// First bytes of SHA-256 over `data`.
std::array<std::uint8_t, 8> ShortDigest(std::string_view data);

// AES-256-GCM. `aad` is authenticated, not encrypted.
bool Encrypt(const SaveKeys& keys, const Nonce& nonce, std::string_view aad, std::string_view plain,
             std::string& cipher, Tag& tag);
// False when the tag does not match (wrong key or changed bytes); `plain` is then empty.
bool Decrypt(const SaveKeys& keys, const Nonce& nonce, std::string_view aad, std::string_view cipher,
             const Tag& tag, std::string& plain);

// Constant-time equality.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size);

}  // namespace engine::savecrypto
