// SPDX-License-Identifier: GPL-3.0-or-later
// A site that refuses a query the user started cools down, and the window
// says so: the footer line with the host, the 搜票 view with the boards that
// site serves, both with the end and the cause. The command line's `yp`
// cools it down after the same failures.

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "app/main_window.h"
#include "core/gbk.h"
#include "pages/remaining_site.h"
#include "support/cli_run.h"
#include "support/find_child.h"
#include "support/local_server.h"
#include "support/process_start.h"
#include "support/raw_server.h"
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

  // A query of four pages whose site goes away once the first is out: the
  // three further pages find their connections refused, one after another,
  // which cools the site down in the 余票 view and in `yp` alike.
  void threeRefusedConnectionsCoolTheSiteDownInTheViewAndInYp() {
    const demo::RemainingRow row{"08:30", "12:40",    "北京",       "上海",
                                 "K101",  "空调快速", "北京",       "上海",
                                 "bj-sh", "1463公里", "10小时10分", {"12", "0", "5", "", "有"}};
    const std::string page = demo::remainingResultPage("t", {row}, 1, 4, "/x?checi=&page=");
    const std::string firstPage =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(page.size()) +
        "\r\n\r\n" + page;
    const QDateTime now(QDate(2011, 1, 20), QTime(8, 30));
    {
      test::AnswerOnceThenRefuse site(firstPage);
      Settings settings = Settings::demoDefaults();
      settings.remainingTicketHost = site.host();
      MainWindow form(settings, Clock(now));
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      child<TextBox>(form, "startStationBox")->setText(utf8ToGbk("北京"));
      child<TextBox>(form, "arrivalStationBox")->setText(utf8ToGbk("上海"));
      child<CalendarBox>(form, "dateBox")->setText("2011-01-20");
      QTest::mouseClick(child<QPushButton>(form, "queryButton"), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(form, "watchStateLabel")->text(),
                                QString::fromStdString(site.host()) +
                                    QStringLiteral(" 限制访问，暂停至 08:31（连续 3 次连接失败）"),
                                20000);
    }
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    test::AnswerOnceThenRefuse site(firstPage);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("corvaly.ini"));
    std::ofstream(config.toStdString()) << "remainingTicketHost=" << site.host() << "\n";
    const test::CliRun run =
        test::runCli({QStringLiteral("--config"), config, QStringLiteral("--now"),
                      now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("yp"),
                      QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("2011-01-20")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.find(site.host() + " cools down until 08:31:00 (3 connections failed)") != std::string::npos,
        run.err.c_str());
  }
};

CORVALY_TEST_MAIN(SiteCoolDownTest)
#include "site_cool_down_test.moc"
