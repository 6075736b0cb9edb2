// SPDX-License-Identifier: GPL-3.0-or-later
// Notices through a stand-in notification service on a private session bus:
// the call carries the title and text, and a later notice of the same key
// replaces the earlier one while another key gets a notice of its own. The
// bus knows no service of the machine's, so an installed notification
// daemon cannot be started on it.

#include "app/desktop_notices.h"

#include "app/web_page_opener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "support/process_start.h"
#include "support/test_main.h"

using corvaly::DesktopNotices;
using corvaly::NoticeAction;

namespace {

// What the desktop's service would do, with each call recorded.
class StandInNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct Call {
    uint replacesId;
    QString summary;
    QString body;
    QStringList actions;
  };
  QList<Call> calls;
  QStringList capabilities{"actions", "body"};
  int capabilityCalls = 0;

 public slots:
  QStringList GetCapabilities() {
    ++capabilityCalls;
    return capabilities;
  }
  uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    calls.append({replacesId, summary, body, actions});
    return replacesId != 0 ? replacesId : nextId_++;
  }

 private:
  // Must not start at 0, which in a Notify call means that nothing is replaced.
  uint nextId_ = 41;
};

// A session bus of the test's own: it listens in folder and starts services
// only from the empty services folder beside it, not from the machine's
// service folders as a bus started with --session would.
QString writeBusConfig(const QString& folder) {
  const QString services = folder + QStringLiteral("/services");
  const QString file = folder + QStringLiteral("/bus.conf");
  QDir().mkpath(services);
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:dir=%1</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <servicedir>%2</servicedir>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n")
                .arg(folder.toHtmlEscaped(), services.toHtmlEscaped())
                .toUtf8());
  return file;
}

}  // namespace

class DesktopNoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (corvaly::test::kProgramsCannotStart) QSKIP(corvaly::test::kProgramsCannotStartWhy);
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
      QSKIP("dbus-daemon is not installed");
    QVERIFY(busFolder_.isValid());
    const QString config = writeBusConfig(busFolder_.path());
    QVERIFY(!config.isEmpty());
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(daemon_.waitForStarted());
    QVERIFY(daemon_.waitForReadyRead(10000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
  }

  void cleanupTestCase() {
    daemon_.kill();
    daemon_.waitForFinished();
  }

  void noServiceNoNotices() {
    const QDBusConnection client = QDBusConnection::connectToBus(address_, QStringLiteral("client-alone"));
    QVERIFY(client.isConnected());
    QVERIFY(!DesktopNotices(client).serviceAvailable());
    QVERIFY(!DesktopNotices(QDBusConnection(QStringLiteral("never connected"))).serviceAvailable());
  }

  void aKeysLaterNoticeReplacesItsEarlierOne() {
    QDBusConnection serviceBus = QDBusConnection::connectToBus(address_, QStringLiteral("service"));
    StandInNotificationService service;
    QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    DesktopNotices notices(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
    QVERIFY(notices.serviceAvailable());
    QSignalSpy shown(&notices, &DesktopNotices::shown);
    QSignalSpy failed(&notices, &DesktopNotices::failed);
    notices.show(QStringLiteral("watch a"), QStringLiteral("有票提醒 2011-01-07"),
                 QStringLiteral("G1 硬卧 5"));
    QTRY_COMPARE(shown.count(), 1);
    notices.show(QStringLiteral("watch b"), QStringLiteral("有票提醒 2011-01-08"),
                 QStringLiteral("D3 硬座 2"));
    QTRY_COMPARE(shown.count(), 2);
    notices.show(QStringLiteral("watch a"), QStringLiteral("有票提醒 2011-01-07"),
                 QStringLiteral("G1 硬卧 3"));
    QTRY_COMPARE(shown.count(), 3);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(service.calls.size(), 3);

    QCOMPARE(service.calls[0].replacesId, 0u);
    QCOMPARE(service.calls[0].summary, QStringLiteral("有票提醒 2011-01-07"));
    QCOMPARE(service.calls[0].body, QStringLiteral("G1 硬卧 5"));
    QCOMPARE(service.calls[1].replacesId, 0u);
    QCOMPARE(service.calls[2].replacesId, 41u);
    QCOMPARE(service.calls[2].body, QStringLiteral("G1 硬卧 3"));
    QVERIFY(service.calls[0].actions.isEmpty());

    // A notice that offers actions: choosing one names the notice's key and
    // the action; another notice's id names none. 去购票 hands its page to
    // the browser, a web page only.
    QSignalSpy chosen(&notices, &DesktopNotices::actionChosen);
    QList<QUrl> opened;
    const corvaly::UrlOpener opener = [&](const QUrl& url) {
      opened << url;
      return true;
    };
    QObject::connect(&notices, &DesktopNotices::actionChosen, [&](const QString&, const QString& action) {
      if (action == QLatin1String("book"))
        for (const char* page : {"javascript:alert(1)", "file:///etc/passwd", "http://book.example/q?t=D3"})
          corvaly::openWebPage(page, opener);
    });
    notices.show(QStringLiteral("watch b"), QStringLiteral("回家 · 有票提醒"), QStringLiteral("D3 硬座 2"),
                 {NoticeAction{"default", "查看全部"}, NoticeAction{"book", "去购票"}});
    QTRY_COMPARE(shown.count(), 4);
    QCOMPARE(service.calls[3].actions, (QStringList{"default", "查看全部", "book", "去购票"}));
    const auto invoke = [&](uint id, const QString& action) {
      QDBusMessage invoked = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("ActionInvoked"));
      invoked << id << action;
      QVERIFY(serviceBus.send(invoked));
    };
    invoke(99, QStringLiteral("default"));
    invoke(42, QStringLiteral("default"));
    invoke(42, QStringLiteral("book"));
    QTRY_COMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0), (QVariantList{"watch b", "default"}));
    QCOMPARE(chosen.at(1), (QVariantList{"watch b", "book"}));
    QCOMPARE(opened, QList<QUrl>{QUrl("http://book.example/q?t=D3")});

    // Closed by the user, a notice is dismissed (which ends its ring); one
    // that timed out or was closed otherwise is not.
    QSignalSpy dismissed(&notices, &DesktopNotices::dismissed);
    const auto close = [&](uint id, uint reason) {
      QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                      QStringLiteral("org.freedesktop.Notifications"),
                                                      QStringLiteral("NotificationClosed"));
      closed << id << reason;
      QVERIFY(serviceBus.send(closed));
    };
    close(41, 1u);  // expired
    close(99, 2u);
    close(42, 2u);
    QTRY_COMPARE(dismissed.count(), 1);
    QCOMPARE(dismissed.at(0).at(0).toString(), QStringLiteral("watch b"));

    // Capabilities are asked once; a service that shows no actions gets none.
    QCOMPARE(service.capabilityCalls, 1);
    DesktopNotices plain(QDBusConnection::connectToBus(address_, QStringLiteral("plain client")));
    service.capabilities = QStringList{"body"};
    QSignalSpy plainShown(&plain, &DesktopNotices::shown);
    plain.show(QStringLiteral("watch c"), QStringLiteral("t"), QStringLiteral("x"),
               {NoticeAction{"book", "去购票"}});
    QTRY_COMPARE(plainShown.count(), 1);
    QVERIFY(service.calls.back().actions.isEmpty());

    // A service that goes away mid-run: the notice comes back as failed.
    serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    notices.show(QStringLiteral("watch a"), QStringLiteral("t"), QStringLiteral("x"));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("watch a"));
    serviceBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  }

 private:
  QTemporaryDir busFolder_;
  QProcess daemon_;
  QString address_;
};

CORVALY_TEST_MAIN(DesktopNoticesTest)
#include "desktop_notices_test.moc"
