// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin hold on SQLite: one connection, statements prepared once and bound
// by position. Every value that comes from a page or a user is bound, never
// written into the text of a statement.

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvaly {

// A failed call, with SQLite's primary result code (SQLITE_BUSY, ...).
class SqlError : public std::runtime_error {
 public:
  SqlError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  // The file is no database, or its pages do not hold together.
  bool damaged() const { return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT; }
  // Another connection holds the lock longer than the busy time-out.
  bool busy() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

 private:
  int code_;
};

class SqlStatement;

class SqlConnection {
 public:
  // Opens (and with `create` makes) the file; throws SqlError.
  SqlConnection(const std::string& path, bool create, int busyTimeoutMs);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  sqlite3* handle() const { return db_; }
  // Runs statements of fixed text (no outside values); throws SqlError.
  void exec(const char* sql);
  // The first column of the first row of a fixed statement, as a number.
  std::int64_t number(const char* sql);
  [[noreturn]] void fail(int code) const;

 private:
  sqlite3* db_ = nullptr;
};

class SqlStatement {
 public:
  SqlStatement(SqlConnection& db, const char* sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Positions count from 1; each returns *this for chaining.
  SqlStatement& bind(int at, std::int64_t value);
  SqlStatement& bind(int at, std::string_view text);
  SqlStatement& bindBlob(int at, std::string_view bytes);
  SqlStatement& bindNull(int at);
  // True while a row is there; throws SqlError.
  bool step();
  // Runs a statement that returns no rows and makes it ready again.
  void run();
  void reset();

  std::int64_t number(int column) const;
  std::string text(int column) const;  // also the bytes of a blob
  bool isNull(int column) const;

 private:
  SqlConnection& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A write transaction begun at once (BEGIN IMMEDIATE), rolled back unless
// committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& db);
  ~SqlTransaction();
  void commit();

 private:
  SqlConnection& db_;
  bool open_ = true;
};

}  // namespace corvaly
