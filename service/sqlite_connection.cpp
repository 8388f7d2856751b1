/*
 * Implements SqlConnection on SQLite, along with the integer parsing of SqlRow that rows of both
 * engines use. A query prepares one statement, binds its parameters by name, steps through the
 * rows and copies them out as strings. Failures to open, prepare, bind or step are thrown as
 * SqlError.
 */
#include <sqlite3.h>

#include <charconv>

#include "service/sql.h"

namespace potion::service {

// The whole text must be one integer in range: 12 parses, while 12x throws. A null column holds an
// empty string and throws too, so test IsNull first.
int64_t SqlRow::Int(size_t i) const {
  const std::string& s = cols.at(i);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw SqlError("not an integer column");
  return v;
}

namespace {

class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // NOMUTEX drops SQLite's own locking, so two threads must not use one connection at once.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw SqlError("cannot open the database: " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
    Query("PRAGMA journal_mode=WAL", {});
    Query("PRAGMA synchronous=NORMAL", {});
    // SQLite keeps this setting per connection, so each new one has to set it.
    Query("PRAGMA foreign_keys=ON", {});
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
      throw SqlError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } fin{st};
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite treats $1 as a name and numbers parameters by first appearance. In the UPDATE of
      // files $3 comes first and gets index 1, while $1 gets 6, so binding by position would mix
      // up the values.
      std::string name = "$" + std::to_string(i + 1);
      int idx = sqlite3_bind_parameter_index(st, name.c_str());
      if (idx == 0) continue;  // a parameter the statement does not use
      const SqlValue& v = params[i];
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(st, idx);
      else if (auto* n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(st, idx, *n);
      else if (auto* s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text64(st, idx, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      else {
        const auto& b = std::get<Blob>(v).bytes;
        rc = sqlite3_bind_blob64(st, idx, b.data(), b.size(), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) throw SqlError("sqlite bind failed");
    }
    std::vector<SqlRow> rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        throw SqlError(std::string("sqlite: ") + sqlite3_errmsg(db_));
      }
      SqlRow row;
      int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) {
        // The type is read before sqlite3_column_blob, which may convert the value. Integers
        // arrive as decimal text, as SqlRow::Int expects.
        bool null = sqlite3_column_type(st, c) == SQLITE_NULL;
        const void* p = sqlite3_column_blob(st, c);
        int len = sqlite3_column_bytes(st, c);
        row.cols.emplace_back(p ? std::string(static_cast<const char*>(p), len) : std::string());
        row.nulls.push_back(null);
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Takes the write lock at the start, so what a transaction reads cannot change before it writes.
  // This replaces row locks, hence the empty LockClause.
  void Begin() override { Query("BEGIN IMMEDIATE", {}); }
  void Commit() override { Query("COMMIT", {}); }
  void Rollback() override {
    // SQLite ends the transaction itself after some errors; autocommit is then on again and there
    // is nothing to roll back.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  const char* BlobType() const override { return "BLOB"; }
  const char* LockClause() const override { return ""; }
  bool Healthy() const override { return true; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

ConnectionFactory SqliteFactory(std::string path) {
  return [path]() -> std::unique_ptr<SqlConnection> { return std::make_unique<SqliteConnection>(path); };
}

}  // namespace potion::service
