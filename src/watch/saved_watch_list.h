// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's watch list: the saved watches as the file holds
// them, kept running by a WatchRunner, changed through the file (so that an
// edit of `corvaly-cli watches` in between is kept) and read again when
// another program changes it. Another program running the same list runs
// it alone: this one shows the list, saves its edits, and runs it once that
// program ends. An edit never waits for the file's lock here: while another
// program holds it, the edit waits in a queue, and the ones after it too.

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "core/clock.h"
#include "watch/watch_edit_queue.h"
#include "watch/watch_file_watcher.h"
#include "watch/watch_run_lock.h"
#include "watch/watch_runner.h"
#include "watch/watch_store.h"

namespace corvaly {

class SavedWatchList : public QObject {
  Q_OBJECT
 public:
  // Reads the file and starts its running watches. The clock must outlive the list.
  SavedWatchList(const QString& path, SeatWatchJob common, const Clock& clock,
                 std::function<double()> jitter = randomJitter(), QObject* parent = nullptr);

  const std::vector<SavedWatch>& watches() const { return watches_; }
  const WatchRunner& runner() const { return runner_; }
  const QString& path() const { return store_.path(); }
  // Why the file could not be read when it was last read (UTF-8); empty when it could.
  const QString& fault() const { return fault_; }
  // The file is a newer version's or another user's: shown as it is, never changed.
  bool readOnly() const { return readOnly_; }
  // What comes of the fault, as the windows say it, in Chinese; the fault
  // itself is its detail. Empty without a fault.
  QString faultNote() const;
  // Who runs the list while another program does; nothing while this one
  // may (also before there is a watch to run).
  const std::optional<WatchRunHolder>& runElsewhere() const { return runLock_.holder(); }

  // Edits are saved waiting: saving() says so.
  bool saving() const { return edits_.waiting(); }

  // This program serves the list on a web page at `address`: it runs the
  // list from now on, or once the program running it ends, and the others
  // are told where the page is.
  void servePage(const QString& address);

  // Each returns false after reporting failed(): the file could not be
  // written. An edit that waits for the lock returns true; a failure after
  // the wait is reported by failed() then.
  bool add(const SavedWatch& watch);
  // The watch called `name` becomes `watch` (its name may change).
  bool replace(const std::string& name, const SavedWatch& watch);
  bool setPaused(const std::string& name, bool paused);
  // The watches named, in one change of the file.
  bool setPaused(const std::vector<std::string>& names, bool paused);
  bool setAllPaused(bool paused);
  bool pauseAll() { return setAllPaused(true); }
  bool remove(const std::string& name);
  bool remove(const std::vector<std::string>& names);

  // The watches stop for good, whatever the file says from now on; their
  // passes in flight end by themselves (settled() of the runner).
  void stopRunning();

  // Reads the file again and follows it; a file that cannot be read leaves
  // the watches as they are and reports its fault.
  void reload();

 signals:
  void changed();
  void savingChanged(bool saving);
  void hitsFound(const corvaly::SeatWatchJob& job, const std::vector<corvaly::SeatHit>& hits);
  // What went wrong with the file: unreadable, set aside, not written; as
  // the windows say it, and in the checks' own words for a tooltip.
  void failed(const QString& message, const QString& detail);

 private:
  // `change` owns what it uses: it may run later, on the queue's thread.
  bool edit(WatchEditQueue::Change change);
  void takeEdited(const WatchStore::Edited& edited);
  void reportUnsaved(const QString& why);
  // Runs the watches while this program holds the list's run lock.
  void follow();

  const Clock& clock_;
  WatchStore store_;
  WatchRunLock runLock_;
  WatchRunner runner_;
  WatchFileWatcher fileWatcher_;
  std::vector<SavedWatch> watches_;
  QString fault_;
  bool readOnly_ = false;
  bool stopped_ = false;
  // Last, so that the edits it still waits for end before the rest.
  WatchEditQueue edits_;
};

}  // namespace corvaly
