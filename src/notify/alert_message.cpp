// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/alert_message.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include "core/alert_command.h"

namespace corvaly {

namespace {

// Turns the rows of an alert into the texts that channels and desktop notices show. alertMessage()
// picks hitLine() or postLine() by kind, joins one line per row and adds the same rows as JSON,
// while hitNotice() makes the short desktop form from lines already written. Nothing is kept
// between calls.
const QString kHitNoticeKey = QStringLiteral("watch ");

// A field that is missing or is not a JSON string reads as empty.
QString field(const QJsonValue& row, const char* name) {
  return row.toObject().value(QLatin1String(name)).toString();
}

// "7" becomes "7张"; 有 and other words stay as they are.
QString seatCount(const QString& seats) {
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  return digits.match(seats).hasMatch() ? seats + QStringLiteral("张") : seats;
}

QString hitLine(const QJsonValue& row) {
  const QString date = field(row, "date");
  // A yyyy-MM-dd date has ten characters and loses the first five, the year and its hyphen; a date
  // of another length stays whole.
  return QStringList{field(row, "trainNo"), date.size() == 10 ? date.mid(5) : date,
                     field(row, "fromStation") + QStringLiteral("→") + field(row, "toStation"),
                     field(row, "seatClass"), seatCount(field(row, "seats"))}
      .join(QLatin1Char(' '));
}

QString postLine(const QJsonValue& row) {
  QStringList parts{field(row, "sourceName"),
                    field(row, "trainNo"),
                    field(row, "route"),
                    field(row, "seatType"),
                    seatCount(field(row, "ticketCount")),
                    field(row, "departDate"),
                    field(row, "postURL")};
  // An empty field would leave two spaces in a row.
  parts.removeAll(QString());
  return parts.join(QLatin1Char(' '));
}

}  // namespace

AlertMessage alertMessage(const QString& kind, const QDateTime& time, const QJsonArray& rows) {
  const bool resale = kind == QLatin1String("resale");
  QStringList lines;
  for (const QJsonValue& row : rows) lines << (resale ? postLine(row) : hitLine(row));
  AlertMessage message;
  message.kind = kind;
  message.time = time;
  // A watch's hits come one alert per watch and day: its name heads them.
  const QString watch = rows.isEmpty() ? QString() : field(rows.first(), "watch");
  // The first row speaks for all, so the rows of a watch alert must share one watch.
  message.watch = resale ? QString() : watch;
  message.title = resale            ? QStringLiteral("搜票: %1 条新转让").arg(rows.size())
                  : watch.isEmpty() ? QStringLiteral("有票提醒")
                                    : QStringLiteral("有票提醒 %1").arg(watch);
  message.text = lines.join(QLatin1Char('\n'));
  message.json = alertJson(kind, time, rows).trimmed();
  return message;
}

AlertMessage testAlertMessage(const QDateTime& time) {
  AlertMessage message;
  message.kind = QStringLiteral("test");
  message.time = time;
  message.title = QStringLiteral("Corvaly 测试提醒");
  message.text = QStringLiteral("这是一条测试提醒，%1 发出。收到它，这个渠道就能送达有票提醒。")
                     .arg(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  message.json = alertJson(QStringLiteral("test"), time, {}).trimmed();
  return message;
}

// Seven lines become the first five and "另有 2 条", six in all; five or fewer are joined as they
// are. cut may be null, and is otherwise set in both cases.
QString noticeText(const QStringList& lines, bool* cut) {
  const bool longer = lines.size() > kNoticeLines;
  if (cut) *cut = longer;
  if (!longer) return lines.join(QLatin1Char('\n'));
  return (lines.mid(0, kNoticeLines) << QStringLiteral("另有 %1 条").arg(lines.size() - kNoticeLines))
      .join(QLatin1Char('\n'));
}

HitNotice hitNotice(const QString& watch, const QStringList& hitLines) {
  HitNotice notice;
  notice.key = kHitNoticeKey + watch;
  notice.title = QStringLiteral("%1 · 有票提醒").arg(watch);
  notice.text = noticeText(hitLines, &notice.cut);
  return notice;
}

// Looks at the prefix alone, so the key of another kind of notice must not begin with it.
bool isHitNoticeKey(const QString& key) { return key.startsWith(kHitNoticeKey); }

}  // namespace corvaly
