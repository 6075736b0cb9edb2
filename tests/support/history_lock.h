// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program holding the history file's write lock: a child process
// that opens the file and holds BEGIN EXCLUSIVE until it is released, or a
// minute has passed should the test die first.

#include <sqlite3.h>

#include <QFile>
#include <QString>

#include "support/child_holder.h"

namespace corvaly::test {

class HistoryLockHolder : public ChildHolder {
 public:
  explicit HistoryLockHolder(const QString& path)
      : ChildHolder(
            [file = QFile::encodeName(path)] {
              sqlite3* db = nullptr;
              return sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            },
            60000) {}
};

}  // namespace corvaly::test
