/*
 * Keeps players, accounts, tokens, sign-in data, files and rate counters in SQL tables, with the
 * same statements for both engines. A storage method leases one connection from a shared pool,
 * runs its queries and gives the connection back when the lease goes out of scope. Steps that must
 * hold together run through InTransaction, where BEGIN IMMEDIATE (SQLite) or the row locks of
 * LockClause (PostgreSQL) keep concurrent callers apart. The constructor creates the tables, so
 * they exist before the first call.
 */
#include <condition_variable>
#include <mutex>

#include "service/storage.h"

namespace potion::service {
namespace {

// Opens connections on demand, up to size_, and makes further callers wait. A caller must not
// acquire a second lease while holding one: with a size of 1 it would wait for itself forever.
class Pool {
 public:
  // A size of 0 becomes 1, since otherwise Acquire could never be satisfied.
  Pool(ConnectionFactory factory, size_t size) : factory_(std::move(factory)), size_(size ? size : 1) {}

  // Owns a connection for one scope and returns it even when a query throws. It can be neither
  // copied nor moved, so a connection is released exactly once; it must not outlive its pool.
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<SqlConnection> c) : pool_(pool), c_(std::move(c)) {}
    ~Lease() { pool_.Release(std::move(c_)); }
    SqlConnection& operator*() { return *c_; }
    SqlConnection* operator->() { return c_.get(); }

   private:
    Pool& pool_;
    std::unique_ptr<SqlConnection> c_;
  };

  Lease Acquire() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    // The slot is counted before the lock is dropped, so other threads cannot exceed size_ while
    // this one connects, and a slow connect does not block those returning connections.
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, factory_());
    } catch (...) {
      // A failed connect gives its slot back and wakes a waiter, which may then try to open one
      // itself.
      std::lock_guard relock(mu_);
      --open_;
      cv_.notify_one();
      throw;
    }
  }

 private:
  void Release(std::unique_ptr<SqlConnection> c) {
    std::lock_guard lock(mu_);
    // A lost connection is dropped instead of reused. Its slot becomes free, so a later Acquire
    // opens a fresh one.
    if (c->Healthy()) idle_.push_back(std::move(c));
    else --open_;
    cv_.notify_one();
  }
  ConnectionFactory factory_;
  size_t size_;
  // Counts idle, leased and still connecting connections together; guarded by mu_, as is idle_.
  size_t open_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

// Runs `fn` in one write transaction, rolled back when it throws.
template <class Fn>
auto InTransaction(SqlConnection& c, Fn&& fn) {
  // Stays outside the try: when the transaction cannot start, there is nothing to roll back.
  c.Begin();
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      c.Commit();
    } else {
      auto result = fn();
      // A commit that fails is rolled back too. An early return from fn, such as a version
      // conflict, is a normal result and commits.
      c.Commit();
      return result;
    }
  } catch (...) {
    c.Rollback();
    throw;
  }
}

// Expects the columns id, name, pwhash, player_id in that order. An account without a player gets
// an empty player id.
Account AccountFrom(const SqlRow& r) {
  return Account{r.Text(0), r.Text(1), r.Text(2), r.IsNull(3) ? std::string() : r.Text(3)};
}

// Expects name, size, modified, version, sha256 in that order; LoadFile appends data as column 5.
FileEntry EntryFrom(const SqlRow& r) { return FileEntry{r.Text(0), r.Int(1), r.Int(2), r.Int(3), r.Text(4)}; }

