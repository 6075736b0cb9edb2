// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when another program has changed the watch list file. The file is
// replaced by a rename on each write, so its folder is watched too.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace corvaly {

class WatchFileWatcher : public QObject {
  Q_OBJECT
 public:
  explicit WatchFileWatcher(QString path, QObject* parent = nullptr);

 signals:
  // Once for a burst of changes (a write is a temporary file and a rename).
  void changed();

 private:
  void noticed();

  QString path_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace corvaly
