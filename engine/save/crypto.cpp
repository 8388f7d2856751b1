/*
 * Turns a password into save-file keys and encrypts, decrypts and compares data with OpenSSL. A
 * key request hashes label and password, searches a process-wide cache under its mutex, and on a
 * miss runs PBKDF2 with the lock released, then splits the result into an encryption key and a
 * check value. Threads that want keys still being derived wait on the cache's condition variable.
 * Derivation and cipher failures come back as an empty optional or false.
 */
#include "engine/save/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace engine::savecrypto {
namespace {

using Digest = std::array<std::uint8_t, 32>;

bool Sha256(std::string_view data, Digest& out) {
  unsigned int len = 0;
  return EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr) == 1 && len == out.size();
}

// One block of HKDF-Expand: HMAC-SHA256(prk, info || 0x01).
bool Expand(const Digest& prk, std::string_view info, Digest& out) {
  std::string msg(info);
  // The output is 32 bytes, exactly one HMAC-SHA256 block, so the block counter stops at 1 and no
  // earlier block has to be chained in.
  msg.push_back('\x01');
  std::size_t len = 0;
  return EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, prk.data(), prk.size(),
                   reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), out.data(), out.size(),
                   &len) != nullptr &&
         len == out.size();
}

// Shared between the cache and the thread deriving it. Everything but the keys is fixed before the
// entry is published; keys and ready are written under the cache mutex.
struct CacheEntry {
  Digest passwordHash;
  Salt salt;
  std::uint32_t iterations;
  SaveKeys keys;
  bool ready = false;  // false while one thread derives it; others wait
};

struct Cache {
  std::mutex mutex;
  std::condition_variable derived;
  std::deque<std::shared_ptr<CacheEntry>> entries;  // most recent first
  ~Cache() {
    // OPENSSL_cleanse is used because a plain memset before freeing may be optimised away.
    for (auto& e : entries) OPENSSL_cleanse(&e->keys, sizeof e->keys);
  }
};

// A function-local static is built once even when several threads arrive together, and its
// destructor wipes the remaining keys at exit.
Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Counts finished entries; one still being derived neither counts nor is evicted.
constexpr std::size_t kCacheEntries = 4;

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

const unsigned char* U(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

bool RandomBytes(std::uint8_t* out, std::size_t size) { return RAND_bytes(out, static_cast<int>(size)) == 1; }

std::optional<SaveKeys> DeriveKeys(std::string_view password, std::string_view label, const Salt& salt,
                                   std::uint32_t iterations) {
  // The PBKDF2 output never leaves this function. It serves as the HMAC key for two expansions
  // whose info strings differ, so the check value stored in a file is not a part of the encryption
  // key.
  Digest master{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(master.size()), master.data()) != 1) {
    return std::nullopt;
  }
  Digest enc{}, check{};
  const std::string prefix(label);
  bool ok = Expand(master, prefix + ": aes-256-gcm key", enc) && Expand(master, prefix + ": key check", check);
  SaveKeys keys;
  if (ok) {
    std::copy(enc.begin(), enc.end(), keys.encrypt.begin());
    // Takes the first 16 of the 32 expanded bytes.
    std::copy(check.begin(), check.begin() + kKeyCheckSize, keys.check.begin());
  }
  OPENSSL_cleanse(master.data(), master.size());
  OPENSSL_cleanse(enc.data(), enc.size());
  OPENSSL_cleanse(check.data(), check.size());
  if (!ok) return std::nullopt;
  return keys;
}