class SqlStorage final : public Storage {
 public:
  // Uses a connection at once, so an unreachable database fails here and not at the first request.
  SqlStorage(ConnectionFactory factory, size_t connections) : pool_(std::move(factory), connections) {
    auto c = pool_.Acquire();
    std::string blob = c->BlobType();
    const std::vector<std::string> schema = {
        "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, created BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, pwhash TEXT NOT NULL,"
        " player_id TEXT UNIQUE REFERENCES players(id), created BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS access_tokens (hash TEXT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL,"
        " origin TEXT NOT NULL, expires BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS access_tokens_origin ON access_tokens(origin)",
        "CREATE TABLE IF NOT EXISTS refresh_tokens (hash TEXT PRIMARY KEY, player_id TEXT NOT NULL,"
        " family TEXT NOT NULL, used BIGINT NOT NULL, expires BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS refresh_tokens_family ON refresh_tokens(family)",
        "CREATE TABLE IF NOT EXISTS signin_requests (id TEXT PRIMARY KEY, redirect_uri TEXT NOT NULL,"
        " state TEXT NOT NULL, challenge TEXT NOT NULL, csrf_hash TEXT NOT NULL, expires BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS auth_codes (hash TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
        " redirect_uri TEXT NOT NULL, challenge TEXT NOT NULL, used BIGINT NOT NULL, expires BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS files (player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL,"
        " data " + blob + " NOT NULL, size BIGINT NOT NULL, sha256 TEXT NOT NULL, version BIGINT NOT NULL,"
        " modified BIGINT NOT NULL, PRIMARY KEY (player_id, name))",
        "CREATE TABLE IF NOT EXISTS rate_hits (key TEXT PRIMARY KEY, win BIGINT NOT NULL, count BIGINT NOT NULL)",
    };
    // Several processes may start on one fresh database at once: a lost race on a
    // CREATE is retried once, by when the winner's table exists.
    for (const auto& sql : schema) {
      // Each statement runs outside a transaction, so a failed one leaves the connection usable
      // for the retry. A second failure leaves the constructor.
      try {
        c->Query(sql, {});
      } catch (const SqlError&) {
        c->Query(sql, {});
      }
    }
  }

  void CreatePlayer(const std::string& id, int64_t now) override {
    auto c = pool_.Acquire();
    c->Query("INSERT INTO players (id, created) VALUES ($1, $2)", {id, now});
  }
  bool PlayerExists(const std::string& id) override {
    auto c = pool_.Acquire();
    return !c->Query("SELECT 1 FROM players WHERE id = $1", {id}).empty();
  }
  std::optional<Account> AccountOfPlayer(const std::string& playerId) override {
    auto c = pool_.Acquire();
    auto rows = c->Query("SELECT id, name, pwhash, player_id FROM accounts WHERE player_id = $1", {playerId});
    if (rows.empty()) return std::nullopt;
    return AccountFrom(rows[0]);
  }

