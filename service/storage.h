// Everything the player service keeps, behind one interface. Each call is one
// transaction, so any number of stateless service processes may share the store.
// Tokens, codes and CSRF values arrive here already hashed.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/sql.h"

namespace potion::service {

struct Account {
  std::string id;
  std::string name;
  std::string passwordHash;
  std::string playerId;  // empty until the account's first sign-in
};

enum class TokenKind { Player, Account };

struct AccessToken {
  TokenKind kind = TokenKind::Player;
  std::string subject;  // the player id or the account id
  int64_t expires = 0;
};

struct RefreshUse {
  enum class Status { Ok, Unknown, Expired, Reused } status = Status::Unknown;
  std::string playerId;
  std::string family;
};

struct SignInRequest {
  std::string id;
  std::string redirectUri;
  std::string state;
  std::string challenge;
  std::string csrfHash;
  int64_t expires = 0;
};

struct AuthCode {
  std::string accountId;
  std::string redirectUri;
  std::string challenge;
  int64_t expires = 0;
  bool alreadyUsed = false;
};

struct FileEntry {
  std::string name;
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970, UTC
  int64_t version = 0;
  std::string sha256;
};

struct FileLimits {
  int64_t maxFiles = 5;
  int64_t maxTotal = 5 * 1024 * 1024;
};

struct PutResult {
  enum class Status { Created, Replaced, Conflict, TooLarge } status = Status::Created;
  FileEntry entry;
};

class Storage {
 public:
  virtual ~Storage() = default;

  virtual void CreatePlayer(const std::string& id, int64_t now) = 0;
  virtual bool PlayerExists(const std::string& id) = 0;
  // The account linked to the player, if any.
  virtual std::optional<Account> AccountOfPlayer(const std::string& playerId) = 0;

  // False when the name is taken.
  virtual bool CreateAccount(const Account& account, int64_t now) = 0;
  virtual std::optional<Account> FindAccountByName(const std::string& name) = 0;
  virtual std::optional<Account> FindAccount(const std::string& id) = 0;
  // Gives the account its player: `anonymousPlayer` when it exists and no account holds it,
  // else `newPlayer` (created here). An account that has a player keeps it. Returns the player.
  virtual std::string LinkPlayer(const std::string& accountId, const std::string& anonymousPlayer,
                                 const std::string& newPlayer, int64_t now) = 0;

  virtual void PutAccessToken(const std::string& hash, const AccessToken& token, const std::string& origin) = 0;
  virtual std::optional<AccessToken> FindAccessToken(const std::string& hash) = 0;
  virtual void RevokeAccessTokens(const std::string& origin) = 0;

  virtual void PutRefreshToken(const std::string& hash, const std::string& playerId, const std::string& family,
                               int64_t expires) = 0;
  // Marks the token used; a token used before answers Reused (the caller revokes the family).
  virtual RefreshUse UseRefreshToken(const std::string& hash, int64_t now) = 0;
  virtual void RevokeFamily(const std::string& family) = 0;

  virtual void PutSignInRequest(const SignInRequest& request) = 0;
  virtual std::optional<SignInRequest> FindSignInRequest(const std::string& id) = 0;
  virtual void DeleteSignInRequest(const std::string& id) = 0;

  virtual void PutAuthCode(const std::string& hash, const AuthCode& code) = 0;
  // Marks the code used and returns it as it was (alreadyUsed tells a second use).
  virtual std::optional<AuthCode> UseAuthCode(const std::string& hash) = 0;

  virtual std::vector<FileEntry> ListFiles(const std::string& playerId) = 0;
  // The entry and the bytes.
  virtual std::optional<std::pair<FileEntry, std::string>> LoadFile(const std::string& playerId,
                                                                    const std::string& name) = 0;
  virtual PutResult PutFile(const std::string& playerId, const std::string& name, const std::string& bytes,
                            const std::string& sha256, int64_t now, std::optional<int64_t> ifMatch,
                            const FileLimits& limits) = 0;
  enum class DeleteStatus { Deleted, NotFound, Conflict };
  virtual DeleteStatus DeleteFile(const std::string& playerId, const std::string& name,
                                  std::optional<int64_t> ifMatch) = 0;

  // Counts one hit on `key` in the window `window`; returns the count including it.
  virtual int64_t Hit(const std::string& key, int64_t window) = 0;
  // Drops expired tokens, codes, requests and old rate windows.
  virtual void Purge(int64_t now) = 0;
};

// `connections` connections are opened on demand and reused.
std::unique_ptr<Storage> MakeSqlStorage(ConnectionFactory factory, size_t connections);

}  // namespace potion::service
