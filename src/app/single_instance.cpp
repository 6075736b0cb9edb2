// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace corvaly {

namespace {

// A socket path may not hold the title's characters (and has a short length
// limit), so the name is a hash of the title plus the user id.
QString instancePath(const QString& title) {
  const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QString name = QStringLiteral("corvaly-%1-%2").arg(QString::fromLatin1(hash)).arg(getuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
  return QDir(folder).filePath(name);
}

constexpr char kComeForward[] = "come-forward\n";

}  // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), serverName_(instancePath(title)), lock_(serverName_ + QStringLiteral(".lock")) {
  // A running instance holds the lock however long it runs; only a lock whose
  // process has gone (a crashed run) is taken over.
  lock_.setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains("come-forward")) emit comeForwardRequested();
      });
    }
  });
}

bool SingleInstance::claim() {
  if (lock_.tryLock(0)) {
    // A socket left by a crashed run would make listen() fail.
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName_);
    return true;
  }
  askFirstToComeForward();
  return false;
}

void SingleInstance::askFirstToComeForward() {
  // The first instance may still be starting: try for a short while.
  const QDeadlineTimer deadline(2000);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(200)) {
      socket.write(kComeForward);
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
      return;
    }
    QThread::msleep(50);
  }
}

}  // namespace corvaly
