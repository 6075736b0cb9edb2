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

// A notice on this desktop (the notification service, a tray balloon or a
// notice over the window) stays a few lines high, however many hits come.
inline constexpr int kNoticeLines = 5;

struct HitNotice {
  QString key;    // one per watch: a watch's later hits replace its notice
  QString title;  // the watch's name first, which a cut title keeps
  QString text;   // at most kNoticeLines lines, then "另有 N 条"
  bool cut = false;  // lines were left out: the watch list's hit rows have them all
};

// The first kNoticeLines lines, then "另有 N 条" for the rest.
QString noticeText(const QStringList& lines, bool* cut = nullptr);
HitNotice hitNotice(const QString& watch, const QStringList& hitLines);
// Whether a notice's key is that of a watch's hits.
bool isHitNoticeKey(const QString& key);

}  // namespace corvaly
