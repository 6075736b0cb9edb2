#pragma once
// The release download's worker. It never touches the window: it posts
// ReleaseDownloadEvents to it, which arrive on the interface thread in the
// order posted, and are dropped once the window is gone.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <string>

#include "core/leaving.h"
#include "update/release_download.h"

namespace corvaly {

class ReleaseDownloadEvent : public QEvent {
 public:
  static constexpr Type kProgress = static_cast<Type>(2025);  // value: percentage, 0 to 100
  static constexpr Type kFailed = static_cast<Type>(2026);    // value: 1

  ReleaseDownloadEvent(Type type, long value) : QEvent(type), value(value) {}
  const long value;
};

// Downloads the release once into updateFileName; nobody waits for it, it
// stops only when the program leaves (leaving the partial file removed), and
// it deletes itself when it ends. Connect to finished() before
// launch() to learn when the file stands complete under its name (or the
// download has failed, after kFailed).
class ReleaseDownloadWorker final : public QThread {
 public:
  ReleaseDownloadWorker(std::string address, QPointer<QObject> window, QString updateFileName,
                        StreamLimits limits, LeavingPtr leaving = nullptr);
  // Runs it; it deletes itself when it ends.
  void launch();

 private:
  void run() override;
  void post(QEvent::Type type, long value) const;

  const std::string address_;
  const QPointer<QObject> window_;
  const QString updateFileName_;
  const StreamLimits limits_;
  const LeavingPtr leaving_;
};

}  // namespace corvaly
