/*
 * Implements SqlConnection on libpq: a query sends its parameters apart from the SQL text and
 * copies the whole result into SqlRow strings. Integers travel as decimal text and blobs as raw
 * bytes, while results come back as text, so bytea columns are decoded here. Failures surface as
 * SqlError. One object owns one PGconn and serves one caller at a time.
 */
#include <libpq-fe.h>

#include <cstring>

#include "service/sql.h"

namespace potion::service {
namespace {

constexpr Oid kByteaOid = 17;

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    // The destructor does not run when the constructor throws, so the handle is closed here, after
    // its message has been copied out.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw SqlError("cannot reach PostgreSQL: " + msg);
    }
    Query("SET client_min_messages TO warning", {});
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    std::vector<std::string> text(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0), formats(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
      const SqlValue& v = params[i];
      if (std::holds_alternative<std::monostate>(v)) continue;
      if (auto* n = std::get_if<int64_t>(&v)) text[i] = std::to_string(*n);
      else if (auto* s = std::get_if<std::string>(&v)) text[i] = *s;
      else {
        text[i] = std::get<Blob>(v).bytes;
        formats[i] = 1;
      }
      // The pointers stay valid through the call because text has its final size from the start
      // and never reallocates; a null parameter keeps its nullptr.
      values[i] = text[i].data();
      lengths[i] = static_cast<int>(text[i].size());
    }
    PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 lengths.data(), formats.data(), 0);
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{res};
    // A null result counts as PGRES_FATAL_ERROR, so it also ends in the throw, and clear frees the
    // result on every path.
    ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      throw SqlError(std::string("postgres: ") + PQerrorMessage(conn_));
    }
    std::vector<SqlRow> rows;
    int n = PQntuples(res), cols = PQnfields(res);
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
      SqlRow row;
      for (int c = 0; c < cols; ++c) {
        bool null = PQgetisnull(res, r, c);
        row.nulls.push_back(null);
        const char* p = PQgetvalue(res, r, c);
        if (!null && PQftype(res, c) == kByteaOid) {
          size_t len = 0;
          unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &len);
          if (!raw) throw SqlError("postgres: bad bytea");
          row.cols.emplace_back(reinterpret_cast<char*>(raw), len);
          PQfreemem(raw);
        } else {
          row.cols.emplace_back(p, PQgetlength(res, r, c));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  void Begin() override { Query("BEGIN", {}); }
  void Commit() override { Query("COMMIT", {}); }
  // Runs on the error path, so it discards the result rather than throw over the first error; an
  // idle connection has no transaction to end.
  void Rollback() override {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
  }
  const char* BlobType() const override { return "BYTEA"; }
  const char* LockClause() const override { return " FOR UPDATE"; }
  bool Healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

 private:
  PGconn* conn_;
};

}  // namespace

ConnectionFactory PostgresFactory(std::string conninfo) {
  return [conninfo]() -> std::unique_ptr<SqlConnection> { return std::make_unique<PostgresConnection>(conninfo); };
}

}  // namespace potion::service
