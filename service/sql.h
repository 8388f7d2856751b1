// The two database engines behind one small connection interface: SQLite for one
// machine, PostgreSQL for a deployment. Statements use $1, $2, ... placeholders and
// the SQL both engines share.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace potion::service {

struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::monostate, int64_t, std::string, Blob>;

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SqlRow {
 public:
  std::vector<std::string> cols;
  std::vector<bool> nulls;
  bool IsNull(size_t i) const { return nulls.at(i); }
  const std::string& Text(size_t i) const { return cols.at(i); }
  int64_t Int(size_t i) const;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs one statement; rows only for statements that return them.
  virtual std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
  // A write transaction; PostgreSQL row locks come from LockClause().
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual const char* BlobType() const = 0;
  virtual const char* LockClause() const = 0;
  // False once the connection is lost (a restarted database server): the pool drops it.
  virtual bool Healthy() const = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

// `path` is the database file; the folder must exist.
ConnectionFactory SqliteFactory(std::string path);
// `conninfo` is a libpq connection string ("host=/run/postgresql dbname=potion").
ConnectionFactory PostgresFactory(std::string conninfo);

}  // namespace potion::service
