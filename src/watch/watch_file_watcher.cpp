// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_file_watcher.h"

#include <QFileInfo>

#include "core/atomic_file.h"

namespace corvaly {

namespace {

// Folder and file events both restart one single-shot timer whose timeout emits changed, so a
// burst is told once, 200 ms after its last event.
constexpr int kSettleMs = 200;

}  // namespace

WatchFileWatcher::WatchFileWatcher(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  const QString dir = QFileInfo(path_).absolutePath();
  makePrivateFolder(dir);  // the list it will hold is its owner's alone
  watcher_.addPath(dir);
  if (QFileInfo::exists(path_)) watcher_.addPath(path_);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WatchFileWatcher::noticed);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WatchFileWatcher::noticed);
  connect(&settle_, &QTimer::timeout, this, &WatchFileWatcher::changed);
}

void WatchFileWatcher::noticed() {
  // The renamed file is a new one: watch it again.
  if (QFileInfo::exists(path_) && !watcher_.files().contains(path_)) watcher_.addPath(path_);
  settle_.start();
}

}  // namespace corvaly
