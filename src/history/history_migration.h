// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history file's schemas, one step from each to the next. A step runs
// inside the one transaction that brings the file up to date, so that a
// program killed on the way leaves the file as it was: a file is of one
// schema, never of two.

#include <cstdint>
#include <functional>

#include "history/sqlite_handle.h"

namespace corvaly {

inline constexpr std::int64_t kHistorySchemaVersion = 2;

// The share of the rows moved so far, 0 to 100, told a few times over for a
// file large enough to take a while.
using MigrationProgress = std::function<void(int percent)>;

// Brings the file from its user_version up to `toVersion` (at most
// kHistorySchemaVersion); throws SqlError.
void migrateHistory(SqlConnection& db, std::int64_t toVersion, const MigrationProgress& progress);

// Gives the room of free pages back when they are most of the file, as
// after a migration moved the rows out of the old tables (also one whose
// compacting was cut short), and empties the write-ahead log.
void compactWhenMostlyFree(SqlConnection& db);

// Whole seconds of a time in milliseconds: the second it falls in, and the
// first second at or after it.
std::int64_t secondOf(std::int64_t ms);
std::int64_t secondFrom(std::int64_t ms);

}  // namespace corvaly
