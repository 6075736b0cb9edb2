// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sqlite_handle.h"

namespace corvaly {

// Wraps the SQLite C calls so that handles are released by destructors and failures arrive as
// SqlError with the primary result code. Statements and transactions keep a reference to their
// connection, which must outlive them. A statement goes through bind, step until it returns false,
// then reset before it is bound again; run does the last two for statements without rows. A
// transaction rolls back in its destructor unless commit succeeded.
SqlConnection::SqlConnection(const std::string& path, bool create, int busyTimeoutMs) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed. The
    // text is copied first because closing frees it.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError(rc & 0xff, message);
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
}

// With statements still unfinalized, close_v2 puts off the release until they are finalized, where
// sqlite3_close would refuse.
SqlConnection::~SqlConnection() { sqlite3_close_v2(db_); }

void SqlConnection::fail(int code) const { throw SqlError(code & 0xff, sqlite3_errmsg(db_)); }

void SqlConnection::exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  const std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw SqlError(rc & 0xff, text);
}

std::int64_t SqlConnection::number(const char* sql) {
  SqlStatement statement(*this, sql);
  return statement.step() ? statement.number(0) : 0;
}

SqlStatement::SqlStatement(SqlConnection& db, const char* sql) : db_(db) {
  const int rc = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  // When this throws, the destructor does not run, but a failed prepare leaves stmt_ null, so
  // nothing leaks.
  if (rc != SQLITE_OK) db.fail(rc);
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

SqlStatement& SqlStatement::bind(int at, std::int64_t value) {
  if (const int rc = sqlite3_bind_int64(stmt_, at, value); rc != SQLITE_OK) db_.fail(rc);
  return *this;
}

SqlStatement& SqlStatement::bind(int at, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  const int rc = sqlite3_bind_text64(stmt_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) db_.fail(rc);
  return *this;
}

SqlStatement& SqlStatement::bindBlob(int at, std::string_view bytes) {
  // A zero-length blob would bind as NULL with a null pointer.
  const int rc = sqlite3_bind_blob64(stmt_, at, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_.fail(rc);
  return *this;
}

SqlStatement& SqlStatement::bindNull(int at) {
  if (const int rc = sqlite3_bind_null(stmt_, at); rc != SQLITE_OK) db_.fail(rc);
  return *this;
}

bool SqlStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  db_.fail(rc);
}

void SqlStatement::run() {
  step();
  reset();
}

void SqlStatement::reset() {
  // A reset alone keeps the bindings. Clearing them makes a parameter left unbound in the next use
  // NULL instead of the old value.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t SqlStatement::number(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqlStatement::text(int column) const {
  // The pointer is fetched before the size, so that the size describes the same form of the value.
  // A null pointer, as for NULL, becomes an empty string.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

SqlTransaction::SqlTransaction(SqlConnection& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

SqlTransaction::~SqlTransaction() {
  // Calls SQLite directly and ignores the result, since an exception leaving a destructor would
  // end the program.
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqlTransaction::commit() {
  db_.exec("COMMIT");
  // Reached only after COMMIT succeeded; if it throws, open_ stays true and the destructor rolls
  // back.
  open_ = false;
}

}  // namespace corvaly
