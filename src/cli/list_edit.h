// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `watches` and `searches` do alike around an edit of the list file:
// the refusals, a damaged list set aside, the exit status.

#include <functional>
#include <string>

#include "watch/watch_store.h"

namespace corvaly::cli {

// A change refused before anything is written.
struct EditRefused {
  std::string message;
};

// Runs `edit`, which changes the list through `store` and may throw
// EditRefused; says when an unreadable list was set aside, then runs
// `printTouched`. kRefused for a refusal or a read-only list, kFetchFailed
// when the file could not be written.
int editListFile(const WatchStore& store, const std::function<WatchStore::Edited()>& edit,
                 const std::function<void()>& printTouched);

// Says why the list cannot be read; `command` ("watches", "searches") names
// the edits that would keep a copy and begin a new one.
void sayUnreadableList(const WatchFileFault& fault, const std::string& command);

}  // namespace corvaly::cli
