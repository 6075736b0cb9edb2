// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small tables of the history file that give a train, a seat class, a
// text (an odd count, a pass's source) and a pass's list of trains an id of
// their own, so that the rows that use them hold a small integer. Only an
// unused list of trains is ever removed: an id, once given, names the same
// thing for good.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/sqlite_handle.h"

namespace corvaly {

class HistoryNames {
 public:
  explicit HistoryNames(SqlConnection& db);
  ~HistoryNames();

  // Each gives the id of its row, made when `create` (inside a write
  // transaction); -1 when there is none.
  std::int64_t train(std::string_view name, bool create);
  std::int64_t seatClass(std::string_view name, bool create);
  std::int64_t trainList(std::string_view packedIds, bool create);
  std::int64_t text(std::string_view text, bool create);
  // A count as its code (see history_packing.h), its text's row made as needed.
  std::int64_t countCode(std::string_view count);

  std::string countText(std::int64_t code);
  std::string textOf(std::int64_t id);
  std::vector<std::int64_t> trainsOfList(std::int64_t listId);

 private:
  struct Table;
  std::int64_t idOf(Table& table, std::string_view key, bool create);

  SqlConnection& db_;
  std::unique_ptr<Table> trains_, classes_, texts_, lists_;
};

}  // namespace corvaly
