// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/saved_watch_list.h"

#include <algorithm>

namespace corvaly {

// Holds the watches as the list file last gave them and runs them while this program has the run
// lock. Each edit is a function over the watch vector: edit() tries it on the store at once or
// leaves it to the queue, and either way takeEdited() adopts the saved result. Changes made to the
// file by others arrive through reload(). Both paths, and the signal that the lock was taken, end
// in follow(), which decides whether the runner gets the list.
SavedWatchList::SavedWatchList(const QString& path, SeatWatchJob common, const Clock& clock,
                               std::function<double()> jitter, QObject* parent)
    : QObject(parent),
      clock_(clock),
      store_(path, clock),
      runLock_(path),
      runner_(std::move(common), clock, std::move(jitter)),
      fileWatcher_(path),
      edits_(path) {
  connect(&edits_, &WatchEditQueue::saved, this, &SavedWatchList::takeEdited);
  connect(&edits_, &WatchEditQueue::failed, this, &SavedWatchList::reportUnsaved);
  connect(&edits_, &WatchEditQueue::waitingChanged, this, &SavedWatchList::savingChanged);
  connect(&runner_, &WatchRunner::changed, this, &SavedWatchList::changed);
  connect(&runner_, &WatchRunner::hitsFound, this, &SavedWatchList::hitsFound);
  connect(&fileWatcher_, &WatchFileWatcher::changed, this, &SavedWatchList::reload);
  connect(&runLock_, &WatchRunLock::taken, this, &SavedWatchList::follow);
  connect(&runLock_, &WatchRunLock::holderChanged, this, &SavedWatchList::changed);
  // No caller can have connected yet, so a fault met here is learnt from faultNote(), not from
  // failed().
  reload();
}

void SavedWatchList::reload() {
  const WatchFileRead read = store_.read();
  readOnly_ = read.fault && read.fault->readOnly;
  if (read.fault) {
    const QString fault = read.fault->text();
    // A file that stays unreadable in the same way reports failed() once, however often it is read
    // again; changed() still goes out each time.
    const bool fresh = fault != fault_;
    fault_ = fault;
    if (fresh) emit failed(faultNote(), fault_);
    emit changed();
    // Leaving before follow() keeps watches_ and the runner on the last list that could be read.
    return;
  }
  fault_.clear();
  watches_ = read.watches;
  follow();
}

// Once the lock is held, even an empty list goes to the runner, so removing the last watch reaches
// it too.
void SavedWatchList::follow() {
  if (stopped_) return;
  // The lock is taken once there is a watch to run, so that an empty list
  // leaves the running to whichever program gets a watch first.
  if (runLock_.held() || (!watches_.empty() && runLock_.claim()))
    runner_.follow(watches_);
  else
    emit changed();
}

void SavedWatchList::stopRunning() {
  // Set first, so that a later reload, saved edit or lock signal cannot start the watches again
  // through follow().
  stopped_ = true;
  runner_.stopAll();
}

void SavedWatchList::servePage(const QString& address) {
  runLock_.setPage(address);
  // Unlike follow(), this claims the lock even for an empty list.
  if (runLock_.claim() && !stopped_) runner_.follow(watches_);
}

QString SavedWatchList::faultNote() const {
  if (fault_.isEmpty()) return {};
  return (readOnly_ ? QStringLiteral("提醒列表 %1 来自较新的 Corvaly 或属于其他用户，在此只读，不会被修改")
                    : QStringLiteral("提醒列表无法读取：%1。文件保持原样；下次修改前会另存一份副本"))
      .arg(path());
}

bool SavedWatchList::edit(WatchEditQueue::Change change) {
  // Behind edits that wait, an edit waits too, so that they keep their order.
  if (!edits_.waiting()) {
    try {
      if (const std::optional<WatchStore::Edited> edited = store_.tryEdit(change)) {
        takeEdited(*edited);
        return true;
      }
    } catch (const WatchStoreError& e) {
      reportUnsaved(QString::fromStdString(e.what()));
      return false;
    }
  }
  // tryEdit() was given the change without moving it, so it is still whole here. An edit that
  // threw has returned already and is not queued.
  edits_.push(std::move(change), clock_.now());
  return true;
}

void SavedWatchList::takeEdited(const WatchStore::Edited& edited) {
  // Must come before fault_ is cleared, as the old fault is the message's detail.
  if (!edited.setAside.isEmpty())
    emit failed(QStringLiteral("提醒列表无法读取：%1。原文件已另存为 %2").arg(path(), edited.setAside),
                fault_);
  fault_.clear();
  watches_ = edited.watches;
  follow();
}

void SavedWatchList::reportUnsaved(const QString& why) {
  emit failed(QStringLiteral("提醒列表 %1 没能保存，改动没有生效，文件保持原样").arg(path()), why);
}

bool SavedWatchList::add(const SavedWatch& watch) {
  return edit([watch](std::vector<SavedWatch>& watches) {
    SavedWatch added = watch;
    // The name is chosen against the list being edited, not watches_, which may be older by the
    // time a queued edit runs.
    added.name = freeWatchName(watches, watch.name);
    watches.push_back(added);
  });
}

bool SavedWatchList::replace(const std::string& name, const SavedWatch& watch) {
  return edit([name, watch](std::vector<SavedWatch>& watches) {
    SavedWatch* old = findWatch(watches, name);
    SavedWatch changed = watch;
    if (old) changed.unknown = old->unknown;
    // The other watches' names are theirs: a clash gets a number.
    std::vector<SavedWatch> others;
    // Leaving the watch itself out lets it keep its name: "A" replaced by "A" stays "A", while "A"
    // renamed to a taken "B" becomes "B (2)". A watch no longer in the list is appended.
    std::copy_if(watches.begin(), watches.end(), std::back_inserter(others),
                 [&](const SavedWatch& w) { return w.name != name; });
    changed.name = freeWatchName(others, watch.name);
    if (old)
      *old = changed;
    else
      watches.push_back(changed);
  });
}

bool SavedWatchList::setPaused(const std::string& name, bool paused) {
  return setPaused(std::vector<std::string>{name}, paused);
}

bool SavedWatchList::setPaused(const std::vector<std::string>& names, bool paused) {
  return edit([names, paused](std::vector<SavedWatch>& watches) {
    // Names no longer in the list are skipped, and the rest still change.
    for (const std::string& name : names)
      if (SavedWatch* watch = findWatch(watches, name)) watch->paused = paused;
  });
}

bool SavedWatchList::setAllPaused(bool paused) {
  return edit([paused](std::vector<SavedWatch>& watches) {
    for (SavedWatch& watch : watches) watch.paused = paused;
  });
}

bool SavedWatchList::remove(const std::string& name) { return remove(std::vector<std::string>{name}); }

bool SavedWatchList::remove(const std::vector<std::string>& names) {
  return edit([names](std::vector<SavedWatch>& watches) {
    std::erase_if(watches, [&](const SavedWatch& w) {
      return std::find(names.begin(), names.end(), w.name) != names.end();
    });
  });
}

}  // namespace corvaly