std::optional<SaveKeys> CachedKeys(std::string_view password, std::string_view label, const Salt& salt,
                                   std::uint32_t iterations) {
  Digest pwHash{};
  std::string secret(label);
  // The zero byte marks where the label ends, so label "ab" with password "c" hashes differently
  // from label "a" with password "bc".
  secret.push_back('\0');
  secret.append(password);
  const bool hashed = Sha256(secret, pwHash);
  OPENSSL_cleanse(secret.data(), secret.size());
  if (!hashed) return std::nullopt;
  Cache& cache = TheCache();
  std::shared_ptr<CacheEntry> mine;
  {
    std::unique_lock lock(cache.mutex);
    // Searches again from the start after each wake-up: the awaited entry may be ready, may have
    // been removed because its derivation failed, or the wake-up may concern other keys. If it is
    // gone, this thread leaves the loop and derives the keys itself.
    for (;;) {
      std::shared_ptr<CacheEntry> found;
      for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if ((*it)->iterations == iterations && (*it)->salt == salt && (*it)->passwordHash == pwHash) {
          found = *it;
          if (found->ready && it != cache.entries.begin()) {
            // Moves the hit to the front so that eviction takes the least recently used. Both
            // calls invalidate the iterator, so the loop must end right after; found keeps the
            // entry alive between them.
            cache.entries.erase(it);
            cache.entries.push_front(found);
          }
          break;
        }
      }
      if (!found) break;
      // Copied while the lock is held, so a later eviction that wipes the entry cannot touch the
      // caller's keys.
      if (found->ready) return found->keys;
      // Another thread (the start-up worker) is deriving these keys: wait for
      // it rather than paying the derivation a second time.
      cache.derived.wait(lock);
    }
    mine = std::make_shared<CacheEntry>();
    mine->passwordHash = pwHash;
    mine->salt = salt;
    mine->iterations = iterations;
    // Published unfinished, under the same lock as the failed search, so that a second caller
    // finds it and waits.
    cache.entries.push_front(mine);
  }
  // Derived outside the lock: it takes a while.
  std::optional<SaveKeys> keys = DeriveKeys(password, label, salt, iterations);
  std::lock_guard lock(cache.mutex);
  if (!keys) {
    // Removes the unfinished entry; left in place, it would keep its waiters asleep for good. It
    // is found by pointer since other threads may have moved it within the deque.
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
      if (*it == mine) {
        cache.entries.erase(it);
        break;
      }
  } else {
    mine->keys = *keys;
    mine->ready = true;
    std::size_t readyCount = 0;
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
      // Walks from most to least recent. With four ready entries and a fifth just finished, the
      // last ready one brings the count to 5 and is wiped and erased. The ready test comes first
      // so that pending entries are skipped without counting.
      if ((*it)->ready && ++readyCount > kCacheEntries) {
        OPENSSL_cleanse(&(*it)->keys, sizeof(SaveKeys));
        it = cache.entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  cache.derived.notify_all();
  return keys;
}

// One salt for the whole process lets repeated saves under the same password hit the key cache.
// The mutex keeps two first callers from making different salts.
std::optional<Salt> ProcessSalt() {
  static std::mutex mutex;
  static std::optional<Salt> salt;
  std::lock_guard lock(mutex);
  if (!salt) {
    Salt s{};
    if (RandomBytes(s.data(), s.size())) salt = s;  // on failure, tried again next time
  }
  return salt;
}

std::array<std::uint8_t, 8> ShortDigest(std::string_view data) {
  Digest d{};
  std::array<std::uint8_t, 8> out{};
  if (Sha256(data, d)) std::copy(d.begin(), d.begin() + out.size(), out.begin());
  return out;
}

bool Encrypt(const SaveKeys& keys, const Nonce& nonce, std::string_view aad, std::string_view plain,
             std::string& cipher, Tag& tag) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  // The order matters to OpenSSL: choose the cipher, set the nonce length, then give key and
  // nonce. The update with a null output feeds the additional data and must precede the payload.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, keys.encrypt.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, U(aad), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  cipher.assign(plain.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  if (EVP_EncryptUpdate(ctx.get(), out, &len, U(plain), static_cast<int>(plain.size())) != 1) return false;
  int total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1) return false;
  total += len;
  cipher.resize(static_cast<std::size_t>(total));
  // The tag exists only after the final call. GCM adds no padding, so the cipher text is as long
  // as the plain text.
  return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
}

bool Decrypt(const SaveKeys& keys, const Nonce& nonce, std::string_view aad, std::string_view cipher,
             const Tag& tag, std::string& plain) {
  plain.clear();
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  Tag tagCopy = tag;  // the ctrl call takes a non-const pointer
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, keys.encrypt.data(), nonce.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, U(aad), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  // Decrypted bytes stay in this local buffer until the tag has been verified, so the caller never
  // sees unauthenticated text.
  std::string out(cipher.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_DecryptUpdate(ctx.get(), o, &len, U(cipher), static_cast<int>(cipher.size())) != 1) return false;
  int total = len;
  // The expected tag has to be set before the final call, which does the comparison and fails on a
  // mismatch.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagCopy.size()), tagCopy.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + total, &len) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return false;
  }
  total += len;
  out.resize(static_cast<std::size_t>(total));
  plain = std::move(out);
  return true;
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  return CRYPTO_memcmp(a, b, size) == 0;
}

}  // namespace engine::savecrypto
