// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices through the desktop's notification service (the freedesktop
// notification interface on the session bus), which every Linux desktop
// provides, with or without a notification area. A notice replaces the one
// shown before under the same key, so a watch's hits never pile up.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QList>
#include <QString>
#include <optional>

namespace corvaly {

// What a notice offers besides being read: the service's name for it
// ("default" is clicking the notice itself) and its caption.
struct NoticeAction {
  QString id;
  QString text;
};

class DesktopNotices final : public QObject {
  Q_OBJECT
 public:
  explicit DesktopNotices(QDBusConnection bus, QObject* parent = nullptr);

  // Whether a notification service is on the bus now.
  bool serviceAvailable() const;
  // Sends the notice without waiting for the service, which then answers
  // with shown or failed. The actions go where the service shows actions,
  // as its capabilities say (asked with the first notice that has some);
  // the one chosen comes back as actionChosen.
  void show(const QString& key, const QString& title, const QString& text,
            const QList<NoticeAction>& actions = {});

 signals:
  void shown(const QString& key);
  void failed(const QString& key, const QString& title, const QString& text);
  void actionChosen(const QString& key, const QString& action);
  // The user closed the key's notice (not one that timed out).
  void dismissed(const QString& key);

 private slots:
  void actionInvoked(uint id, const QString& action);
  void notificationClosed(uint id, uint reason);

 private:
  void notify(const QString& key, const QString& title, const QString& text, const QStringList& actions);

  QDBusConnection bus_;
  QHash<QString, uint> shownIds_;  // the service's number of each key's last notice
  std::optional<bool> offersActions_;  // asked once
};

}  // namespace corvaly
