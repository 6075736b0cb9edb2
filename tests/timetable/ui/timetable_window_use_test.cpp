// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable window as a new user meets it: a failed fetch shows as a
// failure, not as a route without trains, on one line; typing takes an
// alert away; the station boxes offer names and move on with Enter; the grids give their spare width to
// texts that would be cut; the tabs and the two 查  询 buttons make sense to a
// screen reader.

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <atomic>

#include "app/main_window.h"
#include "core/gbk.h"
#include "pages/demo_trains.h"
#include "pages/timetable_site.h"
#include "support/curl_setup.h"
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "support/test_main.h"
#include "timetable/ui/timetable_window.h"
#include "widgets/string_grid.h"
#include "widgets/string_list_box.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;

namespace {

constexpr int kWait = 20000;
// The stand-in timetable site.
class Site {
 public:
  Site() {
    server_.server().Get("/chaxun/result.asp", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_content(
          demo::timetableStationsPage(host(), gbkToUtf8(demo::rawQueryValue(req.target, "txtChuFa")),
                                      gbkToUtf8(demo::rawQueryValue(req.target, "txtDaoDa"))),
          "text/html");
    });
    server_.server().Get("/chaxun/resultc.asp", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string trainNo = gbkToUtf8(demo::rawQueryValue(req.target, "txtCheCi"));
      std::string page = demo::timetableTrainPage(host(), trainNo);
      const demo::DemoTrain* train = demo::demoTrainByNumber(trainNo);
      if (markFirstStop_ && train) {
        const std::string first = utf8ToGbk(train->stops.front().station) + "</a>";
        page.replace(page.find(first), first.size() - 4, "<b>" + utf8ToGbk(train->stops.front().station));
      }
      res.set_content(page, "text/html");
    });
    server_.start();
  }
  std::string host() const { return server_.host(); }
  // From now on a train's first stop carries a piece of markup before its name.
  void markFirstStop(bool on) { markFirstStop_ = on; }

 private:
  std::atomic<bool> markFirstStop_{false};
  test::LocalServer server_;
};

// A train with sleepers, whose price lists are the widest texts.
std::string sleeperTrain() {
  for (const demo::DemoTrain& t : demo::demoTrains())
    if (t.trainClass == demo::DemoTrainClass::K) return t.number;
  return {};
}

int widestText(const StringGrid& grid, int column) {
  int widest = 0;
  for (int row = 0; row < grid.rowCount(); ++row)
    widest = std::max(widest, grid.fontMetrics().horizontalAdvance(
                                  QString::fromStdString(gbkToUtf8(grid.cell(column, row)))));
  return widest;
}

bool gridIsBlank(const StringGrid& grid) {
  for (int row = 0; row < grid.rowCount(); ++row)
    for (int column = 0; column < grid.columnCount(); ++column)
      if (!grid.cell(column, row).empty()) return false;
  return true;
}

QAccessibleInterface* face(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

}  // namespace

class TimetableWindowUseTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }

 private:
  Site site_;
  // Owns the picture list the window's alert draws from.
  std::unique_ptr<MainWindow> owner_;

  std::unique_ptr<TimetableWindow> shownWindow(const std::string& host) {
    auto w = std::make_unique<TimetableWindow>(host, owner_->sharedState(), owner_->pictures(), nullptr);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("timetable window not exposed");
    return w;
  }

  // Starts the query of a tab: the station pair, or the train when `to` is
  // null; the button of the tab comes back.
  static QPushButton* query(TimetableWindow& w, const char* from, const char* to) {
    if (to) {
      w.queryTabs->setItemIndex(0);
      w.startStationBox->setText(utf8ToGbk(from));
      w.endStationBox->setText(utf8ToGbk(to));
      w.stationsQueryButton->click();
      return w.stationsQueryButton;
    }
    w.queryTabs->setItemIndex(1);
    w.trainNoBox->setText(utf8ToGbk(from));
    w.trainQueryButton->click();
    return w.trainQueryButton;
  }

 private slots:
  void initTestCase() { owner_ = std::make_unique<MainWindow>(Settings::demoDefaults(), Clock()); }
  void cleanupTestCase() { owner_.reset(); }

  void failureOrNoRowsShowInTheAlert_data() {
    QTest::addColumn<bool>("siteThere");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");     // empty: a by-train query for `from`
    QTest::addColumn<QString>("alert");  // what the alert says, and its picture
    QTest::addColumn<QString>("picture");
    const QString failed = QStringLiteral("时刻表获取失败，稍后再试！"), sad = QStringLiteral("难过的脸");
    const QString puzzled = QStringLiteral("带问号的疑惑脸");
    QTest::newRow("stations, no site") << false << "北京"
                                       << "上海" << failed << sad;
    QTest::newRow("train, no site") << false << "K47"
                                    << "" << failed << sad;
    QTest::newRow("stations, page without rows")
        << true << "北京"
        << "不存在站" << QStringLiteral("没有查到这两站之间的车次！") << puzzled;
    QTest::newRow("train, page without rows")
        << true << "X1"
        << "" << QStringLiteral("没有查到这个车次的时刻表！") << puzzled;
  }
  void failureOrNoRowsShowInTheAlert() {
    QFETCH(bool, siteThere);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, alert);
    QFETCH(QString, picture);
    auto w = shownWindow(siteThere ? site_.host() : test::closedHost());
    const bool byTrain = to.isEmpty();
    StringGrid& grid = byTrain ? *w->stopsGrid : *w->trainsGrid;
    grid.setCell(0, 0, "old");

    QPushButton* button = query(*w, from.toUtf8().constData(), byTrain ? nullptr : to.toUtf8().constData());
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);

    // The grid as after any result: nothing, then the 18 blank rows.
    QCOMPARE(grid.rowCount(), 18);
    QVERIFY(gridIsBlank(grid));
    QVERIFY(w->messagePanel->isVisible());
    QVERIFY(w->alertView->isVisible());
    QVERIFY(!w->busyView->isVisible());
    QCOMPARE(w->alertText->text(), alert);
    // One line: a line broken in a narrow box splits words.
    QVERIFY(test::textFits(*w->alertText, w->alertText->text()));
    QVERIFY(!w->alertPicture->pixmap().isNull());
    QCOMPARE(face(w->alertPicture)->text(QAccessible::Description), picture);
    QCOMPARE(face(w->messagePanel)->text(QAccessible::Name), alert);
  }

  // A stop the site would not show is left out with a quiet note under the
  // grid; the next query takes the note away.
  void implausibleRowsAreLeftOutWithAQuietNote() {
    auto w = shownWindow(site_.host());
    const int stops = static_cast<int>(demo::demoTrainByNumber("G1")->stops.size());
    site_.markFirstStop(true);
    QPushButton* button = query(*w, "G1", nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    site_.markFirstStop(false);
    QVERIFY(w->stopsDroppedNote->isVisible());
    QCOMPARE(w->stopsDroppedNote->text(), QStringLiteral("1 条结果内容异常，未显示"));
    QTRY_VERIFY(test::rectInWindow(*w->stopsGrid).contains(test::rectInWindow(*w->stopsDroppedNote)));
    QCOMPARE(w->stopsGrid->cell(0, stops - 2), "G1");
    QVERIFY(w->stopsGrid->cell(0, stops - 1).empty());

    query(*w, "G1", nullptr);
    QVERIFY(!w->stopsDroppedNote->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(!w->stopsDroppedNote->isVisible());
    QCOMPARE(w->stopsGrid->cell(0, stops - 1), "G1");
  }

  // The alert stays until the next query, which shows the busy view in its
  // place, or an input error, which shows its own alert.
  void failureGivesWayToTheNextQuery() {
    auto w = shownWindow(test::closedHost());
    QPushButton* button = query(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(w->alertView->isVisible());

    query(*w, "北京", "");
    QVERIFY(w->alertView->isVisible());
    QCOMPARE(w->alertText->text(), QStringLiteral("出发站和到达站都不能为空！"));
    QCOMPARE(face(w->alertPicture)->text(QAccessible::Description), QStringLiteral("红色暂停标志"));

    query(*w, "北京", "上海");
    QVERIFY(w->busyView->isVisible() && !w->alertView->isVisible());
    QCOMPARE(face(w->messagePanel)->text(QAccessible::Name), QStringLiteral("正在连接远程数据库......"));
    // Typing leaves the busy view while its query runs ...
    QTest::keyClicks(w->trainNoBox, QStringLiteral("K"));
    QVERIFY(w->busyView->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(w->alertView->isVisible());
    // ... and takes a shown alert away, in any box.
    for (TextBox* box : {w->startStationBox, w->endStationBox, w->trainNoBox}) {
      query(*w, "北京", "");
      QVERIFY(w->messagePanel->isVisible());
      QTest::keyClicks(box, QStringLiteral("1"));
      QVERIFY2(!w->messagePanel->isVisible(), qPrintable(box->objectName()));
    }
  }

  // The station boxes as in the main window: names offered for typed
  // pinyin; Enter in the departure box takes the first and moves on, Enter
  // in the arrival box queries.
  void stationBoxesOfferNamesAndEnterMovesOnThenQueries() {
    auto w = shownWindow(site_.host());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const auto& list = *w->findChild<StringListBox*>(QStringLiteral("autoBox"));
    w->startStationBox->setFocus();
    QTest::keyClicks(w->startStationBox, QStringLiteral("beijing"));
    QVERIFY(list.isVisible());
    QCOMPARE(list.item(0), utf8ToGbk("北京"));
    const QRect box(w->startStationBox->mapTo(w.get(), QPoint(0, 0)), w->startStationBox->size());
    const QRect listAt(list.mapTo(w.get(), QPoint(0, 0)), list.size());
    QVERIFY(listAt.top() >= box.bottom() && listAt.left() == box.left());
    QVERIFY(w->rect().contains(listAt));

    QTest::keyClick(w->startStationBox, Qt::Key_Return);
    QCOMPARE(w->startStationBox->text(), utf8ToGbk("北京"));
    QVERIFY(!list.isVisible());
    QTRY_VERIFY(w->endStationBox->hasFocus());
    QVERIFY(w->stationsQueryButton->isEnabled());
    QVERIFY(!w->messagePanel->isVisible());  // no query yet

    QTest::keyClicks(w->endStationBox, QStringLiteral("shanghai"));
    QTest::keyClick(w->endStationBox, Qt::Key_Return);
    QCOMPARE(w->endStationBox->text(), utf8ToGbk("上海"));
    QVERIFY(!w->stationsQueryButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w->stationsQueryButton->isEnabled(), kWait);
    QVERIFY(!w->trainsGrid->cell(0, 0).empty());
  }

  // The given widths hold at the start; rows whose texts are wider take the
  // room right of the last column, and no more.
  void gridsGiveTheirSpareWidthToCutTexts() {
    auto w = shownWindow(site_.host());
    for (StringGrid* grid : {w->trainsGrid, w->stopsGrid}) {
      std::vector<int> given;
      for (int c = 0; c < grid->columnCount(); ++c) given.push_back(grid->columnWidth(c));
      QCOMPARE(given[6], 65);  // 运行时间
      QCOMPARE(given[9], 85);  // 硬卧上/中/下

      const std::string train = sleeperTrain();
      QPushButton* button =
          grid == w->trainsGrid ? query(*w, "北京", "上海") : query(*w, train.c_str(), nullptr);
      QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
      QVERIFY(!grid->cell(0, 0).empty());

      int total = 0;
      bool widened = false;
      for (int c = 0; c < grid->columnCount(); ++c) {
        QVERIFY(grid->columnWidth(c) >= given[c]);
        widened = widened || grid->columnWidth(c) > given[c];
        total += grid->columnWidth(c);
      }
      QVERIFY(widened);
      QVERIFY(total <= grid->viewport()->width());
      for (int c = 0; c < grid->columnCount(); ++c)
        QVERIFY2(grid->columnWidth(c) >= widestText(*grid, c) || total == grid->viewport()->width(),
                 qPrintable(QStringLiteral("column %1: %2 for %3")
                                .arg(c)
                                .arg(grid->columnWidth(c))
                                .arg(widestText(*grid, c))));
    }
  }

  // Tab walks the tab's strip as laid out, takes the grid once and comes
  // back round through the tabs.
  void tabFollowsTheLayoutAndLeavesTheGrid() {
    auto w = shownWindow(site_.host());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->startStationBox->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, (QList<QWidget*>{w->endStationBox, w->stationsQueryButton, w->trainsGrid,
                                       w->queryTabs->tabBar(), w->startStationBox}));
  }

  void tabsReportTheirSelectionAndQueryButtonsTellTheirQuery() {
    auto w = shownWindow(site_.host());
    QAccessibleInterface* bar = face(w->queryTabs->tabBar());
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->childCount(), 2);
    const auto selectedTabs = [&] {
      QStringList selected;
      for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* tab = bar->child(i);
        if (tab->role() != QAccessible::PageTab || !tab->state().selectable)
          return QStringList{QStringLiteral("?")};
        if (tab->state().selected) selected << tab->text(QAccessible::Name);
      }
      return selected;
    };
    QCOMPARE(selectedTabs(), QStringList{QStringLiteral("站站查询")});
    w->queryTabs->setItemIndex(1);
    QCOMPARE(selectedTabs(), QStringList{QStringLiteral("车次查询")});
    QAccessibleInterface* first = bar->child(0);
    QCOMPARE(bar->indexOfChild(first), 0);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w->queryTabs->itemIndex(), 0);
    QCOMPARE(selectedTabs(), QStringList{QStringLiteral("站站查询")});

    QAccessibleInterface* zz = face(w->stationsQueryButton);
    QAccessibleInterface* cc = face(w->trainQueryButton);
    QCOMPARE(zz->text(QAccessible::Name), cc->text(QAccessible::Name));
    QCOMPARE(zz->text(QAccessible::Description), QStringLiteral("站站查询"));
    QCOMPARE(cc->text(QAccessible::Description), QStringLiteral("车次查询"));
  }
};

CORVALY_TEST_MAIN(TimetableWindowUseTest)
#include "timetable_window_use_test.moc"
