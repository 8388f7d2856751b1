/*
 * Wraps libsodium so that callers deal in std::string instead of raw buffers. Init comes before
 * the other functions; tokens and one of the SHA-256 forms share the same base64url encoder.
 */
#include "service/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace potion::service::crypto {

void Init() {
  // sodium_init returns 1 when the library is already running, so a repeated Init passes; only a
  // negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
}

namespace {
std::string Base64Url(const unsigned char* bytes, size_t n) {
  // The length libsodium reports includes the NUL: 44 for 32 bytes, cut to 43 below.
  std::string out(sodium_base64_encoded_len(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}
}  // namespace

std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return Base64Url(bytes, sizeof bytes);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // Two digits a byte plus the NUL that sodium_bin2hex writes; the result leaves the NUL out.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

std::string Base64UrlSha256(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return Base64Url(digest, sizeof digest);
}

bool Equal(std::string_view a, std::string_view b) {
  // The sizes must match first, since sodium_memcmp reads the same number of bytes from both.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A fresh salt makes two hashes of one password differ, so they can be checked only with
// VerifyPassword, not by comparing strings.
std::string HashPassword(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  // Salt and cost are read from the hash itself, so hashes made with other limits still verify. A
  // malformed hash gives false, just like a wrong password.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace potion::service::crypto
