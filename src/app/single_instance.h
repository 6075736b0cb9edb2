// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running instance per user. The first start takes a lock file and
// listens on a local socket; a later start finds the lock taken, asks the
// first over the socket to come forward and ends. Both live in the user's
// runtime folder (the temporary folder where there is none), named after
// the application title and the user id.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace corvaly {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& title, QObject* parent = nullptr);

  // True when this process is the first instance; otherwise the first has
  // been asked to come forward.
  bool claim();

  QString serverName() const { return serverName_; }

 signals:
  void comeForwardRequested();

 private:
  void askFirstToComeForward();

  QString serverName_;
  QLockFile lock_;
  QLocalServer server_;
};

}  // namespace corvaly