  // Returns false when the name is taken: the conflict clause then inserts nothing and RETURNING
  // yields no row. The UNIQUE constraint decides between simultaneous calls, so no lookup is
  // needed first.
  bool CreateAccount(const Account& a, int64_t now) override {
    auto c = pool_.Acquire();
    auto rows = c->Query(
        "INSERT INTO accounts (id, name, pwhash, player_id, created) VALUES ($1, $2, $3, NULL, $4)"
        " ON CONFLICT (name) DO NOTHING RETURNING id",
        {a.id, a.name, a.passwordHash, now});
    return !rows.empty();
  }
  std::optional<Account> FindAccountByName(const std::string& name) override {
    auto c = pool_.Acquire();
    auto rows = c->Query("SELECT id, name, pwhash, player_id FROM accounts WHERE name = $1", {name});
    if (rows.empty()) return std::nullopt;
    return AccountFrom(rows[0]);
  }
  std::optional<Account> FindAccount(const std::string& id) override {
    auto c = pool_.Acquire();
    auto rows = c->Query("SELECT id, name, pwhash, player_id FROM accounts WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return AccountFrom(rows[0]);
  }
  // Returns the account's player, linking one on the first call. The account lock makes a second
  // simultaneous call wait and then find the first one's player. The anonymous player is taken
  // over only if it exists and no account holds it; its own row lock stops two accounts from
  // claiming it together. Otherwise newPlayer is used.
  std::string LinkPlayer(const std::string& accountId, const std::string& anonymousPlayer,
                         const std::string& newPlayer, int64_t now) override {
    auto c = pool_.Acquire();
    return InTransaction(*c, [&]() -> std::string {
      auto rows = c->Query(std::string("SELECT player_id FROM accounts WHERE id = $1") + c->LockClause(), {accountId});
      if (rows.empty()) throw SqlError("no such account");
      if (!rows[0].IsNull(0)) return rows[0].Text(0);
      std::string player = newPlayer;
      if (!anonymousPlayer.empty()) {
        auto p = c->Query(std::string("SELECT id FROM players WHERE id = $1") + c->LockClause(), {anonymousPlayer});
        auto held = c->Query("SELECT 1 FROM accounts WHERE player_id = $1", {anonymousPlayer});
        if (!p.empty() && held.empty()) player = anonymousPlayer;
      }
      // The player row has to exist before the update, because accounts.player_id references it.
      if (player == newPlayer) c->Query("INSERT INTO players (id, created) VALUES ($1, $2)", {newPlayer, now});
      c->Query("UPDATE accounts SET player_id = $1 WHERE id = $2", {player, accountId});
      return player;
    });
  }

  void PutAccessToken(const std::string& hash, const AccessToken& t, const std::string& origin) override {
    auto c = pool_.Acquire();
    c->Query("INSERT INTO access_tokens (hash, kind, subject, origin, expires) VALUES ($1, $2, $3, $4, $5)",
             {hash, std::string(t.kind == TokenKind::Player ? "player" : "account"), t.subject, origin, t.expires});
  }
  // Does not look at the expiry: a token past its time is still returned until Purge removes it,
  // so the caller has to compare expires.
  std::optional<AccessToken> FindAccessToken(const std::string& hash) override {
    auto c = pool_.Acquire();
    auto rows = c->Query("SELECT kind, subject, expires FROM access_tokens WHERE hash = $1", {hash});
    if (rows.empty()) return std::nullopt;
    return AccessToken{rows[0].Text(0) == "player" ? TokenKind::Player : TokenKind::Account, rows[0].Text(1),
                       rows[0].Int(2)};
  }
  void RevokeAccessTokens(const std::string& origin) override {
    auto c = pool_.Acquire();
    c->Query("DELETE FROM access_tokens WHERE origin = $1", {origin});
  }

  void PutRefreshToken(const std::string& hash, const std::string& playerId, const std::string& family,
                       int64_t expires) override {
    auto c = pool_.Acquire();
    c->Query("INSERT INTO refresh_tokens (hash, player_id, family, used, expires) VALUES ($1, $2, $3, 0, $4)",
             {hash, playerId, family, expires});
  }
  // A token works once. It is marked used rather than deleted, so a second use is reported as
  // Reused, with the player and family filled in. The row lock lets only one of two simultaneous
  // uses get Ok. Reuse is tested before expiry, so a used token that has also expired still counts
  // as Reused. With expires at 1000, it works at 999 and is expired at 1000.
  RefreshUse UseRefreshToken(const std::string& hash, int64_t now) override {
    auto c = pool_.Acquire();
    return InTransaction(*c, [&] {
      RefreshUse use;
      auto rows = c->Query(
          std::string("SELECT player_id, family, used, expires FROM refresh_tokens WHERE hash = $1") + c->LockClause(),
          {hash});
      if (rows.empty()) return use;
      use.playerId = rows[0].Text(0);
      use.family = rows[0].Text(1);
      if (rows[0].Int(2) != 0) use.status = RefreshUse::Status::Reused;
      else if (rows[0].Int(3) <= now) use.status = RefreshUse::Status::Expired;
      else {
        use.status = RefreshUse::Status::Ok;
        c->Query("UPDATE refresh_tokens SET used = 1 WHERE hash = $1", {hash});
      }
      return use;
    });
  }
  // Access tokens stored with the family as their origin go together with the refresh tokens, in
  // one transaction, so a failure cannot leave half of the session alive.
  void RevokeFamily(const std::string& family) override {
    auto c = pool_.Acquire();
    InTransaction(*c, [&] {
      c->Query("DELETE FROM refresh_tokens WHERE family = $1", {family});
      c->Query("DELETE FROM access_tokens WHERE origin = $1", {family});
    });
  }

  void PutSignInRequest(const SignInRequest& r) override {
    auto c = pool_.Acquire();
    c->Query(
        "INSERT INTO signin_requests (id, redirect_uri, state, challenge, csrf_hash, expires)"
        " VALUES ($1, $2, $3, $4, $5, $6)",
        {r.id, r.redirectUri, r.state, r.challenge, r.csrfHash, r.expires});
  }
  std::optional<SignInRequest> FindSignInRequest(const std::string& id) override {
    auto c = pool_.Acquire();
    auto rows = c->Query(
        "SELECT id, redirect_uri, state, challenge, csrf_hash, expires FROM signin_requests WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    return SignInRequest{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Int(5)};
  }
  void DeleteSignInRequest(const std::string& id) override {
    auto c = pool_.Acquire();
    c->Query("DELETE FROM signin_requests WHERE id = $1", {id});
  }

  void PutAuthCode(const std::string& hash, const AuthCode& code) override {
    auto c = pool_.Acquire();
    c->Query(
        "INSERT INTO auth_codes (hash, account_id, redirect_uri, challenge, used, expires)"
        " VALUES ($1, $2, $3, $4, 0, $5)",
        {hash, code.accountId, code.redirectUri, code.challenge, code.expires});
  }
  // Counts the use and reads the code in one statement, so two simultaneous calls get different
  // counts. The first sees 1 and reports a fresh code, the second sees 2 and reports reuse. Expiry
  // is returned for the caller to check.
  std::optional<AuthCode> UseAuthCode(const std::string& hash) override {
    auto c = pool_.Acquire();
    return InTransaction(*c, [&]() -> std::optional<AuthCode> {
      auto rows = c->Query(
          "UPDATE auth_codes SET used = used + 1 WHERE hash = $1"
          " RETURNING account_id, redirect_uri, challenge, expires, used",
          {hash});
      if (rows.empty()) return std::nullopt;
      const auto& r = rows[0];
      return AuthCode{r.Text(0), r.Text(1), r.Text(2), r.Int(3), r.Int(4) > 1};
    });
  }

  std::vector<FileEntry> ListFiles(const std::string& playerId) override {
    auto c = pool_.Acquire();
    std::vector<FileEntry> out;
    for (const auto& r :
         c->Query("SELECT name, size, modified, version, sha256 FROM files WHERE player_id = $1 ORDER BY name",
                  {playerId}))
      out.push_back(EntryFrom(r));
    return out;
  }
  std::optional<std::pair<FileEntry, std::string>> LoadFile(const std::string& playerId,
                                                            const std::string& name) override {
    auto c = pool_.Acquire();
    auto rows = c->Query(
        "SELECT name, size, modified, version, sha256, data FROM files WHERE player_id = $1 AND name = $2",
        {playerId, name});
    if (rows.empty()) return std::nullopt;
    return std::make_pair(EntryFrom(rows[0]), rows[0].Text(5));
  }
  PutResult PutFile(const std::string& playerId, const std::string& name, const std::string& bytes,
                    const std::string& sha256, int64_t now, std::optional<int64_t> ifMatch,
                    const FileLimits& limits) override {
    auto c = pool_.Acquire();
    return InTransaction(*c, [&] {
      PutResult result;
      // The player's row serialises the writers of one player's files.
      c->Query(std::string("SELECT id FROM players WHERE id = $1") + c->LockClause(), {playerId});
      auto old = c->Query("SELECT version, size FROM files WHERE player_id = $1 AND name = $2", {playerId, name});
      // With ifMatch set, a missing file is a conflict as well; without it, the write goes ahead
      // whatever the stored version.
      if (ifMatch && (old.empty() || old[0].Int(0) != *ifMatch)) {
        result.status = PutResult::Status::Conflict;
        return result;
      }
      // SUM is NULL for a player without files, hence the COALESCE. PostgreSQL sums BIGINT as
      // NUMERIC, so the cast brings the result back to an integer.
      auto totals = c->Query(
          "SELECT CAST(COUNT(*) AS BIGINT), CAST(COALESCE(SUM(size), 0) AS BIGINT) FROM files WHERE player_id = $1",
          {playerId});
      int64_t count = totals[0].Int(0), total = totals[0].Int(1);
      int64_t size = static_cast<int64_t>(bytes.size());
      if (old.empty()) {
        if (count + 1 > limits.maxFiles || total + size > limits.maxTotal) {
          result.status = PutResult::Status::TooLarge;
          return result;
        }
        c->Query(
            "INSERT INTO files (player_id, name, data, size, sha256, version, modified)"
            " VALUES ($1, $2, $3, $4, $5, 1, $6)",
            {playerId, name, Blob{bytes}, size, sha256, now});
        result.status = PutResult::Status::Created;
        result.entry = FileEntry{name, size, now, 1, sha256};
      } else {
        // The old size leaves the total first: with a limit of 100, 90 stored and a 40-byte file
        // replaced by 45 bytes, the result is 95 and fits. The file count does not change here.
        if (total - old[0].Int(1) + size > limits.maxTotal) {
          result.status = PutResult::Status::TooLarge;
          return result;
        }
        int64_t version = old[0].Int(0) + 1;
        c->Query(
            "UPDATE files SET data = $3, size = $4, sha256 = $5, version = $6, modified = $7"
            " WHERE player_id = $1 AND name = $2",
            {playerId, name, Blob{bytes}, size, sha256, version, now});
        result.status = PutResult::Status::Replaced;
        result.entry = FileEntry{name, size, now, version, sha256};
      }
      return result;
    });
  }
  // Takes the same player lock as PutFile, so the version cannot change between the check and the
  // delete. A missing file is NotFound even when ifMatch is given.
  DeleteStatus DeleteFile(const std::string& playerId, const std::string& name,
                          std::optional<int64_t> ifMatch) override {
    auto c = pool_.Acquire();
    return InTransaction(*c, [&] {
      c->Query(std::string("SELECT id FROM players WHERE id = $1") + c->LockClause(), {playerId});
      auto old = c->Query("SELECT version FROM files WHERE player_id = $1 AND name = $2", {playerId, name});
      if (old.empty()) return DeleteStatus::NotFound;
      if (ifMatch && old[0].Int(0) != *ifMatch) return DeleteStatus::Conflict;
      c->Query("DELETE FROM files WHERE player_id = $1 AND name = $2", {playerId, name});
      return DeleteStatus::Deleted;
    });
  }

  // Keeps one row per key and returns the hits in the given window, this one included. Three calls
  // with window 100 return 1, 2 and 3; a call with 101 starts again at 1. The CASE compares with
  // the stored win, since SET expressions read the old row.
  int64_t Hit(const std::string& key, int64_t window) override {
    auto c = pool_.Acquire();
    auto rows = c->Query(
        "INSERT INTO rate_hits (key, win, count) VALUES ($1, $2, 1) ON CONFLICT (key) DO UPDATE SET"
        " count = CASE WHEN rate_hits.win = excluded.win THEN rate_hits.count + 1 ELSE 1 END, win = excluded.win"
        " RETURNING count",
        {key, window});
    return rows.at(0).Int(0);
  }
  void Purge(int64_t now) override {
    auto c = pool_.Acquire();
    c->Query("DELETE FROM access_tokens WHERE expires <= $1", {now});
    c->Query("DELETE FROM refresh_tokens WHERE expires <= $1", {now});
    c->Query("DELETE FROM signin_requests WHERE expires <= $1", {now});
    // Codes stay an hour past their expiry, so UseAuthCode can still recognise a repeated one.
    c->Query("DELETE FROM auth_codes WHERE expires <= $1", {now - 3600});
    // Windows are minute numbers here, so Hit has to be given seconds divided by 60. At 7200
    // seconds the current window is 120, and rows below 118 go.
    c->Query("DELETE FROM rate_hits WHERE win < $1", {now / 60 - 2});
  }

 private:
  Pool pool_;
};

}  // namespace

std::unique_ptr<Storage> MakeSqlStorage(ConnectionFactory factory, size_t connections) {
  return std::make_unique<SqlStorage>(std::move(factory), connections);
}

}  // namespace potion::service
