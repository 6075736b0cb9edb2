// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_names.h"

#include <optional>

#include "history/history_packing.h"

namespace corvaly {

// One table's statements, prepared at their first use: most passes meet
// only names that are there already, and never an odd count.
struct HistoryNames::Table {
  Table(const char* select, const char* insert, const char* byId, bool blob)
      : select(select), insert(insert), byId(byId), blob(blob) {}
  const char* select;
  const char* insert;
  const char* byId;
  bool blob;  // a text and a blob never compare equal
  // Empty until first needed; afterwards each is kept and bound anew for every call.
  std::optional<SqlStatement> selectStatement, insertStatement, byIdStatement;
};

// Only stores the SQL and asks the file nothing, so the tables need not exist until the first
// lookup. Lists of trains are the one table keyed by a blob.
HistoryNames::HistoryNames(SqlConnection& db)
    : db_(db),
      trains_(new Table{"SELECT id FROM trains WHERE name = ?", "INSERT INTO trains(name) VALUES(?)",
                        "SELECT name FROM trains WHERE id = ?", false}),
      classes_(new Table{"SELECT id FROM seat_classes WHERE name = ?",
                         "INSERT INTO seat_classes(name) VALUES(?)",
                         "SELECT name FROM seat_classes WHERE id = ?", false}),
      texts_(new Table{"SELECT id FROM texts WHERE text = ?", "INSERT INTO texts(text) VALUES(?)",
                       "SELECT text FROM texts WHERE id = ?", false}),
      lists_(new Table{"SELECT id FROM train_lists WHERE trains = ?",
                       "INSERT INTO train_lists(trains) VALUES(?)",
                       "SELECT trains FROM train_lists WHERE id = ?", true}) {}

// Defined here because the unique_ptrs can delete a Table only where its type is complete.
HistoryNames::~HistoryNames() = default;

// Looks the key up first and inserts only when it is missing and `create` is set, so a repeated
// name gets the id it already has.
std::int64_t HistoryNames::idOf(Table& table, std::string_view key, bool create) {
  if (!table.selectStatement) table.selectStatement.emplace(db_, table.select);
  SqlStatement& select = *table.selectStatement;
  if (table.blob)
    select.bindBlob(1, key);
  else
    select.bind(1, key);
  const std::int64_t id = select.step() ? select.number(0) : -1;
  // Ends the read once the id is copied out; SQLite refuses to bind a statement that has been
  // stepped and not reset.
  select.reset();
  if (id >= 0 || !create) return id;
  if (!table.insertStatement) table.insertStatement.emplace(db_, table.insert);
  if (table.blob)
    table.insertStatement->bindBlob(1, key).run();
  else
    table.insertStatement->bind(1, key).run();
  // The id column is the rowid itself. SQLite keeps the last one per connection, so it must be
  // read before anything else inserts through db_.
  return sqlite3_last_insert_rowid(db_.handle());
}

std::int64_t HistoryNames::train(std::string_view name, bool create) { return idOf(*trains_, name, create); }

std::int64_t HistoryNames::seatClass(std::string_view name, bool create) {
  return idOf(*classes_, name, create);
}

// The packed bytes are the key, so the same trains in another order make another list.
std::int64_t HistoryNames::trainList(std::string_view packedIds, bool create) {
  return idOf(*lists_, packedIds, create);
}

std::int64_t HistoryNames::text(std::string_view text, bool create) { return idOf(*texts_, text, create); }

// Plain numbers and the fixed spellings never touch the file: "12" is simply 12. Anything else,
// such as "05", gets a row in the texts table, which passes' sources share, and its code is made
// from that row's id.
std::int64_t HistoryNames::countCode(std::string_view count) {
  if (const std::optional<std::int64_t> fixed = fixedCountCode(count)) return *fixed;
  return countCodeOfText(idOf(*texts_, count, true));
}

// The reverse of countCode: the texts table is read only for a code that has no fixed text.
std::string HistoryNames::countText(std::int64_t code) {
  if (std::optional<std::string> fixed = fixedCountText(code)) return *fixed;
  return textOf(textOfCountCode(code));
}

// An id without a row gives an empty text, not an error.
std::string HistoryNames::textOf(std::int64_t id) {
  if (!texts_->byIdStatement) texts_->byIdStatement.emplace(db_, texts_->byId);
  SqlStatement& select = *texts_->byIdStatement;
  select.bind(1, id);
  std::string text = select.step() ? select.text(0) : std::string();
  select.reset();
  return text;
}

// Gives the train ids in the order they were packed: the bytes 03 C8 01 come back as 3 and 200. An
// unknown list and an empty one both give an empty vector. The bytes are unpacked before the
// reset, which ends SQLite's hold on the row.
std::vector<std::int64_t> HistoryNames::trainsOfList(std::int64_t listId) {
  if (!lists_->byIdStatement) lists_->byIdStatement.emplace(db_, lists_->byId);
  SqlStatement& select = *lists_->byIdStatement;
  select.bind(1, listId);
  std::vector<std::int64_t> ids = select.step() ? unpackIds(select.text(0)) : std::vector<std::int64_t>();
  select.reset();
  return ids;
}

}  // namespace corvaly
