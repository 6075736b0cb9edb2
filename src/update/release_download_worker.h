// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The release download's worker. It never touches the window: it posts
// ReleaseDownloadEvents to it, which arrive on the interface thread in the
// order posted, and are dropped once the window is gone.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include "core/leaving.h"
#include "update/release_download.h"
#include "update/update_check.h"

namespace corvaly {

class ReleaseDownloadEvent : public QEvent {
 public:
  static constexpr Type kProgress = static_cast<Type>(2025);  // value: percentage, 0 to 100
  static constexpr Type kFailed = static_cast<Type>(2026);    // value: kNotSaved or kChecksumMismatch
  static constexpr Type kSaved = static_cast<Type>(2027);     // savedFile: where the release stands

  static constexpr long kNotSaved = 1;          // no answer, a failed transfer or a failed write
  static constexpr long kChecksumMismatch = 2;  // the body was not the release described; removed

  ReleaseDownloadEvent(Type type, long value, QString savedFile = {})
      : QEvent(type), value(value), savedFile(std::move(savedFile)) {}
  const long value;
  const QString savedFile;
};

// Where and how one release is saved.
struct ReleaseDownloadJob {
  ReleaseDescription release;
  QString folder;     // the file goes here ...
  QString fileName;   // ... under this name, or a free one made from it
  QString stateFile;  // remembers the release once saved; none when empty
  StreamLimits limits;
  LeavingPtr leaving;
};

// Downloads the release once; nobody waits for it, it stops only when the
// program leaves (leaving no partial file), and it deletes itself when it
// ends. A saved release is remembered in the state file whether or not the
// window still exists.
class ReleaseDownloadWorker final : public QThread {
 public:
  ReleaseDownloadWorker(ReleaseDownloadJob job, QPointer<QObject> window);
  // Runs it; it deletes itself when it ends.
  void launch();

 private:
  void run() override;
  void post(QEvent::Type type, long value, const QString& savedFile = {}) const;

  const ReleaseDownloadJob job_;
  const QPointer<QObject> window_;
};

}  // namespace corvaly
