// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable window driven through its components against a local
// timetable site: what its layout shows a user, results with their blank rows, the busy and
// alert views, emptying at a query start, failed fetches, closing while a
// worker runs, and the main window's ways of opening it.

#include "timetable/ui/timetable_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>

#include "app/main_window.h"
#include "app/open_timetable.h"
#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "pages/demo_trains.h"
#include "pages/timetable_site.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
#include "support/gate.h"
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "support/test_main.h"
#include "timetable/timetable_reading.h"
#include "widgets/busy_indicator.h"
#include "widgets/close_button.h"
#include "widgets/picture_button.h"
#include "widgets/picture_list.h"
#include "widgets/resources.h"
#include "widgets/string_grid.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;
using corvaly::test::insideWindow;
using corvaly::test::overlaps;
using corvaly::test::textFits;

namespace {

constexpr int kWait = 20000;

PictureList& pictures() {
  initUiResources();
  static PictureList list({QStringLiteral(":/corvaly/0_arrow_down.svg"),
                           QStringLiteral(":/corvaly/1_pause.svg"), QStringLiteral(":/corvaly/2_puzzled.svg"),
                           QStringLiteral(":/corvaly/3_sad.svg"), QStringLiteral(":/corvaly/4_grin.svg")});
  return list;
}

// The timetable site with at most five trains per station pair, a count of
// the requests it got, and a gate that can hold the answers of one page
// ("result.asp", "resultc.asp").
class Site {
 public:
  Site() {
    server_.server().Get("/chaxun/result.asp", [this](const httplib::Request& req, httplib::Response& res) {
      arrived("result.asp");
      answer(res, stationsPage(gbkToUtf8(demo::rawQueryValue(req.target, "txtChuFa")),
                               gbkToUtf8(demo::rawQueryValue(req.target, "txtDaoDa"))));
    });
    server_.server().Get("/chaxun/resultc.asp", [this](const httplib::Request& req, httplib::Response& res) {
      arrived("resultc.asp");
      answer(res, demo::timetableTrainPage(host(), gbkToUtf8(demo::rawQueryValue(req.target, "txtCheCi"))));
    });
    server_.start();
  }
  ~Site() { gate.openAll(); }

  std::string host() const { return server_.host(); }

  std::string stationsPage(const std::string& from, const std::string& to) const {
    std::vector<demo::DemoLeg> legs = demo::demoTrainsBetween(from, to);
    if (legs.size() > 5) legs.resize(5);
    return demo::timetableStationsPage(host(), from, to, legs);
  }

  std::atomic<int> requests{0};
  test::Gate gate;

 private:
  void arrived(const std::string& page) {
    ++requests;
    gate.pass(page);
  }
  static void answer(httplib::Response& res, const std::string& page) { res.set_content(page, "text/html"); }

  test::LocalServer server_;
};

// A port on 127.0.0.1 where nothing listens.
std::string closedHost() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return "127.0.0.1:" + std::to_string(port);
}

QString headerOf(StringGrid* grid, int column) {
  return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Every cell of the grid, row by row.
std::vector<std::vector<std::string>> cellsOf(const StringGrid& grid) {
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(grid.rowCount()));
  for (int row = 0; row < grid.rowCount(); ++row)
    for (int column = 0; column < grid.columnCount(); ++column) cells[row].push_back(grid.cell(column, row));
  return cells;
}

// What the grid shows for these records: their rows, then 18 blank ones.
template <typename Record>
std::vector<std::vector<std::string>> expectedCells(const TimetablePageKind<Record>& kind,
                                                    const std::vector<Record>& records) {
  std::vector<std::vector<std::string>> cells;
  for (const Record& r : records) cells.push_back(gridRow(kind, r));
  for (int i = 0; i < 18; ++i) cells.emplace_back(columnNames(kind).size(), std::string());
  return cells;
}

// The label the user reads beside an input box.
const QLabel* labelOf(const QWidget& box) {
  for (const QLabel* label : box.parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == &box) return label;
  return nullptr;
}

// The main window's button with this caption.
PictureButton* buttonCaptioned(const MainWindow& form, const QString& caption) {
  for (PictureButton* button : form.findChildren<PictureButton*>())
    if (button->text() == caption) return button;
  return nullptr;
}

bool busyShown(const TimetableWindow& w) {
  return child<QWidget>(w, "messagePanel")->isVisible() && child<QWidget>(w, "busyView")->isVisible() &&
         !child<QWidget>(w, "alertView")->isVisible();
}

