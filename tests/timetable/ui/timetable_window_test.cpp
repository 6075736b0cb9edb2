// The timetable window driven through its components against a local
// timetable site: layout facts, results with their blank rows, the busy and
// alert views, emptying at a query start, failed fetches, closing while a
// worker runs, and the main window's ways of opening it.

#include "timetable/ui/timetable_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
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
#include "pages/demo_trains.h"
#include "pages/timetable_site.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
#include "support/gate.h"
#include "support/local_server.h"
#include "timetable/timetable_records.h"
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
std::vector<std::vector<std::string>> expectedCells(const std::vector<Record>& records) {
  std::vector<std::vector<std::string>> cells;
  for (const Record& r : records) cells.push_back(gridRow(r));
  for (int i = 0; i < 18; ++i) cells.emplace_back(kTimetableGridColumns, std::string());
  return cells;
}

bool busyShown(const TimetableWindow& w) {
  return w.Rectangle_MSG->isVisible() && w.Layout_skb_msg->isVisible() && !w.Layout_skb_Alert->isVisible();
}

bool alertShown(const TimetableWindow& w) {
  return w.Rectangle_MSG->isVisible() && !w.Layout_skb_msg->isVisible() && w.Layout_skb_Alert->isVisible();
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
    window->CloseButton1->click();
  });
  open();
  return QTest::qWaitFor([&] { return ran; }) && seen && form.findChildren<TimetableWindow*>().isEmpty();
}

std::string firstDemoTrain() { return demo::demoTrains().front().number; }

}  // namespace

