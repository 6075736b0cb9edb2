// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved resale searches as the list file holds them, kept running by a
// SearchRunner, changed through the file (so that an edit of `corvaly-cli
// searches` in between is kept) and read again when another program changes
// it. One program runs the searches at a time, as the watches: another
// program shows them, saves its edits, and runs them once that one ends.

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "watch/saved_search.h"
#include "watch/search_runner.h"
#include "watch/watch_file_watcher.h"
#include "watch/watch_run_lock.h"
#include "watch/watch_store.h"

namespace corvaly {

class SavedSearchList : public QObject {
  Q_OBJECT
 public:
  // Reads the file at `path` and starts its running searches.
  SavedSearchList(const QString& path, SearchJob job, QObject* parent = nullptr);

  const std::vector<SavedSearch>& searches() const { return searches_; }
  const SearchRunner& runner() const { return runner_; }
  // The running searches and those started later fetch with these settings.
  void useSettings(const Settings& settings) { runner_.useSettings(settings); }
  const QString& path() const { return store_.path(); }
  // Why the file could not be read when it was last read (UTF-8); empty when it could.
  const QString& fault() const { return fault_; }
  // The file is a newer version's or another user's: shown as it is, never changed.
  bool readOnly() const { return readOnly_; }
  // What comes of the fault, as the windows say it, in Chinese; the fault
  // itself is its detail. Empty without a fault.
  QString faultNote() const;
  // Who runs the searches while another program does; nothing while this one may.
  const std::optional<WatchRunHolder>& runElsewhere() const { return runLock_.holder(); }

  // Each returns false after reporting failed(): the file could not be written.
  // A search asking what a saved one asks already is not saved twice.
  bool add(const SavedSearch& search);
  bool setPaused(const std::string& name, bool paused);
  bool remove(const std::string& name);
  // No further posts are told; the running searches stop and their
  // workers end by themselves (settled() of the runner).
  void stop();

  // Reads the file again and follows it; a file that cannot be read leaves
  // the searches as they are and reports its fault.
  void reload();

 signals:
  // The list, or what runs of it, changed.
  void changed();
  // A running search showed posts not seen before, as their alert carries them.
  void postsFound(const std::string& name, const QJsonArray& rows);
  // What went wrong with the file: unreadable, set aside, not written; as
  // the windows say it, and in the checks' own words for a tooltip.
  void failed(const QString& message, const QString& detail);

 private:
  bool edit(const std::function<void(std::vector<SavedSearch>&)>& change);
  // Runs the searches while this program holds their run lock.
  void follow();

  const Clock clock_;  // the store's, which keeps a reference
  WatchStore store_;
  WatchRunLock runLock_;
  SearchRunner runner_;
  WatchFileWatcher fileWatcher_;
  std::vector<SavedSearch> searches_;
  QString fault_;
  bool readOnly_ = false;
  bool stopped_ = false;
};

// A saved search asking what `search` asks, or null.
const SavedSearch* findSameSearch(const std::vector<SavedSearch>& searches, const SavedSearch& search);

}  // namespace corvaly
