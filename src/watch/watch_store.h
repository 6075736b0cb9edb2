// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watch list file, watches.json beside the settings file: read whole,
// changed under a lock file after reading it again (so that the desktop
// program and `corvaly-cli watches` never lose each other's edits), written
// to a hidden file and renamed over the old one (over a link of that name
// too: it is replaced, not written through), readable by its owner only. A
// file that cannot be read is reported with its name and the place of the
// fault and is copied aside before a new list replaces it. A list of a newer
// version, or behind a link to another user's file, is never changed.
// Members this version does not know are written back as they were. The
// saved resale searches live in the same file, beside the watches: one file
// to keep, one lock for both, and a Corvaly that knows no searches keeps
// them as a member it does not know.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "watch/saved_search.h"
#include "watch/saved_watch.h"

namespace corvaly {

inline constexpr int kWatchListVersion = 1;

struct WatchFileFault {
  QString file;
  QString place;  // "line 3, column 7", "watches[1].dates[0]"
  QString what;   // UTF-8 English
  // Not damage: the list is a newer version's, or another user's. No edit
  // sets it aside or replaces it.
  bool readOnly = false;
  QString text() const;  // "FILE: PLACE: WHAT"
};

struct WatchFileRead {
  std::vector<SavedWatch> watches;
  std::vector<SavedSearch> searches;
  QJsonObject unknown;                  // top-level members this version does not read
  std::optional<WatchFileFault> fault;  // the file exists but cannot be read: the list is empty
};

// What a list that follows the file keeps of a read: `fault` and `readOnly`
// as the read found them. True when the file could be read; a fault not
// seen before is told by `tellNew` first.
bool followRead(const WatchFileRead& read, QString& fault, bool& readOnly, const std::function<void()>& tellNew);

// A write or the lock failed; what() names the file.
class WatchStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An edit of a read-only list (WatchFileFault::readOnly); what() says why.
class WatchListReadOnly : public WatchStoreError {
 public:
  using WatchStoreError::WatchStoreError;
};

// watches.json in the folder of the settings file that was read, else in
// $XDG_CONFIG_HOME/corvaly/.
QString watchListPath(const Settings& settings);

class WatchStore {
 public:
  WatchStore(QString path, const Clock& clock) : path_(std::move(path)), clock_(clock) {}

  const QString& path() const { return path_; }
  // A missing file is an empty list.
  WatchFileRead read() const;

  struct Edited {
    std::vector<SavedWatch> watches;  // as written
    std::vector<SavedSearch> searches;
    QString setAside;                 // where the unreadable file was copied; empty if none
  };
  // Takes the lock, reads the file again, lets `change` edit the list and
  // writes it. What `change` throws leaves the file as it was, and so does
  // a failed write. Throws WatchListReadOnly before `change` runs when the
  // list is not this program's to change.
  Edited edit(const std::function<void(std::vector<SavedWatch>&)>& change);
  // As edit, without waiting: while another program holds the lock it
  // returns nothing and `change` does not run.
  std::optional<Edited> tryEdit(const std::function<void(std::vector<SavedWatch>&)>& change);
  // The same for the saved searches; the watches stay as they are.
  Edited editSearches(const std::function<void(std::vector<SavedSearch>&)>& change);
  std::optional<Edited> trySearchEdit(const std::function<void(std::vector<SavedSearch>&)>& change);

 private:
  struct Loaded;
  Loaded load() const;
  // Waits up to waitMs for the lock; a wait of 0 gives up at once and returns nothing.
  std::optional<Edited> editBoth(int waitMs,
                                 const std::function<void(std::vector<SavedWatch>&, std::vector<SavedSearch>&)>& change);
  QString setAside(const QByteArray& bytes) const;

  QString path_;
  const Clock& clock_;
};

}  // namespace corvaly