class FormSKBTest : public QObject {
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
    typeInto(w.Text_skb_StartStation, from);
    typeInto(w.TextBoxClearBtn2, to);
    QTest::mouseClick(w.btn_skb_zz, Qt::LeftButton);
  }

 private slots:
  void init() { site_ = std::make_unique<Site>(); }
  void cleanup() { site_.reset(); }

  void layoutFacts() {
    TimetableWindow w(site_->host(), std::make_shared<SharedState>(), pictures(), nullptr);
    QCOMPARE(w.size(), QSize(813, 554));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.Rectangle1->geometry(), QRect(29, 27, 755, 500));
    QCOMPARE(w.Text1->text(), QStringLiteral("列车时刻表查询"));
    QCOMPARE(w.Text1->height(), 23);
    QCOMPARE(w.CloseButton1->size(), QSize(20, 20));
    QCOMPARE(w.CloseButton1->geometry().right(), w.Rectangle1->width() - 4);

    for (const char* name : {"Rectangle1",
                             "Text1",
                             "CloseButton1",
                             "TabControl1",
                             "TabItem1",
                             "TabItem2",
                             "Text_skb_StartStation",
                             "TextBoxClearBtn2",
                             "btn_skb_zz",
                             "StringGrid_skb_zz",
                             "Text_skb_train",
                             "btn_skb_CC",
                             "StringGrid_skb_CC",
                             "Rectangle_MSG",
                             "Layout_skb_msg",
                             "AniIndicator1",
                             "Text_MSG",
                             "Layout_skb_Alert",
                             "Image_Alert",
                             "text_alert_msg"})
      QVERIFY2(w.findChild<QWidget*>(QLatin1String(name)), name);

    QCOMPARE(w.TabControl1->itemIndex(), 0);
    QCOMPARE(w.TabControl1->tabText(0), QStringLiteral("站站查询"));
    QCOMPARE(w.TabControl1->tabText(1), QStringLiteral("车次查询"));
    QCOMPARE(w.TabControl1->widget(0), w.TabItem1);
    QCOMPARE(w.TabControl1->widget(1), w.TabItem2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.TabControl1->tabBar()->tabRect(0).size(), QSize(90, 20));
    QCOMPARE(w.TabControl1->tabBar()->tabRect(1).size(), QSize(90, 20));

    const std::pair<TextBox*, const char*> boxes[] = {
        {w.Text_skb_StartStation, "出发站"}, {w.TextBoxClearBtn2, "到达站"}, {w.Text_skb_train, "车次"}};
    for (const auto& [box, label] : boxes) {
      QCOMPARE(box->size(), QSize(100, 22));
      QVERIFY(box->text().empty());
      QVERIFY(box->isClearButtonEnabled());
      QCOMPARE(box->accessibleName(), QString::fromUtf8(label));
    }
    for (QPushButton* button : {w.btn_skb_zz, w.btn_skb_CC}) {
      QCOMPARE(button->text(), QStringLiteral("查  询"));
      QVERIFY(button->isEnabled());
    }

    const std::pair<StringGrid*, std::vector<std::pair<const char*, int>>> grids[] = {{w.StringGrid_skb_zz,
                                                                                       {{"车次", 75},
                                                                                        {"出发站", 80},
                                                                                        {"开车时间", 65},
                                                                                        {"到达站", 70},
                                                                                        {"到达时间", 65},
                                                                                        {"里程", 50},
                                                                                        {"运行时间", 65},
                                                                                        {"硬座", 39},
                                                                                        {"软座", 39},
                                                                                        {"硬卧上/中/下", 85},
                                                                                        {"软卧上/下", 68}}},
                                                                                      {w.StringGrid_skb_CC,
                                                                                       {{"车次", 70},
                                                                                        {"站次", 50},
                                                                                        {"      站名", 80},
                                                                                        {"到达时间", 70},
                                                                                        {"开车时间", 65},
                                                                                        {"里程", 50},
                                                                                        {"运行时间", 65},
                                                                                        {"硬座", 39},
                                                                                        {"软座", 39},
                                                                                        {"硬卧上/中/下", 85},
                                                                                        {"软卧上/下", 68}}}};
    for (const auto& [grid, columns] : grids) {
      QCOMPARE(grid->columnCount(), 11);
      for (int c = 0; c < 11; ++c) {
        QCOMPARE(headerOf(grid, c), QString::fromUtf8(columns[c].first));
        QCOMPARE(grid->columnWidth(c), columns[c].second);
      }
      QCOMPARE(grid->rowCount(), 30);
      QCOMPARE(grid->rowHeight(0), 21);
      QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
      QCOMPARE(grid->selectionMode(), QAbstractItemView::NoSelection);
      QVERIFY(grid->alternatingRowColors());
      QVERIFY(!grid->showGrid());
      // The input strip of 33 above the grid.
      w.TabControl1->setCurrentWidget(grid->parentWidget());
      QCOMPARE(grid->y(), 33);
    }

    w.TabControl1->setItemIndex(0);
    QVERIFY(!w.Rectangle_MSG->isVisible());
    QCOMPARE(w.Rectangle_MSG->geometry(), QRect(256, 227, 300, 100));
    QCOMPARE(w.AniIndicator1->size(), QSize(50, 50));
    QCOMPARE(w.Text_MSG->text(), QStringLiteral("正在连接远程数据库......"));
    QCOMPARE(w.Image_Alert->size(), QSize(80, 80));
    QCOMPARE(w.text_alert_msg->text(), QStringLiteral("操作提示"));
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
    QVERIFY(!w->btn_skb_zz->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_zz->isEnabled(), kWait);

    QVERIFY(!w->Rectangle_MSG->isVisible());
    const auto records =
        readPage_SKB_ZZ(site_->stationsPage(from.toStdString(), to.toStdString()), site_->host());
    QCOMPARE(static_cast<int>(records.size()), trains);
    QCOMPARE(w->StringGrid_skb_zz->rowCount(), trains + 18);
    QVERIFY(cellsOf(*w->StringGrid_skb_zz) == expectedCells(records));
    if (trains > 0) {
      // startMark, " - " and startStation share the 出发站 column.
      const TimetableTrainRow& first = records.front();
      QVERIFY(!first.startMark.empty());
      QCOMPARE(w->StringGrid_skb_zz->cell(1, 0), first.startMark + " - " + first.startStation);
    }
    QCOMPARE(w->StringGrid_skb_CC->rowCount(), 30);
  }

  void trainQueryListsTheStops() {
    auto w = shownWindow(site_->host());
    w->TabControl1->setItemIndex(1);
    typeInto(w->Text_skb_train, firstDemoTrain().c_str());
    QTest::mouseClick(w->btn_skb_CC, Qt::LeftButton);
    QVERIFY(busyShown(*w));
    QVERIFY(!w->btn_skb_CC->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_CC->isEnabled(), kWait);

    const auto records = readPage_SKB_CC(demo::timetableTrainPage(site_->host(), firstDemoTrain()));
    QVERIFY(records.size() >= 2);
    QVERIFY(cellsOf(*w->StringGrid_skb_CC) == expectedCells(records));
    QVERIFY(!w->Rectangle_MSG->isVisible());
  }

  void emptyBoxShowsTheAlertAndLeavesTheGrid() {
    auto w = shownWindow(site_->host());
    queryStations(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_zz->isEnabled(), kWait);
    const auto filled = cellsOf(*w->StringGrid_skb_zz);
    const int requests = site_->requests;

    const std::pair<QPushButton*, const char*> empties[] = {
        {w->btn_skb_zz, "        出发站和到达站都不能为空！"},
        {w->btn_skb_CC, "        您还没有输入要查询的车次！"}};
    w->TextBoxClearBtn2->clear();
    for (const auto& [button, message] : empties) {
      w->text_alert_msg->setText(std::string_view("-"));
      button->click();
      QVERIFY(alertShown(*w));
      QCOMPARE(w->text_alert_msg->text(), QString::fromUtf8(message));
      QVERIFY(!w->Image_Alert->pixmap().isNull());
      QVERIFY(button->isEnabled());
    }
    QVERIFY(cellsOf(*w->StringGrid_skb_zz) == filled);
    QCOMPARE(w->StringGrid_skb_CC->rowCount(), 30);
    QCOMPARE(site_->requests.load(), requests);

    // A valid query puts the busy view in the alert's place, and the
    // overlay goes when its worker ends (its hand-over needs the event loop).
    typeInto(w->TextBoxClearBtn2, "上海");
    w->btn_skb_zz->click();
    QVERIFY(busyShown(*w));
    QTRY_VERIFY_WITH_TIMEOUT(!w->Rectangle_MSG->isVisible(), kWait);
    QVERIFY(w->btn_skb_zz->isEnabled());
  }

  void secondQueryEmptiesTheCellsAtOnce() {
    auto w = shownWindow(site_->host());
    queryStations(*w, "北京", "上海");
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_zz->isEnabled(), kWait);
    QCOMPARE(w->StringGrid_skb_zz->rowCount(), 23);
    QVERIFY(!w->StringGrid_skb_zz->cell(0, 0).empty());

    w->btn_skb_zz->click();
    QCOMPARE(w->StringGrid_skb_zz->rowCount(), 23);
    QVERIFY(cellsOf(*w->StringGrid_skb_zz) ==
            std::vector<std::vector<std::string>>(23, std::vector<std::string>(11)));
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_zz->isEnabled(), kWait);
    QVERIFY(!w->StringGrid_skb_zz->cell(0, 0).empty());
  }

  void failedFetchLeavesAnEmptyGridAndShowsTheFailure() {
    auto w = shownWindow(closedHost());
    w->StringGrid_skb_CC->setCell(0, 0, "old");
    typeInto(w->Text_skb_train, "G1");
    w->btn_skb_CC->click();
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_CC->isEnabled(), kWait);
    QVERIFY(alertShown(*w));
    QVERIFY(cellsOf(*w->StringGrid_skb_CC) == expectedCells(std::vector<TimetableStopRow>{}));
  }

  void bothKindsRunAtOnceAndTheFirstEndHidesTheOverlay() {
    auto w = shownWindow(site_->host());
    site_->gate.close("result.asp");
    site_->gate.close("resultc.asp");
    queryStations(*w, "北京", "上海");
    typeInto(w->Text_skb_train, firstDemoTrain().c_str());
    w->btn_skb_CC->click();
    QTRY_COMPARE_WITH_TIMEOUT(site_->requests.load(), 2, kWait);
    site_->gate.open("result.asp");
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_zz->isEnabled(), kWait);
    QVERIFY(!w->btn_skb_CC->isEnabled());
    QVERIFY(!w->Rectangle_MSG->isVisible());
    site_->gate.open("resultc.asp");
    QTRY_VERIFY_WITH_TIMEOUT(w->btn_skb_CC->isEnabled(), kWait);
    QVERIFY(!w->StringGrid_skb_CC->cell(0, 0).empty());
    QCOMPARE(w->StringGrid_skb_zz->rowCount(), 23);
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
      typeInto(w.Text_skb_train, firstDemoTrain().c_str());
      w.btn_skb_CC->click();
      QTRY_COMPARE_WITH_TIMEOUT(site_->requests.load(), 2, kWait);
      QTest::mouseClick(w.CloseButton1, Qt::LeftButton);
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
          QCOMPARE(w.TabControl1->itemIndex(), 1);
          QCOMPARE(w.Text_skb_train->text(), firstDemoTrain());
          QVERIFY(busyShown(w));
          QVERIFY(!w.btn_skb_CC->isEnabled());
          QVERIFY(w.AniIndicator1->isSpinning());
          QVERIFY(w.Text_skb_StartStation->text().empty());
          QVERIFY(w.TextBoxClearBtn2->text().empty());
          QVERIFY(cellsOf(*w.StringGrid_skb_zz) ==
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
        form, [&] { QTest::mouseClick(child<PictureButton>(form, "timetableButton"), Qt::LeftButton); },
        [](TimetableWindow& w) {
          QCOMPARE(w.TabControl1->itemIndex(), 0);
          QVERIFY(w.Text_skb_train->text().empty());
          QVERIFY(!w.Rectangle_MSG->isVisible());
        }));
  }
};

QTEST_MAIN(FormSKBTest)
#include "timetable_window_test.moc"
