// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices through the desktop's notification service (the freedesktop
// notification interface on the session bus), which every Linux desktop
// provides, with or without a notification area. A notice replaces the one
// shown before under the same key, so a watch's hits never pile up.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

namespace corvaly {

class DesktopNotices final : public QObject {
  Q_OBJECT
 public:
  explicit DesktopNotices(QDBusConnection bus, QObject* parent = nullptr);

  // Whether a notification service is on the bus now.
  bool serviceAvailable() const;
  // Sends the notice without waiting for the service, which then answers
  // with shown or failed. With an action text the notice offers that one
  // action, which comes back as actionChosen.
  void show(const QString& key, const QString& title, const QString& text, const QString& actionText = {});

 signals:
  void shown(const QString& key);
  void failed(const QString& key, const QString& title, const QString& text);
  void actionChosen(const QString& key);
  // The user closed the key's notice (not one that timed out).
  void dismissed(const QString& key);

 private slots:
  void actionInvoked(uint id, const QString& action);
  void notificationClosed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  QHash<QString, uint> shownIds_;  // the service's number of each key's last notice
};

}  // namespace corvaly
