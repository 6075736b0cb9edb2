// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/saved_search_list.h"

#include <algorithm>

namespace corvaly {

namespace {

// The searches take turns of their own: a list of searches alone is run
// while another program runs the watches of the same file, and the other
// way round.
QString searchRunKey(const QString& path) { return path + QStringLiteral(".searches"); }

}  // namespace

// The members are built in the order the header declares them: clock_ must come before store_,
// which refers to it. The signals are connected before the first reload, so that a lock taken or a
// runner change during it is already followed.
SavedSearchList::SavedSearchList(const QString& path, SearchJob job, QObject* parent)
    : QObject(parent),
      clock_(job.clock),
      store_(path, clock_),
      runLock_(searchRunKey(path)),
      runner_(job),
      fileWatcher_(path) {
  connect(&runner_, &SearchRunner::changed, this, &SavedSearchList::changed);
  connect(&runner_, &SearchRunner::postsFound, this, &SavedSearchList::postsFound);
  connect(&fileWatcher_, &WatchFileWatcher::changed, this, &SavedSearchList::reload);
  connect(&runLock_, &WatchRunLock::taken, this, &SavedSearchList::follow);
  connect(&runLock_, &WatchRunLock::holderChanged, this, &SavedSearchList::changed);
  reload();
}

void SavedSearchList::reload() {
  const WatchFileRead read = store_.read();
  if (!followRead(read, fault_, readOnly_, [this] { emit failed(faultNote(), fault_); })) {
    // searches_ stays as it was last read, and changed still goes out so that a window can show
    // the new fault or read-only state.
    emit changed();
    return;
  }
  searches_ = read.searches;
  follow();
}

// The lock is claimed only for a list that is not empty. Once it is held, an emptied list still
// goes to the runner, which would otherwise keep running removed searches. Without the lock,
// nothing is started and changed is emitted directly.
void SavedSearchList::follow() {
  // Taken once there is a search to run, as the watches' lock is.
  if (!stopped_ && (runLock_.held() || (!searches_.empty() && runLock_.claim())))
    runner_.follow(searches_);
  else
    emit changed();
}

QString SavedSearchList::faultNote() const {
  if (fault_.isEmpty()) return {};
  return (readOnly_ ? QStringLiteral("搜索列表 %1 来自较新的 Corvaly 或属于其他用户，在此只读，不会被修改")
                    : QStringLiteral("搜索列表无法读取：%1。文件保持原样；下次修改前会另存一份副本"))
      .arg(path());
}

void SavedSearchList::stop() {
  // Set before the runner stops, so that a later reload or a lock taken late cannot start the
  // searches again through follow().
  stopped_ = true;
  runner_.stopAll();
}

// The change is applied to the list the store hands over, not to searches_, which is then replaced
// by the result. A change must therefore find its search by name within that list and keep no
// pointer into searches_.
bool SavedSearchList::edit(const std::function<void(std::vector<SavedSearch>&)>& change) {
  try {
    // The window's thread never waits for the lock: while another program
    // edits the list, the change is refused and said so.
    const std::optional<WatchStore::Edited> tried = store_.trySearchEdit(change);
    if (!tried) {
      emit failed(QStringLiteral("搜索列表 %1 正被另一个 Corvaly 修改，改动没有生效，请稍后再试").arg(path()),
                  QStringLiteral("%1.lock: another Corvaly is changing the list").arg(path()));
      return false;
    }
    const WatchStore::Edited& edited = *tried;
    // The old fault is the detail of this message, so it is cleared only afterwards.
    if (!edited.setAside.isEmpty())
      emit failed(QStringLiteral("搜索列表无法读取：%1。原文件已另存为 %2").arg(path(), edited.setAside), fault_);
    fault_.clear();
    searches_ = edited.searches;
    follow();
    return true;
  } catch (const WatchStoreError& e) {
    emit failed(QStringLiteral("搜索列表 %1 没能保存，改动没有生效，文件保持原样").arg(path()),
                QString::fromStdString(e.what()));
    return false;
  }
}

bool SavedSearchList::add(const SavedSearch& search) {
  return edit([&](std::vector<SavedSearch>& searches) {
    // The twin and the free name are both looked up in the list being edited. Finding a twin
    // leaves the list alone and still counts as success.
    if (findSameSearch(searches, search)) return;
    SavedSearch added = search;
    added.name = freeSearchName(searches, search.name);
    searches.push_back(added);
  });
}

bool SavedSearchList::setPaused(const std::string& name, bool paused) {
  return edit([&](std::vector<SavedSearch>& searches) {
    // An unknown name changes nothing, yet edit() returns true: false means that the file was busy
    // or not written.
    if (SavedSearch* search = findSearch(searches, name)) search->paused = paused;
  });
}

bool SavedSearchList::remove(const std::string& name) {
  return edit([&](std::vector<SavedSearch>& searches) {
    std::erase_if(searches, [&](const SavedSearch& s) { return s.name == name; });
  });
}

const SavedSearch* findSameSearch(const std::vector<SavedSearch>& searches, const SavedSearch& search) {
  // Name and paused state do not count, so a paused search also stands in the way of adding its
  // twin.
  const auto same = std::find_if(searches.begin(), searches.end(),
                                 [&](const SavedSearch& s) { return s.sameQuery(search); });
  return same == searches.end() ? nullptr : &*same;
}

}  // namespace corvaly
