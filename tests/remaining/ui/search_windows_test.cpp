// SPDX-License-Identifier: GPL-3.0-or-later
// 买长乘短, 中转 and 去购票 from the 余票 grid's row menu against the demo sites:
// the first two open their windows, whose rows come in as the queries answer.

#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "core/gbk.h"
#include "pages/demo_sites.h"
#include "remaining/ui/longer_ticket_window.h"
#include "remaining/ui/transfer_window.h"
#include "support/find_child.h"
#include "support/local_server.h"
#include "support/qt_wait.h"
#include "support/test_main.h"
#include "widgets/calendar_box.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

// On the demo sites G103 is sold out from 天津南 to 南京南 that day, while
// wider pairs of the same run still sell.
const QDateTime kNow(QDate(2026, 12, 10), QTime(8, 0));
constexpr const char* kDay = "2026-12-14";

struct DemoMainWindow {
  test::LocalServer remaining, timetable;
  QList<QUrl> opened;  // each address handed to the desktop, in order
  std::unique_ptr<MainWindow> form;

  DemoMainWindow() {
    demo::registerRemainingSite(remaining.server(), {});
    demo::registerTimetableSite(timetable.server(), {});
    remaining.start();
    timetable.start();
    Settings settings = Settings::demoDefaults();
    settings.remainingTicketHost = remaining.host();
    settings.timetableHost = timetable.host();
    settings.maxRequestsPerMinute = 6000;
    form = std::make_unique<MainWindow>(settings, Clock(kNow));
    form->setUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
    form->show();
    if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  }

  QString bookingPage(const char* route, const char* train) const {
    return QStringLiteral("http://%1/%2.html?date=%3&checi=%4&page=")
        .arg(QString::fromStdString(remaining.host()), route, kDay, train);
  }

  // Queries the route and day, then picks `action` from the first row's menu.
  bool queryAndPick(const char* from, const char* to, const char* train, const char* action) {
    child<TextBox>(*form, "startStationBox")->setText(utf8ToGbk(from));
    child<TextBox>(*form, "arrivalStationBox")->setText(utf8ToGbk(to));
    child<CalendarBox>(*form, "dateBox")->setText(kDay);
    child<TextBox>(*form, "trainBox")->setText(utf8ToGbk(train));
    QTest::mouseClick(child<QPushButton>(*form, "queryButton"), Qt::LeftButton);
    StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    if (!test::waitUntil([&] { return !form->statusShown() && !grid.cell(0, 0).empty(); })) return false;
    const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &rightClick);
    QMenu* menu = child<QMenu>(*form, "rowMenu");
    if (!QTest::qWaitFor([&] { return menu->isVisible(); })) return false;
    menu->hide();
    child<QAction>(*form, action)->trigger();
    return true;
  }
};

