// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notices.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace corvaly {

namespace {

// Sends notices to the desktop's notification service over D-Bus and turns its answers into Qt
// signals. A notice with actions first needs to know whether the service shows them, so the first
// such notice waits for that answer before it is sent. The number the service returns is kept
// under the notice's key, which lets a later notice replace the earlier one and lets incoming
// signals be traced back to a key.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kServerDecidesTimeout = -1;
// NotificationClosed's reason when the user closed the notice.
constexpr uint kDismissedByUser = 2;

}  // namespace

DesktopNotices::DesktopNotices(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  // Every program's notices' actions come as this signal; only ours are taken.
  bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
               SLOT(actionInvoked(uint, QString)));
  // Connected by signature, so the slot's parameter types must stay in step with the signal's
  // arguments.
  bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
               SLOT(notificationClosed(uint, uint)));
}

// Asks the bus and waits for its answer, unlike the sending of notices.
bool DesktopNotices::serviceAvailable() const {
  if (!bus_.isConnected() || !bus_.interface()) return false;
  const QDBusReply<bool> registered = bus_.interface()->isServiceRegistered(kService);
  // A service that starts on demand is not registered until it is asked.
  if (registered.isValid() && registered.value()) return true;
  const QDBusReply<QStringList> activatable = bus_.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kService);
}

void DesktopNotices::show(const QString& key, const QString& title, const QString& text,
                          const QList<NoticeAction>& actions) {
  // One flat list of id and caption in turn: two actions give four entries.
  QStringList offered;
  for (const NoticeAction& action : actions) offered << action.id << action.text;
  if (offered.isEmpty() || offersActions_) {
    notify(key, title, text, offersActions_.value_or(false) ? offered : QStringList());
    return;
  }
  // Asked without waiting: the service may answer slowly, or be this program.
  const QDBusMessage ask =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
  // The reply comes after this method has returned, so the lambda holds copies of the notice.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, key, title, text, offered](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<QStringList> capabilities = *done;
            done->deleteLater();
            // A service that cannot say is asked again with the next notice.
            if (capabilities.isValid())
              offersActions_ = capabilities.value().contains(QStringLiteral("actions"));
            // After a failed query offersActions_ is still empty, so the notice goes out without
            // its actions instead of being lost.
            notify(key, title, text, offersActions_.value_or(false) ? offered : QStringList());
          });
}

void DesktopNotices::notify(const QString& key, const QString& title, const QString& text,
                            const QStringList& actions) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // Number 0 asks for a new notice. If the service answers 7, the key's next call passes 7 and
  // replaces that one.
  call << QStringLiteral("Corvaly") << shownIds_.value(key, 0u) << QStringLiteral("corvaly") << title << text
       << actions << QVariantMap() << kServerDecidesTimeout;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, key, title, text](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            done->deleteLater();
            if (!reply.isValid()) {
              // Hands the text back with the key, so a receiver can show it another way; the key's
              // earlier number is kept.
              emit failed(key, title, text);
              return;
            }
            shownIds_.insert(key, reply.value());
            emit shown(key);
          });
}

// Searches the numbers for the key; one that is not found belongs to another program's notice and
// is ignored.
void DesktopNotices::actionInvoked(uint id, const QString& action) {
  for (auto it = shownIds_.cbegin(); it != shownIds_.cend(); ++it)
    if (it.value() == id) emit actionChosen(it.key(), action);
}

// Expiry and other reasons are dropped here. The number stays stored after a dismissal, so the
// key's next notice still passes it.
void DesktopNotices::notificationClosed(uint id, uint reason) {
  if (reason != kDismissedByUser) return;
  for (auto it = shownIds_.cbegin(); it != shownIds_.cend(); ++it)
    if (it.value() == id) emit dismissed(it.key());
}

}  // namespace corvaly
