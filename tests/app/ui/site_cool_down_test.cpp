// SPDX-License-Identifier: GPL-3.0-or-later
// A site that refuses a query the user started cools down, and the window
// says so: the footer line with the host, the 搜票 view with the boards that
// site serves, both with the end and the cause.

#include <QPushButton>
#include <QtTest>

#include "app/main_window.h"
#include "core/gbk.h"
#include "support/find_child.h"
#include "support/local_server.h"
#include "support/test_main.h"
#include "widgets/calendar_box.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using test::child;

class SiteCoolDownTest : public QObject {
  Q_OBJECT
 private slots:
  void aRefusedQueryShowsTheCoolDownInTheFooterAndTheResaleView() {
    test::LocalServer site;
    site.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
    site.start();
    Settings settings = Settings::demoDefaults();
    settings.remainingTicketHost = site.host();
    settings.resaleHostHuoche = site.host();
    MainWindow form(settings, Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TextLabel* footer = child<TextLabel>(form, "watchStateLabel");
    TextLabel* resaleNote = child<TextLabel>(form, "resalePaceNote");
    QVERIFY(!footer->isVisible());
    // The boards named are those whose search, with these fields, goes to the site.
    child<TextBox>(form, "resaleFromBox")->setText(utf8ToGbk("北京"));
    child<TextBox>(form, "resaleToBox")->setText(utf8ToGbk("上海"));

    child<TextBox>(form, "startStationBox")->setText(utf8ToGbk("北京"));
    child<TextBox>(form, "arrivalStationBox")->setText(utf8ToGbk("上海"));
    child<CalendarBox>(form, "dateBox")->setText("2011-01-06");
    QTest::mouseClick(child<QPushButton>(form, "queryButton"), Qt::LeftButton);

    const QString cause = QStringLiteral(" 限制访问，暂停至 08:31（状态 429）");
    QTRY_COMPARE_WITH_TIMEOUT(footer->text(), QString::fromStdString(site.host()) + cause, 20000);
    QVERIFY(footer->isVisible());
    QCOMPARE(resaleNote->text(), QStringLiteral("火车网") + cause);
    QVERIFY(!resaleNote->isHidden());
  }
};

CORVALY_TEST_MAIN(SiteCoolDownTest)
#include "site_cool_down_test.moc"