QString cell(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

class SearchWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void longerTicketsListTheWiderPairsOfTheSelectedTrain() {
    DemoMainWindow demo;
    QVERIFY(demo.queryAndPick("天津南", "南京南", "G103", "longerTicketAction"));
    auto* window = child<LongerTicketWindow>(*demo.form, "longerTicketWindow");
    QVERIFY(window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window->frame.progressLabel->text() == QStringLiteral("查询完成 7/7"), 20000);
    const QTableWidget& table = *window->frame.table;
    QCOMPARE(table.rowCount(), 6);
    QCOMPARE(cell(table, 0, 0), QStringLiteral("买 北京南→南京南"));
    QCOMPARE(cell(table, 0, 1), QStringLiteral("乘 天津南→南京南"));
    QCOMPARE(cell(table, 0, 3), QStringLiteral("G103"));
    QCOMPARE(cell(table, 0, 11), QStringLiteral("1"));
    QVERIFY(window->frame.faultLabel->isHidden());

    // 有票提醒 on a row: the watch editor, filled in for the ticket to buy.
    QVERIFY(!window->watchButton->isEnabled());
    window->frame.table->selectRow(0);
    QVERIFY(window->watchButton->isEnabled());
    QStringList filled;
    QTimer::singleShot(0, [&] {
      auto* editor = demo.form->findChild<QDialog*>("watchEditor");
      for (const char* box : {"fromBox", "toBox", "datesBox", "trainsBox"})
        filled << editor->findChild<QLineEdit*>(box)->text();
      editor->reject();
    });
    QTest::mouseClick(window->watchButton, Qt::LeftButton);
    QCOMPARE(filled, (QStringList{"北京南", "南京南", kDay, "G103"}));

    // 去购票 on it: the purchase page of the ticket to buy, not of the ride.
    QVERIFY(demo.opened.isEmpty());
    QTest::mouseClick(window->bookButton, Qt::LeftButton);
    QCOMPARE(demo.opened, QList<QUrl>{QUrl(demo.bookingPage("beijingnan-nanjingnan", "G103"))});
    window->close();
  }

  // 去购票 in the grid's row menu: the row's train, its stations and the day.
  void theRowMenuOpensThePurchasePageOfTheRow() {
    DemoMainWindow demo;
    QVERIFY(demo.queryAndPick("天津南", "南京南", "G103", "bookingAction"));
    QCOMPARE(demo.opened, QList<QUrl>{QUrl(demo.bookingPage("tianjinnan-nanjingnan", "G103"))});
  }

  void transfersListPlansForTheQueriedRoute() {
    DemoMainWindow demo;
    QVERIFY(demo.queryAndPick("北京", "上海", "", "transferAction"));
    auto* window = child<TransferWindow>(*demo.form, "transferWindow");
    QVERIFY(window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window->frame.progressLabel->text().startsWith(QStringLiteral("查询完成")),
                             30000);
    const QTableWidget& table = *window->frame.table;
    QVERIFY(table.rowCount() > 0);
    QCOMPARE(static_cast<std::size_t>(table.rowCount()), window->search().plans().size());
    QVERIFY(cell(table, 0, 2).startsWith(QStringLiteral("北京")));
    QVERIFY(cell(table, 0, 11).startsWith(QStringLiteral("上海")));
    QVERIFY(cell(table, 0, 7).endsWith(QStringLiteral("分")));
  }

  // 换乘站 (taken from the station suggestions) and the change time ask
  // anew: every plan then changes there within the window. Fields the
  // command would refuse start nothing and say why.
  void transfersAskAnewThroughTheirFields() {
    DemoMainWindow demo;
    QVERIFY(demo.queryAndPick("北京", "上海", "", "transferAction"));
    auto* window = child<TransferWindow>(*demo.form, "transferWindow");
    QCOMPARE(window->minChangeBox->value(), 30);
    QCOMPARE(window->maxChangeBox->value(), 360);

    struct Refused {
      const char* via;
      int least, most;
    };
    for (const Refused& refused : {Refused{"火星", 30, 360}, Refused{"南京", 121, 120}}) {
      window->viaBoxes[1]->setText(utf8ToGbk(refused.via));
      window->minChangeBox->setValue(refused.least);
      window->maxChangeBox->setValue(refused.most);
      QTest::mouseClick(window->searchButton, Qt::LeftButton);
      QVERIFY2(window->fieldProblem->isVisible(), refused.via);
      QVERIFY(window->search().ask().vias.empty());
      QCOMPARE(window->search().ask().window.maxMinutes, 360);
    }
    window->viaBoxes[1]->clear();

    window->viaBoxes[0]->setFocus();
    QTest::keyClicks(window->viaBoxes[0], "nanjing");
    QTest::keyClick(window->viaBoxes[0], Qt::Key_Return);
    const QString via = window->viaBoxes[0]->QLineEdit::text();
    QVERIFY2(via.startsWith(QStringLiteral("南京")), qPrintable(via));
    window->minChangeBox->setValue(20);
    window->maxChangeBox->setValue(240);
    QTest::mouseClick(window->searchButton, Qt::LeftButton);
    QVERIFY(window->fieldProblem->isHidden());
    QCOMPARE(window->search().ask().vias, std::vector<std::string>{fromQString(via)});
    QTRY_VERIFY_WITH_TIMEOUT(window->frame.progressLabel->text().startsWith(QStringLiteral("查询完成")),
                             30000);
    const TransferSearch& search = window->search();
    QVERIFY(!search.plans().empty());
    QCOMPARE(static_cast<std::size_t>(window->frame.table->rowCount()), search.plans().size());
    for (const TransferPlan& plan : search.plans()) {
      QVERIFY(plan.changeMinutes >= 20 && plan.changeMinutes <= 240);
      QVERIFY(toQString(plan.first.row.toStation).startsWith(QStringLiteral("南京")));
    }
  }

  // Closed while its queries wait or run, a window goes at once: what was
  // under way ends without it, and the view queries on.
  void aWindowClosedMidwayLeavesNothingBehind() {
    DemoMainWindow demo;
    QVERIFY(demo.queryAndPick("北京", "上海", "", "transferAction"));
    auto* window = child<TransferWindow>(*demo.form, "transferWindow");
    QPointer<QWidget> watched(window);
    QVERIFY(QTest::qWaitFor([&] { return window->search().queries().finished() > 0; }, 10000));
    window->close();
    QTRY_VERIFY(watched.isNull());
    QTest::qWait(500);
    QVERIFY(demo.queryAndPick("天津南", "南京南", "G103", "longerTicketAction"));
    auto* longer = child<LongerTicketWindow>(*demo.form, "longerTicketWindow");
    QTRY_VERIFY_WITH_TIMEOUT(longer->frame.progressLabel->text() == QStringLiteral("查询完成 7/7"), 20000);
  }
};

CORVALY_TEST_MAIN(SearchWindowsTest)
#include "search_windows_test.moc"
