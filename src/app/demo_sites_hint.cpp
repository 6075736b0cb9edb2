// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/demo_sites_hint.h"

#include <QTcpSocket>
#include <QTimer>

#include "app/main_window.h"
#include "core/gbk.h"

namespace corvaly {

namespace {

// Tries a TCP connection in the background and shows a failure text if it is refused or takes too
// long. The socket belongs to the window and the timer to the socket, so closing down early takes
// both along.
constexpr int kKnockMs = 2000;
// Two lines: the overlay holds about twenty characters a line.
constexpr const char* kDemoSitesDown = "演示站点未运行，请先启动\ncorvaly-demo-sites";

}  // namespace

void hintWhenDemoSitesAreDown(MainWindow& form) {
  if (!form.settings().file.isEmpty()) return;
  const QString host = QString::fromStdString(form.settings().remainingTicketHost);
  const int colon = host.lastIndexOf(QLatin1Char(':'));
  const QString name = colon < 0 ? host : host.left(colon);
  const quint16 port = colon < 0 ? 80 : host.mid(colon + 1).toUShort();

  auto* socket = new QTcpSocket(&form);
  auto* giveUp = new QTimer(socket);
  giveUp->setSingleShot(true);
  // Signals are disconnected before abort(), so that ending the attempt cannot call a handler
  // again.
  const auto done = [socket, giveUp] {
    giveUp->stop();
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  };
  const auto down = [&form, done] {
    done();
    // A query started meanwhile owns the overlay.
    if (form.statusShown()) return;
    const std::string text = utf8ToGbk(kDemoSitesDown);
    // showStatus brings up the turning indicator, which reportStatusFailure then replaces, so the
    // order matters.
    form.showStatus(text);
    form.reportStatusFailure(text);
  };
  QObject::connect(socket, &QTcpSocket::connected, socket, done);
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket, down);
  QObject::connect(giveUp, &QTimer::timeout, socket, down);
  giveUp->start(kKnockMs);
  socket->connectToHost(name, port);
}

}  // namespace corvaly
