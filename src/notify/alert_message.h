// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an alert channel sends: a short Chinese title, a text of one line per
// seat-watch hit or new transfer post, and the alert as the alert command
// reads it. UTF-8.

#include <QDateTime>
#include <QJsonArray>
#include <QString>

namespace corvaly {

struct AlertMessage {
  QString kind;  // "watch", "resale", "test"
  QDateTime time;
  QString watch;  // the saved watch whose hits it carries; empty for others
  QString title;
  QString text;
  QByteArray json;  // {"kind","time","rows"} on one line, without its line feed
};

// kind "watch": "G101 12-24 北京→上海 二等座 7张" per hit; kind "resale": the
// board, train, route, seat, count, date and address of each post.
AlertMessage alertMessage(const QString& kind, const QDateTime& time, const QJsonArray& rows);

// The alert of notify-test.
AlertMessage testAlertMessage(const QDateTime& time);

}  // namespace corvaly
