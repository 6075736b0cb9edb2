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
#include "support/find_child.h"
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
using corvaly::test::child;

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
      child<TabControl>(w, "queryTabs")->setItemIndex(0);
      child<TextBox>(w, "startStationBox")->setText(utf8ToGbk(from));
      child<TextBox>(w, "endStationBox")->setText(utf8ToGbk(to));
      child<QPushButton>(w, "stationsQueryButton")->click();
      return child<QPushButton>(w, "stationsQueryButton");
    }
    child<TabControl>(w, "queryTabs")->setItemIndex(1);
    child<TextBox>(w, "trainNoBox")->setText(utf8ToGbk(from));
    child<QPushButton>(w, "trainQueryButton")->click();
    return child<QPushButton>(w, "trainQueryButton");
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
    StringGrid& grid = byTrain ? *child<StringGrid>(*w, "stopsGrid") : *child<StringGrid>(*w, "trainsGrid");
    grid.setCell(0, 0, "old");

    QPushButton* button = query(*w, from.toUtf8().constData(), byTrain ? nullptr : to.toUtf8().constData());
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);

    // The grid as after any result: nothing, then the 18 blank rows.
    QCOMPARE(grid.rowCount(), 18);
    QVERIFY(gridIsBlank(grid));
    QVERIFY(child<QWidget>(*w, "messagePanel")->isVisible());
    QVERIFY(child<QWidget>(*w, "alertView")->isVisible());
    QVERIFY(!child<QWidget>(*w, "busyView")->isVisible());
    QCOMPARE(child<TextLabel>(*w, "alertText")->text(), alert);
    // One line: a line broken in a narrow box splits words.
    QVERIFY(test::textFits(*child<TextLabel>(*w, "alertText"), child<TextLabel>(*w, "alertText")->text()));
    QVERIFY(!child<ImageBox>(*w, "alertPicture")->pixmap().isNull());
    QCOMPARE(face(child<ImageBox>(*w, "alertPicture"))->text(QAccessible::Description), picture);
    QCOMPARE(face(child<QWidget>(*w, "messagePanel"))->text(QAccessible::Name), alert);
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
    QVERIFY(child<QLabel>(*w, "stopsDroppedNote")->isVisible());
    QCOMPARE(child<QLabel>(*w, "stopsDroppedNote")->text(), QStringLiteral("1 条结果内容异常，未显示"));
    QTRY_VERIFY(test::rectInWindow(*child<StringGrid>(*w, "stopsGrid"))
                    .contains(test::rectInWindow(*child<QLabel>(*w, "stopsDroppedNote"))));
    QCOMPARE(child<StringGrid>(*w, "stopsGrid")->cell(0, stops - 2), "G1");
    QVERIFY(child<StringGrid>(*w, "stopsGrid")->cell(0, stops - 1).empty());

    query(*w, "G1", nullptr);
    QVERIFY(!child<QLabel>(*w, "stopsDroppedNote")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(!child<QLabel>(*w, "stopsDroppedNote")->isVisible());
    QCOMPARE(child<StringGrid>(*w, "stopsGrid")->cell(0, stops - 1), "G1");
  }

  // The alert stays until the next query, which shows the busy view in its
  // place, or an input error, which shows its own alert.
  void failureGivesWayToTheNextQuery() {
    auto w = shownWindow(test::closedHost());
    QPushButton* button = query(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(child<QWidget>(*w, "alertView")->isVisible());

    query(*w, "北京", "");
    QVERIFY(child<QWidget>(*w, "alertView")->isVisible());
    QCOMPARE(child<TextLabel>(*w, "alertText")->text(), QStringLiteral("出发站和到达站都不能为空！"));
    QCOMPARE(face(child<ImageBox>(*w, "alertPicture"))->text(QAccessible::Description),
             QStringLiteral("红色暂停标志"));

    query(*w, "北京", "上海");
    QVERIFY(child<QWidget>(*w, "busyView")->isVisible() && !child<QWidget>(*w, "alertView")->isVisible());
    QCOMPARE(face(child<QWidget>(*w, "messagePanel"))->text(QAccessible::Name),
             QStringLiteral("正在连接远程数据库......"));
    // Typing leaves the busy view while its query runs ...
    QTest::keyClicks(child<TextBox>(*w, "trainNoBox"), QStringLiteral("K"));
    QVERIFY(child<QWidget>(*w, "busyView")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
    QVERIFY(child<QWidget>(*w, "alertView")->isVisible());
    // ... and takes a shown alert away, in any box.
    for (TextBox* box : {child<TextBox>(*w, "startStationBox"), child<TextBox>(*w, "endStationBox"),
                         child<TextBox>(*w, "trainNoBox")}) {
      query(*w, "北京", "");
      QVERIFY(child<QWidget>(*w, "messagePanel")->isVisible());
      QTest::keyClicks(box, QStringLiteral("1"));
      QVERIFY2(!child<QWidget>(*w, "messagePanel")->isVisible(), qPrintable(box->objectName()));
    }
  }

  // The station boxes as in the main window: names offered for typed
  // pinyin; Enter in the departure box takes the first and moves on, Enter
  // in the arrival box queries.
  void stationBoxesOfferNamesAndEnterMovesOnThenQueries() {
    auto w = shownWindow(site_.host());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const auto& list = *w->findChild<StringListBox*>(QStringLiteral("autoBox"));
    child<TextBox>(*w, "startStationBox")->setFocus();
    QTest::keyClicks(child<TextBox>(*w, "startStationBox"), QStringLiteral("beijing"));
    QVERIFY(list.isVisible());
    QCOMPARE(list.item(0), utf8ToGbk("北京"));
    const QRect box(child<TextBox>(*w, "startStationBox")->mapTo(w.get(), QPoint(0, 0)),
                    child<TextBox>(*w, "startStationBox")->size());
    const QRect listAt(list.mapTo(w.get(), QPoint(0, 0)), list.size());
    QVERIFY(listAt.top() >= box.bottom() && listAt.left() == box.left());
    QVERIFY(w->rect().contains(listAt));

    QTest::keyClick(child<TextBox>(*w, "startStationBox"), Qt::Key_Return);
    QCOMPARE(child<TextBox>(*w, "startStationBox")->text(), utf8ToGbk("北京"));
    QVERIFY(!list.isVisible());
    QTRY_VERIFY(child<TextBox>(*w, "endStationBox")->hasFocus());
    QVERIFY(child<QPushButton>(*w, "stationsQueryButton")->isEnabled());
    QVERIFY(!child<QWidget>(*w, "messagePanel")->isVisible());  // no query yet

    QTest::keyClicks(child<TextBox>(*w, "endStationBox"), QStringLiteral("shanghai"));
    QTest::keyClick(child<TextBox>(*w, "endStationBox"), Qt::Key_Return);
    QCOMPARE(child<TextBox>(*w, "endStationBox")->text(), utf8ToGbk("上海"));
    QVERIFY(!child<QPushButton>(*w, "stationsQueryButton")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);
    QVERIFY(!child<StringGrid>(*w, "trainsGrid")->cell(0, 0).empty());
  }

  // The given widths hold at the start; rows whose texts are wider take the
  // room right of the last column, and no more.
  void gridsGiveTheirSpareWidthToCutTexts() {
    auto w = shownWindow(site_.host());
    for (StringGrid* grid : {child<StringGrid>(*w, "trainsGrid"), child<StringGrid>(*w, "stopsGrid")}) {
      std::vector<int> given;
      for (int c = 0; c < grid->columnCount(); ++c) given.push_back(grid->columnWidth(c));
      QCOMPARE(given[6], 65);  // 运行时间
      QCOMPARE(given[9], 85);  // 硬卧上/中/下

      const std::string train = sleeperTrain();
      QPushButton* button = grid == child<StringGrid>(*w, "trainsGrid") ? query(*w, "北京", "上海")
                                                                        : query(*w, train.c_str(), nullptr);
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
    child<TextBox>(*w, "startStationBox")->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, (QList<QWidget*>{
                          child<TextBox>(*w, "endStationBox"), child<QPushButton>(*w, "stationsQueryButton"),
                          child<StringGrid>(*w, "trainsGrid"), child<TabControl>(*w, "queryTabs")->tabBar(),
                          child<TextBox>(*w, "startStationBox")}));
  }

  void tabsReportTheirSelectionAndQueryButtonsTellTheirQuery() {
    auto w = shownWindow(site_.host());
    QAccessibleInterface* bar = face(child<TabControl>(*w, "queryTabs")->tabBar());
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
    child<TabControl>(*w, "queryTabs")->setItemIndex(1);
    QCOMPARE(selectedTabs(), QStringList{QStringLiteral("车次查询")});
    QAccessibleInterface* first = bar->child(0);
    QCOMPARE(bar->indexOfChild(first), 0);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(child<TabControl>(*w, "queryTabs")->itemIndex(), 0);
    QCOMPARE(selectedTabs(), QStringList{QStringLiteral("站站查询")});

    QAccessibleInterface* zz = face(child<QPushButton>(*w, "stationsQueryButton"));
    QAccessibleInterface* cc = face(child<QPushButton>(*w, "trainQueryButton"));
    QCOMPARE(zz->text(QAccessible::Name), cc->text(QAccessible::Name));
    QCOMPARE(zz->text(QAccessible::Description), QStringLiteral("站站查询"));
    QCOMPARE(cc->text(QAccessible::Description), QStringLiteral("车次查询"));
  }
};

CORVALY_TEST_MAIN(TimetableWindowUseTest)
#include "timetable_window_use_test.moc"
