#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// base64url without padding (RFC 4648 section 5).
std::string Base64Url(std::string_view bytes);
// `n` bytes from the system's secure random source as base64url; nothing when none could be had.
std::optional<std::string> RandomUrlSafe(std::size_t n);
// The PKCE S256 challenge of a verifier: base64url(SHA-256(verifier)) (RFC 7636 4.2).
std::string CodeChallengeS256(std::string_view verifier);
// Compares two secrets in time independent of where they differ.
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace engine
