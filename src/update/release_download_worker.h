#pragma once
// The release download's worker. It never touches the window: it posts
// WM_UPDATE_PROGRESS and WM_UPDATE_FAILED to it, which arrive on the
// interface thread in the order posted, and are dropped once the window is
// gone.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <string>

#include "core/leaving.h"
#include "update/release_download.h"

namespace corvaly {

// The two messages keep their numbers as event types.
inline constexpr QEvent::Type WM_UPDATE_PROGRESS =
    static_cast<QEvent::Type>(2025);  // lParam: percentage, 0 to 100
inline constexpr QEvent::Type WM_UPDATE_FAILED = static_cast<QEvent::Type>(2026);  // lParam: 1

class UpdateMessage : public QEvent {
 public:
  UpdateMessage(Type type, long lParam) : QEvent(type), lParam(lParam) {}
  const long lParam;
};

// Downloads the release once into updateFileName; nobody waits for it, it
// stops only when the program leaves (leaving the partial file removed), and
// it deletes itself when it ends. Connect to finished() before
// launch() to learn when the file stands complete under its name (or the
// download has failed, after WM_UPDATE_FAILED).
class ReleaseDownload final : public QThread {
 public:
  ReleaseDownload(std::string address, QPointer<QObject> window, QString updateFileName, StreamLimits limits,
                  LeavingPtr leaving = nullptr);
  // Runs it; it deletes itself when it ends.
  void launch();

 private:
  void run() override;
  void post(QEvent::Type type, long lParam) const;

  const std::string address_;
  const QPointer<QObject> window_;
  const QString updateFileName_;
  const StreamLimits limits_;
  const LeavingPtr leaving_;
};

}  // namespace corvaly