bool alertShown(const TimetableWindow& w) {
  return child<QWidget>(w, "messagePanel")->isVisible() && !child<QWidget>(w, "busyView")->isVisible() &&
         child<QWidget>(w, "alertView")->isVisible();
}

// Chinese arrives from the input method as committed text; ASCII as keys.
void typeInto(TextBox* box, const char* utf8) {
  box->clear();
  const QString text = QString::fromUtf8(utf8);
  bool latin = true;
  for (QChar c : text) latin = latin && c.unicode() < 0x80;
  if (latin) {
    QTest::keyClicks(box, text);
    return;
  }
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(box, &event);
}

// Closes the window after the looking code, also when a check failed.
void closeSoon(QWidget& window) { QTimer::singleShot(0, &window, &QWidget::close); }

// Runs `open`; a timetable window it shows modally is looked at from inside
// its modal loop and closed. True when a window was shown modally and is gone
// again afterwards.
bool seenWhileOpen(MainWindow& form, const std::function<void()>& open,
                   const std::function<void(TimetableWindow&)>& look) {
  bool ran = false;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    TimetableWindow* window = form.findChild<TimetableWindow*>();
    if (!window) return;
    closeSoon(*window);
    seen = QApplication::activeModalWidget() == window;
    look(*window);
    child<CloseButton>(*window, "closeButton")->click();
  });
  open();
  return QTest::qWaitFor([&] { return ran; }) && seen && form.findChildren<TimetableWindow*>().isEmpty();
}

std::string firstDemoTrain() { return demo::demoTrains().front().number; }

}  // namespace

class TimetableWindowTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }

 private:
  std::unique_ptr<Site> site_;

  std::unique_ptr<TimetableWindow> shownWindow(const std::string& host) {
    auto window =
        std::make_unique<TimetableWindow>(host, std::make_shared<SharedState>(), pictures(), nullptr);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("timetable window not exposed");
    return window;
  }

  std::unique_ptr<MainWindow> shownMain(const std::string& timetableHost) {
    Settings settings = Settings::demoDefaults();
    settings.timetableHost = timetableHost;
    auto form = std::make_unique<MainWindow>(settings, Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 0))));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("main window not exposed");
    return form;
  }

  void queryStations(TimetableWindow& w, const char* from, const char* to) {
    typeInto(child<TextBox>(w, "startStationBox"), from);
    typeInto(child<TextBox>(w, "endStationBox"), to);
    QTest::mouseClick(child<QPushButton>(w, "stationsQueryButton"), Qt::LeftButton);
  }

 private slots:
  void init() { site_ = std::make_unique<Site>(); }
  void cleanup() { site_.reset(); }

  // Every control a tab shows is whole inside the window, covers none of its
  // neighbours, and its text is not cut.
  void layoutShowsEveryControlWhole() {
    TimetableWindow w(site_->host(), std::make_shared<SharedState>(), pictures(), nullptr);
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The title, centred, leaves the close button at the top right free.
    QCOMPARE(child<TextLabel>(w, "titleLabel")->text(), QStringLiteral("列车时刻表查询"));
    QVERIFY(insideWindow(*child<TextLabel>(w, "titleLabel")));
    QVERIFY(textFits(*child<TextLabel>(w, "titleLabel"), child<TextLabel>(w, "titleLabel")->text()));
    QVERIFY(insideWindow(*child<CloseButton>(w, "closeButton")));
    const int titleRight = (child<TextLabel>(w, "titleLabel")->width() +
                            child<TextLabel>(w, "titleLabel")
                                ->fontMetrics()
                                .horizontalAdvance(child<TextLabel>(w, "titleLabel")->text())) /
                           2;
    QVERIFY(child<CloseButton>(w, "closeButton")->x() > titleRight);
    QVERIFY(child<CloseButton>(w, "closeButton")->x() > w.width() / 2);
    QVERIFY(child<CloseButton>(w, "closeButton")->geometry().bottom() <=
            child<TextLabel>(w, "titleLabel")->geometry().bottom());

    QCOMPARE(child<TabControl>(w, "queryTabs")->itemIndex(), 0);
    QCOMPARE(child<TabControl>(w, "queryTabs")->widget(0), child<QWidget>(w, "stationsTab"));
    QCOMPARE(child<TabControl>(w, "queryTabs")->widget(1), child<QWidget>(w, "trainTab"));
    QFont boldTab = child<TabControl>(w, "queryTabs")->tabBar()->font();
    boldTab.setBold(true);
    for (int tab = 0; tab < 2; ++tab) {
      const QString text = child<TabControl>(w, "queryTabs")->tabText(tab);
      QCOMPARE(text, tab == 0 ? QStringLiteral("站站查询") : QStringLiteral("车次查询"));
      QVERIFY(QFontMetrics(boldTab).horizontalAdvance(text) <=
              child<TabControl>(w, "queryTabs")->tabBar()->tabRect(tab).width());
    }

    struct Tab {
      std::vector<TextBox*> boxes;
      const char* const* labels;
      QPushButton* button;
      StringGrid* grid;
      std::vector<const char*> headers;
    };
    const char* const stationLabels[] = {"出发站", "到达站"};
    const char* const trainLabels[] = {"车次"};
    const Tab tabs[] = {
        {{child<TextBox>(w, "startStationBox"), child<TextBox>(w, "endStationBox")},
         stationLabels,
         child<QPushButton>(w, "stationsQueryButton"),
         child<StringGrid>(w, "trainsGrid"),
         {"车次", "出发站", "开车时间", "到达站", "到达时间", "里程", "运行时间", "硬座", "软座",
          "硬卧上/中/下", "软卧上/下"}},
        {{child<TextBox>(w, "trainNoBox")},
         trainLabels,
         child<QPushButton>(w, "trainQueryButton"),
         child<StringGrid>(w, "stopsGrid"),
         {"车次", "站次", "      站名", "到达时间", "开车时间", "里程", "运行时间", "硬座", "软座",
          "硬卧上/中/下", "软卧上/下"}},
    };
    for (int t = 0; t < 2; ++t) {
      const Tab& tab = tabs[t];
      child<TabControl>(w, "queryTabs")->setItemIndex(t);
      std::vector<const QWidget*> strip;
      for (size_t b = 0; b < tab.boxes.size(); ++b) {
        TextBox* box = tab.boxes[b];
        QVERIFY(insideWindow(*box));
        QVERIFY(box->text().empty());
        QVERIFY(box->isClearButtonEnabled());
        QCOMPARE(box->accessibleName(), QString::fromUtf8(tab.labels[b]));
        // Room for a station name of five characters beside the clear button.
        QVERIFY(box->fontMetrics().horizontalAdvance(QString(5, QChar(0x4E00))) <
                box->width() - box->height());
        const QLabel* label = labelOf(*box);
        QVERIFY(label && insideWindow(*label));
        QVERIFY(textFits(*label, label->text()));
        strip.push_back(box);
        strip.push_back(label);
      }
      QCOMPARE(tab.button->text(), QStringLiteral("查  询"));
      QVERIFY(tab.button->isEnabled());
      QVERIFY(insideWindow(*tab.button));
      QVERIFY(textFits(*tab.button, tab.button->text()));
      strip.push_back(tab.button);
      for (size_t a = 0; a < strip.size(); ++a)
        for (size_t b = a + 1; b < strip.size(); ++b) QVERIFY(!overlaps(*strip[a], *strip[b]));

      StringGrid* grid = tab.grid;
      QVERIFY(insideWindow(*grid));
      for (const QWidget* control : strip) QVERIFY(!overlaps(*grid, *control));
      QCOMPARE(grid->columnCount(), static_cast<int>(tab.headers.size()));
      const QFontMetrics headerFont(grid->horizontalHeader()->font());
      int columnsWidth = 0;
      for (int c = 0; c < grid->columnCount(); ++c) {
        QCOMPARE(headerOf(grid, c), QString::fromUtf8(tab.headers[c]));
        QVERIFY2(headerFont.horizontalAdvance(headerOf(grid, c)) <= grid->columnWidth(c), tab.headers[c]);
        columnsWidth += grid->columnWidth(c);
      }
      QVERIFY(columnsWidth <= grid->viewport()->width());
      QCOMPARE(grid->rowCount(), 30);
      QVERIFY(grid->fontMetrics().height() <= grid->rowHeight(0));
      QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
      QCOMPARE(grid->selectionMode(), QAbstractItemView::NoSelection);
      QVERIFY(grid->alternatingRowColors());
      QVERIFY(!grid->showGrid());
    }
    child<TabControl>(w, "queryTabs")->setItemIndex(0);

    // The message overlay: hidden at first, in the middle of the window
    // when shown, its pictures and texts side by side.
    QVERIFY(!child<QWidget>(w, "messagePanel")->isVisible());
    QCOMPARE(child<TextLabel>(w, "busyText")->text(), QStringLiteral("正在连接远程数据库......"));
    QCOMPARE(child<TextLabel>(w, "alertText")->text(), QStringLiteral("操作提示"));
    w.queryStations();  // both boxes empty: the alert
    QVERIFY(child<QWidget>(w, "messagePanel")->isVisible());
    QVERIFY(insideWindow(*child<QWidget>(w, "messagePanel")));
    QVERIFY((child<QWidget>(w, "messagePanel")->geometry().center() - w.rect().center()).manhattanLength() <=
            2);
    QVERIFY(insideWindow(*child<ImageBox>(w, "alertPicture")) &&
            insideWindow(*child<TextLabel>(w, "alertText")));
    QVERIFY(!overlaps(*child<ImageBox>(w, "alertPicture"), *child<TextLabel>(w, "alertText")));
    // The longest alert, too, stands on one line.
    child<TextLabel>(w, "alertText")->setText(utf8ToGbk(kPageNotRecognisedText));
    QVERIFY(textFits(*child<TextLabel>(w, "alertText"), child<TextLabel>(w, "alertText")->text()));
    child<TextBox>(w, "startStationBox")->setText(std::string_view("a"));
    child<TextBox>(w, "endStationBox")->setText(std::string_view("b"));
    w.queryStations();  // the busy view while the query runs
    QVERIFY(insideWindow(*child<BusyIndicator>(w, "busyIndicator")) &&
            insideWindow(*child<TextLabel>(w, "busyText")));
    QVERIFY(!overlaps(*child<BusyIndicator>(w, "busyIndicator"), *child<TextLabel>(w, "busyText")));
    QVERIFY(textFits(*child<TextLabel>(w, "busyText"), child<TextLabel>(w, "busyText")->text()));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(w, "stationsQueryButton")->isEnabled(), kWait);
  }

  void resultsLeaveEighteenBlankRows_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("trains");
    QTest::newRow("five trains") << "北京"
                                 << "上海" << 5;
    QTest::newRow("no train") << "北京"
                              << "不存在站" << 0;
  }
  void resultsLeaveEighteenBlankRows() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, trains);
    auto w = shownWindow(site_->host());
    queryStations(*w, from.toUtf8().constData(), to.toUtf8().constData());
    QVERIFY(busyShown(*w));
    QVERIFY(!child<QPushButton>(*w, "stationsQueryButton")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);

    // A route without trains says so rather than leaving a blank grid.
    QCOMPARE(alertShown(*w), trains == 0);
    if (trains == 0)
      QCOMPARE(child<TextLabel>(*w, "alertText")->text(), QStringLiteral("没有查到这两站之间的车次！"));
    const auto records = readTimetablePage(
        stationToStationPage(), site_->stationsPage(from.toStdString(), to.toStdString()), site_->host());
    QCOMPARE(static_cast<int>(records.size()), trains);
    QCOMPARE(child<StringGrid>(*w, "trainsGrid")->rowCount(), trains + 18);
    QVERIFY(cellsOf(*child<StringGrid>(*w, "trainsGrid")) == expectedCells(stationToStationPage(), records));
    if (trains > 0) {
      // startMark, " - " and startStation share the 出发站 column.
      const TimetableTrainRow& first = records.front();
      QVERIFY(!first.startMark.empty());
      QCOMPARE(child<StringGrid>(*w, "trainsGrid")->cell(1, 0), first.startMark + " - " + first.startStation);
    }
    QCOMPARE(child<StringGrid>(*w, "stopsGrid")->rowCount(), 30);
  }

  void trainQueryListsTheStops() {
    auto w = shownWindow(site_->host());
    child<TabControl>(*w, "queryTabs")->setItemIndex(1);
    typeInto(child<TextBox>(*w, "trainNoBox"), firstDemoTrain().c_str());
    QTest::mouseClick(child<QPushButton>(*w, "trainQueryButton"), Qt::LeftButton);
    QVERIFY(busyShown(*w));
    QVERIFY(!child<QPushButton>(*w, "trainQueryButton")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "trainQueryButton")->isEnabled(), kWait);

    const auto records = readTimetablePage(
        trainStopsPage(), demo::timetableTrainPage(site_->host(), firstDemoTrain()), site_->host());
    QVERIFY(records.size() >= 2);
    QVERIFY(cellsOf(*child<StringGrid>(*w, "stopsGrid")) == expectedCells(trainStopsPage(), records));
    QVERIFY(!child<QWidget>(*w, "messagePanel")->isVisible());
  }

  // A train the site lists no stop for says so, the text whole beside its
  // picture; the next query that finds rows takes the alert away.
  void trainWithoutStopsSaysSo() {
    auto w = shownWindow(site_->host());
    child<TabControl>(*w, "queryTabs")->setItemIndex(1);
    typeInto(child<TextBox>(*w, "trainNoBox"), "X9999");
    QTest::mouseClick(child<QPushButton>(*w, "trainQueryButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "trainQueryButton")->isEnabled(), kWait);
    QVERIFY(alertShown(*w));
    QCOMPARE(child<TextLabel>(*w, "alertText")->text(), QStringLiteral("没有查到这个车次的时刻表！"));
    QVERIFY(textFits(*child<TextLabel>(*w, "alertText"), child<TextLabel>(*w, "alertText")->text()));
    QCOMPARE(child<StringGrid>(*w, "stopsGrid")->cell(0, 0), std::string());

    typeInto(child<TextBox>(*w, "trainNoBox"), firstDemoTrain().c_str());
    QTest::mouseClick(child<QPushButton>(*w, "trainQueryButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "trainQueryButton")->isEnabled(), kWait);
    QVERIFY(!child<QWidget>(*w, "messagePanel")->isVisible());
  }

  void emptyBoxShowsTheAlertAndLeavesTheGrid() {
    auto w = shownWindow(site_->host());
    queryStations(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);
    const auto filled = cellsOf(*child<StringGrid>(*w, "trainsGrid"));
    const int requests = site_->requests;

    const std::pair<QPushButton*, const char*> empties[] = {
        {child<QPushButton>(*w, "stationsQueryButton"), "出发站和到达站都不能为空！"},
        {child<QPushButton>(*w, "trainQueryButton"), "您还没有输入要查询的车次！"}};
    child<TextBox>(*w, "endStationBox")->clear();
    for (const auto& [button, message] : empties) {
      child<TextLabel>(*w, "alertText")->setText(std::string_view("-"));
      button->click();
      QVERIFY(alertShown(*w));
      QCOMPARE(child<TextLabel>(*w, "alertText")->text(), QString::fromUtf8(message));
      QVERIFY(textFits(*child<TextLabel>(*w, "alertText"), child<TextLabel>(*w, "alertText")->text()));
      QVERIFY(!child<ImageBox>(*w, "alertPicture")->pixmap().isNull());
      QVERIFY(button->isEnabled());
    }
    QVERIFY(cellsOf(*child<StringGrid>(*w, "trainsGrid")) == filled);
    QCOMPARE(child<StringGrid>(*w, "stopsGrid")->rowCount(), 30);
    QCOMPARE(site_->requests.load(), requests);

    // A valid query puts the busy view in the alert's place, and the
    // overlay goes when its worker ends (its hand-over needs the event loop).
    typeInto(child<TextBox>(*w, "endStationBox"), "上海");
    child<QPushButton>(*w, "stationsQueryButton")->click();
    QVERIFY(busyShown(*w));
    QTRY_VERIFY_WITH_TIMEOUT(!child<QWidget>(*w, "messagePanel")->isVisible(), kWait);
    QVERIFY(child<QPushButton>(*w, "stationsQueryButton")->isEnabled());
  }

  void secondQueryEmptiesTheCellsAtOnce() {
    auto w = shownWindow(site_->host());
    queryStations(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);
    QCOMPARE(child<StringGrid>(*w, "trainsGrid")->rowCount(), 23);
    QVERIFY(!child<StringGrid>(*w, "trainsGrid")->cell(0, 0).empty());

    child<QPushButton>(*w, "stationsQueryButton")->click();
    QCOMPARE(child<StringGrid>(*w, "trainsGrid")->rowCount(), 23);
    QVERIFY(cellsOf(*child<StringGrid>(*w, "trainsGrid")) ==
            std::vector<std::vector<std::string>>(23, std::vector<std::string>(11)));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);
    QVERIFY(!child<StringGrid>(*w, "trainsGrid")->cell(0, 0).empty());
  }

  void failedFetchLeavesAnEmptyGridAndShowsTheFailure() {
    auto w = shownWindow(closedHost());
    child<StringGrid>(*w, "stopsGrid")->setCell(0, 0, "old");
    typeInto(child<TextBox>(*w, "trainNoBox"), "G1");
    child<QPushButton>(*w, "trainQueryButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "trainQueryButton")->isEnabled(), kWait);
    QVERIFY(alertShown(*w));
    QVERIFY(cellsOf(*child<StringGrid>(*w, "stopsGrid")) ==
            expectedCells(trainStopsPage(), std::vector<TimetableStopRow>{}));
  }

  void bothKindsRunAtOnceAndTheFirstEndHidesTheOverlay() {
    auto w = shownWindow(site_->host());
    site_->gate.close("result.asp");
    site_->gate.close("resultc.asp");
    queryStations(*w, "北京", "上海");
    typeInto(child<TextBox>(*w, "trainNoBox"), firstDemoTrain().c_str());
    child<QPushButton>(*w, "trainQueryButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(site_->requests.load(), 2, kWait);
    site_->gate.open("result.asp");
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "stationsQueryButton")->isEnabled(), kWait);
    QVERIFY(!child<QPushButton>(*w, "trainQueryButton")->isEnabled());
    QVERIFY(!child<QWidget>(*w, "messagePanel")->isVisible());
    site_->gate.open("resultc.asp");
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "trainQueryButton")->isEnabled(), kWait);
    QVERIFY(!child<StringGrid>(*w, "stopsGrid")->cell(0, 0).empty());
    QCOMPARE(child<StringGrid>(*w, "trainsGrid")->rowCount(), 23);
  }

  void closingWhileAWorkerRunsIsSafe() {
    site_->gate.close("result.asp");
    site_->gate.close("resultc.asp");
    auto state = std::make_shared<SharedState>();
    {
      TimetableWindow w(site_->host(), state, pictures(), nullptr);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      queryStations(w, "北京", "上海");
      typeInto(child<TextBox>(w, "trainNoBox"), firstDemoTrain().c_str());
      child<QPushButton>(w, "trainQueryButton")->click();
      QTRY_COMPARE_WITH_TIMEOUT(site_->requests.load(), 2, kWait);
      QTest::mouseClick(child<CloseButton>(w, "closeButton"), Qt::LeftButton);
      QVERIFY(!w.isVisible());
    }
    site_->gate.open("result.asp");
    site_->gate.open("resultc.asp");
    // The workers finish their fetches, find the window gone and end; the
    // last reference to the shared state goes with them.
    QTRY_COMPARE_WITH_TIMEOUT(state.use_count(), 1L, kWait);
  }

  void mainWindowOpensItOnATrainNumber() {
    auto owner = shownMain(site_->host());
    MainWindow& form = *owner;
    site_->gate.close("resultc.asp");
    QVERIFY(seenWhileOpen(
        form, [&] { openTimetableForTrain(form, firstDemoTrain()); },
        [&](TimetableWindow& w) {
          QCOMPARE(w.parentWidget(), &form);
          QCOMPARE(child<TabControl>(w, "queryTabs")->itemIndex(), 1);
          QCOMPARE(child<TextBox>(w, "trainNoBox")->text(), firstDemoTrain());
          QVERIFY(busyShown(w));
          QVERIFY(!child<QPushButton>(w, "trainQueryButton")->isEnabled());
          QVERIFY(child<BusyIndicator>(w, "busyIndicator")->isSpinning());
          QVERIFY(child<TextBox>(w, "startStationBox")->text().empty());
          QVERIFY(child<TextBox>(w, "endStationBox")->text().empty());
          QVERIFY(cellsOf(*child<StringGrid>(w, "trainsGrid")) ==
                  std::vector<std::vector<std::string>>(30, std::vector<std::string>(11)));
        }));
    // The closed window's worker has asked for its page.
    QTRY_COMPARE_WITH_TIMEOUT(site_->requests.load(), 1, kWait);
    site_->gate.open("resultc.asp");

    // No train number: no window.
    QVERIFY(!seenWhileOpen(
        form, [&] { openTimetableForTrain(form, ""); }, [](TimetableWindow&) {}));
    QCOMPARE(site_->requests.load(), 1);
  }

  void timetableButtonOpensItWithNothingPreset() {
    auto owner = shownMain(site_->host());
    MainWindow& form = *owner;
    QVERIFY(seenWhileOpen(
        form, [&] { QTest::mouseClick(buttonCaptioned(form, QStringLiteral("时刻表")), Qt::LeftButton); },
        [](TimetableWindow& w) {
          QCOMPARE(child<TabControl>(w, "queryTabs")->itemIndex(), 0);
          QVERIFY(child<TextBox>(w, "trainNoBox")->text().empty());
          QVERIFY(!child<QWidget>(w, "messagePanel")->isVisible());
        }));
  }
};

CORVALY_TEST_MAIN(TimetableWindowTest)
#include "timetable_window_test.moc"
