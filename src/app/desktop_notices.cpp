// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notices.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace corvaly {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kServerDecidesTimeout = -1;
const QString kAction = QStringLiteral("default");
// NotificationClosed's reason when the user closed the notice.
constexpr uint kDismissedByUser = 2;

}  // namespace

DesktopNotices::DesktopNotices(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  // Every program's notices' actions come as this signal; only ours are taken.
  bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
               SLOT(actionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
               SLOT(notificationClosed(uint, uint)));
}

bool DesktopNotices::serviceAvailable() const {
  if (!bus_.isConnected() || !bus_.interface()) return false;
  const QDBusReply<bool> registered = bus_.interface()->isServiceRegistered(kService);
  // A service that starts on demand is not registered until it is asked.
  if (registered.isValid() && registered.value()) return true;
  const QDBusReply<QStringList> activatable = bus_.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kService);
}

void DesktopNotices::show(const QString& key, const QString& title, const QString& text,
                          const QString& actionText) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  const QStringList actions = actionText.isEmpty() ? QStringList() : QStringList{kAction, actionText};
  call << QStringLiteral("Corvaly") << shownIds_.value(key, 0u) << QStringLiteral("corvaly") << title << text
       << actions << QVariantMap() << kServerDecidesTimeout;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, key, title, text](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            done->deleteLater();
            if (!reply.isValid()) {
              emit failed(key, title, text);
              return;
            }
            shownIds_.insert(key, reply.value());
            emit shown(key);
          });
}

void DesktopNotices::actionInvoked(uint id, const QString& action) {
  if (action != kAction) return;
  for (auto it = shownIds_.cbegin(); it != shownIds_.cend(); ++it)
    if (it.value() == id) emit actionChosen(it.key());
}

void DesktopNotices::notificationClosed(uint id, uint reason) {
  if (reason != kDismissedByUser) return;
  for (auto it = shownIds_.cbegin(); it != shownIds_.cend(); ++it)
    if (it.value() == id) emit dismissed(it.key());
}

}  // namespace corvaly
