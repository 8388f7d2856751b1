// Random tokens, hashes and password hashing (libsodium).
#pragma once
#include <string>
#include <string_view>

namespace potion::service::crypto {

// Throws when libsodium cannot start.
void Init();
// 32 random bytes, base64url without padding (43 characters).
std::string RandomToken();
std::string Sha256Hex(std::string_view data);
std::string Base64UrlSha256(std::string_view data);
// Constant-time equality of two texts.
bool Equal(std::string_view a, std::string_view b);
// argon2id; the result holds its own salt and parameters.
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace potion::service::crypto
