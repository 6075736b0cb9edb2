// SPDX-License-Identifier: GPL-3.0-or-later
// The remaining-ticket view driven through its widgets against result pages
// served on 127.0.0.1: the input checks and their hints, a query over several
// pages, the class boxes, a failed fetch, a new query while an older one's
// workers still run, the double click that opens a train's timetable, and a
// seat watch started from the grid's menu.

#include "remaining/ui/remaining_view.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <map>
#include <set>

#include "app/main_window.h"
#include "app/open_timetable.h"
#include "core/gbk.h"
#include "history/ui/seat_chart_window.h"
#include "pages/demo_sites.h"
#include "pages/remaining_site.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_source.h"
#include "support/alert_script.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "support/process_start.h"
#include "support/qt_wait.h"
#include "support/raw_server.h"
#include "support/remaining_test_site.h"
#include "support/test_main.h"
#include "timetable/ui/timetable_window.h"
#include "watch/watch_store.h"
#include "widgets/busy_indicator.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/string_grid.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

using Trains = std::multiset<std::string>;

const QDate kDay(2011, 1, 20);

demo::RemainingRow rowOf(const std::string& trainNo) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", "5", "", "有"}};
}

// Result pages by route ("beijing-shanghai"): train numbers per page; the
// page numbered failPage answers 500, a held first page waits for release.
using FixedSite = test::RemainingTestSite;

FixedSite::Route routeOf(const std::vector<std::vector<std::string>>& trainPages, int failPage = 0,
                         bool holdFirstPage = false) {
  FixedSite::Route route{{}, failPage, holdFirstPage};
  for (const std::vector<std::string>& trains : trainPages) {
    route.pages.emplace_back();
    for (const std::string& trainNo : trains) route.pages.back().push_back(rowOf(trainNo));
  }
  return route;
}

// Three pages of every class, G and digit numbers among them (digits shown
// as 普快), and a row without a number, which never shows.
const std::vector<std::vector<std::string>> kBusyPages = {
    {"K123", "D301", "G7", "T109", ""},
    {"D305", "Z5", "1461", "C2001", "K511"},
    {"L5001", "D307", "P8"},
};
const Trains kBusyShown = {"K123", "D301",  "G7",   "T109",  "D305", "Z5",
                           "1461", "C2001", "K511", "L5001", "D307", "P8"};

const RemainingView& remainingView(const MainWindow& form) {
  return *child<RemainingView>(form, "remainingView");
}

std::unique_ptr<MainWindow> shownForm(const std::string& host, QDateTime now = QDateTime(kDay, QTime(8, 30)),
                                      const FetchLimits& limits = {}) {
  Settings settings = Settings::demoDefaults();
  settings.remainingTicketHost = host;
  settings.timetableHost = host;
  settings.fetchLimits = limits;
  auto form = std::make_unique<MainWindow>(settings, Clock(now));
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  return form;
}

void enterQuery(MainWindow& form, const char* from, const char* to,
                const QString& date = kDay.toString(Qt::ISODate)) {
  child<TextBox>(form, "startStationBox")->setText(utf8ToGbk(from));
  child<TextBox>(form, "arrivalStationBox")->setText(utf8ToGbk(to));
  child<CalendarBox>(form, "dateBox")->setText(fromQString(date));
}

void clickStart(MainWindow& form) {
  QTest::mouseClick(child<QPushButton>(form, "queryButton"), Qt::LeftButton);
}

void clickBox(CheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// The train numbers in the grid, which must all stand above its blank rows.
Trains gridTrains(const MainWindow& form) {
  const StringGrid& grid = *child<StringGrid>(form, "resultGrid");
  Trains trains;
  int row = 0;
  for (; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row) trains.insert(grid.cell(0, row));
  for (; row < grid.rowCount(); ++row)
    for (int column = 0; column < grid.columnCount(); ++column)
      if (!grid.cell(column, row).empty()) return {"<a row below a blank one>"};
  return trains;
}

Trains withFirstLetters(const Trains& trains, const std::string& letters) {
  Trains kept;
  for (const std::string& t : trains)
    if (letters.find(t.front()) != std::string::npos) kept.insert(t);
  return kept;
}

bool waitForTrains(const MainWindow& form, const Trains& expected) {
  return test::waitUntil([&] { return gridTrains(form) == expected; });
}

// Right-clicks the grid's first row; the row menu once it shows, else null.
QMenu* openRowMenu(MainWindow& form) {
  StringGrid& grid = *child<StringGrid>(form, "resultGrid");
  const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(grid.viewport(), &rightClick);
  QMenu* menu = child<QMenu>(form, "rowMenu");
  return QTest::qWaitFor([&] { return menu->isVisible(); }) ? menu : nullptr;
}

bool overlayShown(const MainWindow& form) { return !child<QWidget>(form, "statusOverlay")->isHidden(); }

std::vector<CheckBox*> classBoxes(const MainWindow& form) {
  return {child<CheckBox>(form, "intercityBox"),    child<CheckBox>(form, "highSpeedBox"),
          child<CheckBox>(form, "motorTrainBox"),   child<CheckBox>(form, "directBox"),
          child<CheckBox>(form, "expressBox"),      child<CheckBox>(form, "fastBox"),
          child<CheckBox>(form, "ordinaryFastBox"), child<CheckBox>(form, "temporaryBox")};
}

QImage pictureShown(const MainWindow& form) {
  return child<ImageBox>(form, "fieldHintPicture")->pixmap().toImage();
}

QImage picture(const MainWindow& form, int index) {
  return form.pictures()
      .picture(index, child<ImageBox>(form, "fieldHintPicture")->size(),
               child<ImageBox>(form, "fieldHintPicture")->devicePixelRatioF())
      .toImage();
}

// The hint stands under `box`, with this text and picture, and no query began.
void verifyRefused(const MainWindow& form, QWidget* box, const char* text, int pictureIndex) {
  // Whole, just below the box and starting under it, so that its tail points
  // at the box without covering it.
  const Callout& hint = *child<Callout>(form, "fieldHint");
  QVERIFY(test::shownInsideWindow(hint));
  const QRect hintAt = test::rectInWindow(hint), boxAt = test::rectInWindow(*box);
  QVERIFY(!hintAt.intersects(boxAt));
  QVERIFY(hintAt.top() > boxAt.bottom() && hintAt.top() - boxAt.bottom() <= 10);
  QVERIFY(hintAt.left() >= boxAt.left() && hintAt.left() < boxAt.right());
  QVERIFY(test::labelTextFits(*child<TextLabel>(form, "fieldHintText")));
  QCOMPARE(child<TextLabel>(form, "fieldHintText")->text(), QString::fromUtf8(text));
  QCOMPARE(pictureShown(form), picture(form, pictureIndex));
  QCOMPARE(QApplication::focusWidget(), box);
  QCOMPARE(remainingView(form).query().currentQueryId.load(), 0u);
  QVERIFY(child<QPushButton>(form, "queryButton")->isEnabled());
  QVERIFY(!overlayShown(form));
  QCOMPARE(child<StringGrid>(form, "resultGrid")->rowCount(), 50);
}

// Double-clicks a grid row; a timetable window that opens is looked at and
// closed from the event loop, so the test never hangs on it.
struct TimetableSeen {
  bool opened = false;
  int tab = -1;
  std::string train;
};

TimetableSeen doubleClickRow(MainWindow& form, int row) {
  TimetableSeen seen;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    TimetableWindow* window = form.findChild<TimetableWindow*>();
    if (!window) return;
    seen = {true, child<TabControl>(*window, "queryTabs")->itemIndex(),
            child<TextBox>(*window, "trainNoBox")->text()};
    window->reject();
  });
  closer.start();
  StringGrid& grid = *child<StringGrid>(form, "resultGrid");
  const QRect cell = grid.visualRect(grid.model()->index(row, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  // A window opens modally inside the double click and is closed there.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  return seen;
}

}  // namespace

class RemainingViewTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }
 private slots:
  // Every field with its label, every class box, 仅有票 with its count and
  // the query button stand whole inside the window, clear of one another
  // and of the grid, their captions uncut; the pinyin hint shows its whole text under the
  // departure box without hiding it.
  void inputsStandWholeAndApart() {
    auto form = shownForm("127.0.0.1:1");
    const TextBox& start = *child<TextBox>(*form, "startStationBox");
    std::vector<const QWidget*> inputs;
    for (const QWidget* w : start.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden()) inputs.push_back(w);
    // Fields with labels, 全选 and the class boxes, 仅有票 and its count.
    QCOMPARE(inputs.size(), size_t{4 * 2 + 9 + 2});
    inputs.push_back(child<QPushButton>(*form, "queryButton"));
    inputs.push_back(child<StringGrid>(*form, "resultGrid"));
    for (const QWidget* w : inputs) {
      QVERIFY2(test::shownInsideWindow(*w), qPrintable(w->objectName()));
      if (const auto* label = qobject_cast<const QLabel*>(w))
        QVERIFY2(test::labelTextFits(*label), qPrintable(label->text()));
      if (const auto* box = qobject_cast<const QCheckBox*>(w))
        QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
    }
    QCOMPARE(test::firstOverlap(inputs), QString());
    const auto& button = *child<QPushButton>(*form, "queryButton");
    QVERIFY(test::lineFits(button, button.text(), 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin)));

    child<TextBox>(*form, "startStationBox")->setFocus();
    const Callout& hint = *child<Callout>(*form, "pinyinHint");
    QVERIFY(QTest::qWaitFor([&] { return hint.isVisible(); }));
    QVERIFY(test::shownInsideWindow(hint));
    const QRect body = hint.bodyRect().translated(test::rectInWindow(hint).topLeft());
    const QRect startAt = test::rectInWindow(start);
    // Under the box, right of where the suggestion list opens.
    QVERIFY(body.top() > startAt.bottom());
    QVERIFY(body.left() > startAt.right() && body.left() - startAt.right() <= 5);
    QVERIFY(test::labelTextFits(*child<TextLabel>(*form, "pinyinHintText")));
  }

  void emptyStationsAreRefusedOneAtATime() {
    auto form = shownForm("127.0.0.1:1");
    clickStart(*form);
    verifyRefused(*form, child<TextBox>(*form, "startStationBox"), "请输入出发站，或者输入车次！",
                  kPictureSad);
    // The pinyin hint would stand under the same box.
    QVERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());

    child<TextBox>(*form, "startStationBox")->setText(utf8ToGbk("北京"));
    clickStart(*form);
    verifyRefused(*form, child<TextBox>(*form, "arrivalStationBox"), "请输入到达站，或者车次！", kPictureSad);

    // A name the station table does not hold is said at its own box.
    enterQuery(*form, "火星站", "上海");
    clickStart(*form);
    verifyRefused(*form, child<TextBox>(*form, "startStationBox"), "没有这个出发站，请检查站名！",
                  kPicturePuzzled);
    enterQuery(*form, "北京", "火星站");
    clickStart(*form);
    verifyRefused(*form, child<TextBox>(*form, "arrivalStationBox"), "没有这个到达站，请检查站名！",
                  kPicturePuzzled);
    enterQuery(*form, "北京", "北京");
    clickStart(*form);
    verifyRefused(*form, child<TextBox>(*form, "arrivalStationBox"), "出发站和到达站不能相同！",
                  kPicturePuzzled);

    // Typing answers the hint, which stands where the suggestions open.
    child<TextBox>(*form, "arrivalStationBox")->clear();
    QTest::keyClicks(child<TextBox>(*form, "arrivalStationBox"), QStringLiteral("sh"));
    QVERIFY(!child<Callout>(*form, "fieldHint")->isVisible());
    QVERIFY(child<QWidget>(*form, "autoBox")->isVisible());
  }

  // A train number shows that train alone, though the site answers with
  // every train whose number begins with it; a number no train has is said.
  void aTrainNumberShowsThatTrainAlone() {
    FixedSite site({{"beijing-shanghai", routeOf({{"G1", "G101", "G15", "K1"}})}});
    auto form = shownForm(site.host());
    const QLabel& note = *child<QLabel>(*form, "emptyResultNote");
    enterQuery(*form, "北京", "上海");
    child<TextBox>(*form, "trainBox")->setText(" g1");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"G1"}));
    QVERIFY(!note.isVisible());

    child<TextBox>(*form, "trainBox")->setText("G1234");
    QSignalSpy reported(&remainingView(*form), &RemainingView::pageReported);
    clickStart(*form);
    QVERIFY(reported.wait());
    QCOMPARE(gridTrains(*form), Trains{});
    QVERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("没有查到车次 G1234"));
    QVERIFY(test::labelTextFits(note));
  }

  // A query that ends with no train, or whose trains the class boxes all
  // hide, says so over the grid; rows, a running query or a failure do not.
  void emptyResultIsSaidOverTheGrid() {
    FixedSite site({{"beijing-shanghai", routeOf({{}})}, {"beijing-tianjin", routeOf({{"K123", "G7"}})}});
    auto form = shownForm(site.host());
    const QLabel& note = *child<QLabel>(*form, "emptyResultNote");
    const StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    QVERIFY(!note.isVisible());

    enterQuery(*form, "北京", "上海");
    QSignalSpy reported(&remainingView(*form), &RemainingView::pageReported);
    clickStart(*form);
    QVERIFY(reported.wait());
    QVERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("没有查到车次"));
    // Whole inside the grid, its text uncut.
    QVERIFY(test::rectInWindow(grid).contains(test::rectInWindow(note)));
    QVERIFY(test::labelTextFits(note));

    enterQuery(*form, "北京", "天津");
    clickStart(*form);
    QVERIFY(!note.isVisible());
    QVERIFY(waitForTrains(*form, {"K123", "G7"}));
    QVERIFY(!note.isVisible());

    clickBox(child<CheckBox>(*form, "allClassesBox"));
    QVERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("所选车型没有车次"));
    clickBox(child<CheckBox>(*form, "highSpeedBox"));
    QCOMPARE(gridTrains(*form), (Trains{"G7"}));
    QVERIFY(!note.isVisible());
    clickBox(child<CheckBox>(*form, "highSpeedBox"));
    QVERIFY(note.isVisible());
  }

  // 仅有票 keeps the trains that still sell some class: 有 always, a count
  // only from the number asked; unticked, every train is back.
  void withSeatsBoxKeepsOnlyTrainsWithSeats() {
    FixedSite::Route route = routeOf({{"K1", "K2", "K3", "K4"}});
    std::vector<demo::RemainingRow>& rows = route.pages[0];
    rows[0].seats = {"有", "--", "--", "--", "--"};
    rows[1].seats = {"无", "--", "无", "--", "无"};
    rows[2].seats = {"1", "--", "--", "--", "无"};
    rows[3].seats = {"--", "--", "--", "3", "0"};
    FixedSite site({{"beijing-shanghai", route}});
    auto form = shownForm(site.host());
    CheckBox& box = *child<CheckBox>(*form, "withSeatsBox");
    QSpinBox& least = *child<QSpinBox>(*form, "leastSeatsBox");
    QVERIFY(!box.isChecked());

    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"K1", "K2", "K3", "K4"}));
    clickBox(&box);
    QCOMPARE(gridTrains(*form), (Trains{"K1", "K3", "K4"}));
    least.setValue(2);
    QCOMPARE(gridTrains(*form), (Trains{"K1", "K4"}));
    least.setValue(4);
    QCOMPARE(gridTrains(*form), (Trains{"K1"}));
    // The class boxes and 仅有票 both hold.
    clickBox(child<CheckBox>(*form, "allClassesBox"));
    clickBox(child<CheckBox>(*form, "fastBox"));
    QCOMPARE(gridTrains(*form), (Trains{"K1"}));
    QVERIFY(!child<QLabel>(*form, "emptyResultNote")->isVisible());
    clickBox(&box);
    QCOMPARE(gridTrains(*form), (Trains{"K1", "K2", "K3", "K4"}));
    least.setValue(10);  // unticked: the count alone changes nothing
    QCOMPARE(gridTrains(*form), (Trains{"K1", "K2", "K3", "K4"}));
  }

  // A count that no train of the query reaches says so over the grid.
  void withSeatsBoxSaysWhenNoTrainHasThem() {
    FixedSite::Route bare = routeOf({{"K2"}});
    bare.pages[0][0].seats = {"5", "--", "无", "--", "--"};
    FixedSite few({{"beijing-shanghai", bare}});
    auto form = shownForm(few.host());
    clickBox(child<CheckBox>(*form, "withSeatsBox"));
    child<QSpinBox>(*form, "leastSeatsBox")->setValue(6);
    enterQuery(*form, "北京", "上海");
    QSignalSpy reported(&remainingView(*form), &RemainingView::pageReported);
    clickStart(*form);
    QVERIFY(reported.wait());
    const QLabel& note = *child<QLabel>(*form, "emptyResultNote");
    QVERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("没有余票 6 张以上的车次"));
    QVERIFY(test::labelTextFits(note));
    child<QSpinBox>(*form, "leastSeatsBox")->setValue(1);
    QCOMPARE(gridTrains(*form), (Trains{"K2"}));
    QVERIFY(!note.isVisible());
  }

  // A row whose field the site would not show is left out, with a quiet note
  // in the grid's corner that the next query takes away; a page of nothing
  // but such rows is not recognised, never a route without trains.
  void implausibleRowsAreLeftOutWithAQuietNote() {
    FixedSite site({{"beijing-shanghai", routeOf({{"K123", "<b>K1", "G7"}})},
                    {"beijing-tianjin", routeOf({{"<b>K1",
                                                  "G\x01"
                                                  "7"}})},
                    {"beijing-nanjing", routeOf({{"D5"}})}});
    auto form = shownForm(site.host());
    const QLabel& note = *child<QLabel>(*form, "droppedRowsNote");
    const StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"K123", "G7"}));
    QTRY_VERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("1 条结果内容异常，未显示"));
    // Laid out again on the event loop once its text is in.
    QTRY_VERIFY(test::labelTextFits(note));
    QVERIFY(test::rectInWindow(grid).contains(test::rectInWindow(note)));

    enterQuery(*form, "北京", "南京");
    clickStart(*form);
    QVERIFY(!note.isVisible());
    QVERIFY(waitForTrains(*form, {"D5"}));
    QVERIFY(!note.isVisible());

    enterQuery(*form, "北京", "天津");
    clickStart(*form);
    QTRY_COMPARE(child<TextLabel>(*form, "statusText")->text(),
                 QStringLiteral("页面无法识别，网站可能已改版"));
    QVERIFY(!child<QLabel>(*form, "emptyResultNote")->isVisible());
  }

  void travelDayAroundMidnight_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("today, a second before midnight")
        << railwayTime(kDay, QTime(23, 59, 59)) << "2011-01-20" << true;
    QTest::newRow("today, at midnight") << railwayTime(kDay, QTime(0, 0)) << "2011-01-20" << true;
    QTest::newRow("tomorrow") << railwayTime(kDay, QTime(23, 59, 59)) << "2011-01-21" << true;
    QTest::newRow("yesterday, just after midnight") << railwayTime(kDay, QTime(0, 0)) << "2011-01-19" << false;
    QTest::newRow("yesterday, late") << railwayTime(kDay, QTime(23, 59, 59)) << "2011-01-19" << false;
  }

  void travelDayAroundMidnight() {
    QFETCH(QDateTime, now);
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    FixedSite site({{"beijing-shanghai", routeOf({{"K123"}})}});
    auto form = shownForm(site.host(), now);
    enterQuery(*form, "北京", "上海", date);
    clickStart(*form);
    if (!accepted) {
      verifyRefused(*form, child<CalendarBox>(*form, "dateBox"), "发车日期已过，莫非您想回到过去？",
                    kPicturePuzzled);
      return;
    }
    QCOMPARE(remainingView(*form).query().currentQueryId.load(), 1u);
    QVERIFY(!child<Callout>(*form, "fieldHint")->isVisible());
    QVERIFY(waitForTrains(*form, {"K123"}));
    QVERIFY(!overlayShown(*form));
  }

  void unreadableDateIsRefusedBesideTheDateBox() {
    auto form = shownForm("127.0.0.1:1");
    enterQuery(*form, "北京", "上海", QStringLiteral("2011-2-3"));
    clickStart(*form);
    verifyRefused(*form, child<CalendarBox>(*form, "dateBox"), "日期无效，请按 yyyy-mm-dd 填写！",
                  kPicturePuzzled);
    // A day the calendar does not have is not a date in the wrong form.
    enterQuery(*form, "北京", "上海", QStringLiteral("2011-02-30"));
    clickStart(*form);
    verifyRefused(*form, child<CalendarBox>(*form, "dateBox"), "这一天不存在，请检查日期！", kPicturePuzzled);
  }

  void queryShowsEveryPageAndClassBoxesFilterWithoutFetching() {
    FixedSite site({{"beijing-shanghai", routeOf(kBusyPages)}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(!child<QPushButton>(*form, "queryButton")->isEnabled());
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "statusIndicator")->isSpinning());

    QVERIFY(waitForTrains(*form, kBusyShown));
    QCOMPARE(child<StringGrid>(*form, "resultGrid")->rowCount(), 12 + 18);
    QVERIFY(!overlayShown(*form));
    QVERIFY(child<QPushButton>(*form, "queryButton")->isEnabled());
    QCOMPARE(site.served("beijing-shanghai"), 3);
    std::vector<std::string> row0;
    for (int column = 0; column < 13; ++column)
      row0.push_back(gbkToUtf8(child<StringGrid>(*form, "resultGrid")->cell(column, 0)));
    QCOMPARE(row0, (std::vector<std::string>{"K123", "北京", "上海", "08:30", "12:40", "12", "--", "5", "--",
                                             "有", "北京 - 上海", "1463公里 - 10小时10分", "空调快速"}));

    // In the site's order, page by page, whatever order the pages came in.
    const StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    std::vector<std::string> listed;
    for (int row = 0; row < 12; ++row) listed.push_back(grid.cell(0, row));
    QCOMPARE(listed, (std::vector<std::string>{"K123", "D301", "G7", "T109", "D305", "Z5", "1461", "C2001",
                                               "K511", "L5001", "D307", "P8"}));

    // 全选 is ticked exactly while every class box is.
    clickBox(child<CheckBox>(*form, "motorTrainBox"));
    QCOMPARE(remainingView(*form).classFilter(), std::string("C,G,,Z,T,K,P,L"));
    QCOMPARE(gridTrains(*form), withFirstLetters(kBusyShown, "CGZTKPL1"));
    QCOMPARE(child<StringGrid>(*form, "resultGrid")->rowCount(), 9 + 18);
    QVERIFY(!child<CheckBox>(*form, "allClassesBox")->isChecked());

    clickBox(child<CheckBox>(*form, "motorTrainBox"));
    QCOMPARE(remainingView(*form).classFilter(), std::string("C,G,,Z,T,K,P,LD"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    QVERIFY(child<CheckBox>(*form, "allClassesBox")->isChecked());

    // 高铁 alone: the G trains and the intercity C trains.
    for (CheckBox* box : classBoxes(*form))
      if (box->objectName() != QLatin1String("highSpeedBox")) clickBox(box);
    QCOMPARE(gridTrains(*form), (Trains{"G7", "C2001"}));
    QCOMPARE(site.served("beijing-shanghai"), 3);
  }

  void allBoxUncheckedEmptiesTheGridAndClassesComeBackOneByOne() {
    FixedSite site({{"beijing-shanghai", routeOf(kBusyPages)}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, kBusyShown));

    clickBox(child<CheckBox>(*form, "allClassesBox"));
    QCOMPARE(remainingView(*form).classFilter(), std::string());
    QCOMPARE(gridTrains(*form), Trains());
    QCOMPARE(child<StringGrid>(*form, "resultGrid")->rowCount(), 12 + 18);
    for (CheckBox* box : classBoxes(*form)) QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    clickBox(child<CheckBox>(*form, "fastBox"));
    QCOMPARE(remainingView(*form).classFilter(), std::string("K"));
    QCOMPARE(gridTrains(*form), (Trains{"K123", "K511"}));
    QVERIFY(!child<CheckBox>(*form, "allClassesBox")->isChecked());

    for (CheckBox* box : classBoxes(*form))
      if (!box->isChecked()) clickBox(box);
    QCOMPARE(remainingView(*form).classFilter(), std::string("KCGDZTPL"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    QVERIFY(child<CheckBox>(*form, "allClassesBox")->isChecked());

    clickBox(child<CheckBox>(*form, "temporaryBox"));
    QVERIFY(!child<CheckBox>(*form, "allClassesBox")->isChecked());
    clickBox(child<CheckBox>(*form, "allClassesBox"));
    QCOMPARE(remainingView(*form).classFilter(), std::string("CGDZTKPL"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    for (CheckBox* box : classBoxes(*form)) QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
  }

  void failedFetchStaysInViewUntilTheNextQuery() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const std::string closedHost = "127.0.0.1:" + std::to_string(probe.serverPort());
    probe.close();
    auto form = shownForm(closedHost);
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    // The refresh after the failure sets the row count to 0 + 18.
    QVERIFY(test::waitUntil([&] { return child<StringGrid>(*form, "resultGrid")->rowCount() == 18; }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("远程数据源连接失败，稍后再试！"));
    QVERIFY(!child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    QVERIFY(child<QPushButton>(*form, "queryButton")->isEnabled());

    clickBox(child<CheckBox>(*form, "expressBox"));  // a redraw keeps the failure in view
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("远程数据源连接失败，稍后再试！"));
  }

  // A site that sends its headers and then falls silent: the limits of the
  // settings end the fetch, the failure shows and the connection is let go.
  void stalledSiteShowsTheFailure() {
    test::RawServer site(test::RawServer::replyThenHold("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
    auto form =
        shownForm(site.host(), QDateTime(kDay, QTime(8, 30)), FetchLimits{1, 100, 1, 3, kMaxBodyBytes, {}});
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(test::waitUntil([&] { return child<QPushButton>(*form, "queryButton")->isEnabled(); }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("远程数据源连接失败，稍后再试！"));
    QVERIFY(site.allClosed());
  }

  // A site that answers with an error status refused the query, and is
  // said to, with its status: not a connection that failed.
  void refusedPageSaysSoAndGivesWayToTheNextQuery() {
    FixedSite::Route refusing = routeOf({{"K123"}}, 1);
    refusing.failStatus = 429;
    FixedSite site({{"beijing-shanghai", refusing}, {"beijing-tianjin", routeOf({{"C2001", "D301"}})}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(test::waitUntil([&] { return child<StringGrid>(*form, "resultGrid")->rowCount() == 18; }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(),
             QStringLiteral("网站拒绝了请求（状态 429），稍后再试！"));

    enterQuery(*form, "北京", "天津");
    clickStart(*form);
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    QVERIFY(waitForTrains(*form, {"C2001", "D301"}));
    QVERIFY(!overlayShown(*form));
    QVERIFY(child<QPushButton>(*form, "queryButton")->isEnabled());
  }

  void enterInTrainBoxStartsANewQueryThatOlderPagesLeaveAlone() {
    FixedSite site({{"beijing-shanghai", routeOf({{"K1", "K2"}, {"K3"}}, 2, true)},
                    {"beijing-tianjin", routeOf({{"C2001"}, {"D301", "T5"}}, 0, true)}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(!child<QPushButton>(*form, "queryButton")->isEnabled());

    enterQuery(*form, "北京", "天津");
    QTest::keyClick(child<TextBox>(*form, "trainBox"), Qt::Key_Return);
    QCOMPARE(remainingView(*form).query().currentQueryId.load(), 2u);

    // The new query aborted the older one's transfer, perhaps before its
    // request went out: its first page reports a failure that reaches no
    // row, and its further pages are never asked for. Nothing of it may show
    // while the new one waits for its first page.
    QSignalSpy olderPages(&remainingView(*form), &RemainingView::pageReported);
    site.release("beijing-shanghai");
    QTRY_COMPARE_WITH_TIMEOUT(olderPages.count(), 1, 20000);
    QVERIFY(site.served("beijing-shanghai") <= 1);
    QCOMPARE(gridTrains(*form), Trains());
    QVERIFY(overlayShown(*form));
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    QVERIFY(!child<QPushButton>(*form, "queryButton")->isEnabled());

    site.release("beijing-tianjin");
    QVERIFY(waitForTrains(*form, {"C2001", "D301", "T5"}));
    QCOMPARE(child<StringGrid>(*form, "resultGrid")->rowCount(), 3 + 18);
    QVERIFY(!overlayShown(*form));
    QVERIFY(child<QPushButton>(*form, "queryButton")->isEnabled());
    const RemainingQueryState& query = remainingView(*form).query();
    QMutexLocker lock(&query.listLock);
    QCOMPARE(query.rows.size(), size_t{3});
  }

  // Widened, the window's room goes to the routes and running times its
  // grid cuts; a header click orders the trains by departure, again the
  // other way round.
  void gridWidensCutColumnsAndSortsByAHeader() {
    test::LocalServer site;
    demo::registerRemainingSite(site.server(), {});
    site.start();
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    QVERIFY(test::waitUntil([&] { return !form->statusShown() && !grid.cell(0, 0).empty(); }));
    const auto widest = [&](int column) {
      int w = 0;
      for (int row = 0; row < grid.rowCount(); ++row)
        w = std::max(w, grid.fontMetrics().horizontalAdvance(toQString(grid.cell(column, row))));
      return w;
    };
    const int routeColumn = 10, journeyColumn = 11;
    QVERIFY(widest(routeColumn) > 90 && widest(journeyColumn) > 120);  // cut at their given widths
    form->resize(1150, form->height());
    QVERIFY(test::waitUntil([&] { return grid.columnWidth(journeyColumn) > 120; }));
    for (int column : {routeColumn, journeyColumn})
      QVERIFY(grid.columnWidth(column) >= widest(column) ||
              grid.horizontalHeader()->length() == grid.viewport()->width());
    QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());

    const auto departures = [&] {
      QStringList times;
      for (int row = 0; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row)
        times << toQString(grid.cell(3, row));
      return times;
    };
    QHeaderView& header = *grid.horizontalHeader();
    const QPoint departHeader(header.sectionViewportPosition(3) + 10, header.height() / 2);
    const QStringList asListed = departures();
    QStringList ascending = asListed;
    ascending.sort();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, departHeader);
    QCOMPARE(departures(), ascending);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, departHeader);
    QCOMPARE(departures().first(), ascending.last());
    QCOMPARE(departures().last(), ascending.first());
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, departHeader);
    QCOMPARE(departures(), asListed);
  }

  // Seats sort by what they offer: 有, the counts by value, 无, then the
  // classes not sold; a second click the other way round.
  void gridSortsSeatsByWhatTheyOffer() {
    FixedSite::Route route;
    route.pages.emplace_back();
    const char* const hardSeats[] = {"无", "417", "--", "有", "20", "3", "无"};
    int n = 0;
    for (const char* seats : hardSeats) {
      demo::RemainingRow row = rowOf("K" + std::to_string(101 + n++));
      row.seats[0] = seats;
      route.pages.back().push_back(row);
    }
    FixedSite site({{"beijing-shanghai", route}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    QVERIFY(test::waitUntil([&] { return !form->statusShown() && !grid.cell(0, 6).empty(); }));
    const auto hardSeatColumn = [&] {
      QStringList cells;
      for (int row = 0; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row)
        cells << toQString(grid.cell(5, row));
      return cells.join(QLatin1Char(' '));
    };
    QHeaderView& header = *grid.horizontalHeader();
    const QPoint hardSeatHeader(header.sectionViewportPosition(5) + 10, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, hardSeatHeader);
    QCOMPARE(hardSeatColumn(), QStringLiteral("-- 无 无 3 20 417 有"));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, hardSeatHeader);
    QCOMPARE(hardSeatColumn(), QStringLiteral("有 417 20 3 无 无 --"));
  }

  // The command line runs the same query through the same workers and filter:
  // both must list the same rows, in whatever order the pages came.
  void gridHoldsTheRowsTheCommandLineListsOnTheDemoSite() {
    test::LocalServer site;
    demo::registerRemainingSite(site.server(), {});
    site.start();
    const std::string day = fromQString(kDay.toString(Qt::ISODate));
    const auto cliState = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
    QVERIFY(!runRemainingQuery(site.host(), cliState,
                               buildRemainingUrl(site.host(), utf8ToGbk("北京"), utf8ToGbk("上海"), day, ""))
                 .failed());
    std::multiset<std::vector<std::string>> expected;
    for (const RemainingTicketRow& record : collectShownRows(*cliState, kInitialClassFilter))
      expected.insert(remainingFieldValues(record));
    QVERIFY(expected.size() > 25);  // more than one page

    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    const auto gridRows = [&] {
      std::multiset<std::vector<std::string>> rows;
      const StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
      for (int row = 0; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 13; ++column) cells.push_back(grid.cell(column, row));
        rows.insert(cells);
      }
      return rows;
    };
    QVERIFY(test::waitUntil([&] { return gridRows() == expected; }));
    QCOMPARE(child<StringGrid>(*form, "resultGrid")->rowCount(), static_cast<int>(expected.size()) + 18);
  }

  // 有票提醒 on a row opens the watch editor with the route, the day, the
  // train and the classes it sells filled in; saved, the watch runs at once,
  // is kept in the list file, and 停止有票提醒 pauses it there.
  void watchFromTheGridFillsTheEditorRunsAndPauses() {
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    FixedSite site({{"beijing-shanghai", routeOf({{"K123", "T109"}})}});
    QTemporaryDir dir;
    const std::string alertCommand = test::appendingAlertCommand(dir);
    QVERIFY(!alertCommand.empty());
    Settings settings = Settings::demoDefaults();
    settings.remainingTicketHost = site.host();
    settings.alertCommand = alertCommand;
    settings.file = dir.filePath("corvaly.ini");
    MainWindow form(settings, Clock(QDateTime(kDay, QTime(8, 30))));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enterQuery(form, "北京", "上海");
    clickStart(form);
    QVERIFY(waitForTrains(form, {"K123", "T109"}));
    QVERIFY(!child<QAction>(form, "stopWatchesAction")->isVisible());

    // Right-click on the first row, 有票提醒: the watch editor, filled in.
    // The row sells no 软座 and no 软卧 ("--"): those are not ticked.
    const std::string train = child<StringGrid>(form, "resultGrid")->cell(0, 0);
    QMenu* menu = openRowMenu(form);
    QVERIFY(menu);
    QStringList items;
    for (const QAction* item : menu->actions()) items << item->text();
    QCOMPARE(items, QStringList({QStringLiteral("有票提醒"), QStringLiteral("余票走势"),
                                 QStringLiteral("买长乘短"), QStringLiteral("中转"), QStringLiteral("去购票")}));
    QAction* watchItem = menu->actions().front();
    QStringList filled, ticked;
    QTimer::singleShot(0, [&] {
      auto* editor = form.findChild<QDialog*>("watchEditor");
      for (const char* box : {"fromBox", "toBox", "datesBox", "trainsBox"})
        filled << editor->findChild<QLineEdit*>(box)->text();
      for (QCheckBox* box : editor->findChildren<QCheckBox*>()) {
        if (box->isChecked()) ticked << box->text();
        box->setChecked(box->objectName() == "hardSleeperBox");
      }
      editor->findChild<QPushButton*>("saveWatchButton")->click();
    });
    QSignalSpy balloons(&form, &MainWindow::noticeGiven);
    menu->hide();
    watchItem->trigger();
    QCOMPARE(filled, (QStringList{"北京", "上海", "2011-01-20", QString::fromStdString(gbkToUtf8(train))}));
    QCOMPARE(ticked, (QStringList{"硬座", "硬卧", "站票"}));
    QCOMPARE(form.savedWatches().watches().size(), 1u);
    QVERIFY(child<QAction>(form, "stopWatchesAction")->isVisible());

    // The first pass runs at once and finds the seats of 硬卧 (5).
    QVERIFY(balloons.count() > 0 || balloons.wait(10000));
    QCOMPARE(balloons.at(0).at(0).toString(), QStringLiteral("北京-上海 · 有票提醒"));
    QCOMPARE(balloons.at(0).at(1).toString(),
             "01-20 " + QString::fromStdString(gbkToUtf8(train)) + " 硬卧 5");
    TextLabel* footer = child<TextLabel>(form, "watchStateLabel");
    QVERIFY(footer->isVisible());
    QCOMPARE(footer->text(), QStringLiteral("有票提醒 1 个 · 上次查询 08:30:00"));
    QVERIFY(QTest::qWaitFor(
        [&] {
          QFile alerts(dir.filePath("alerts"));
          return alerts.open(QIODevice::ReadOnly) && alerts.readAll().endsWith("\n");
        },
        10000));
    QFile alerts(dir.filePath("alerts"));
    QVERIFY(alerts.open(QIODevice::ReadOnly));
    const QJsonObject alert = QJsonDocument::fromJson(alerts.readAll()).object();
    QCOMPARE(alert.value("kind").toString(), QStringLiteral("watch"));
    QCOMPARE(alert.value("rows").toArray().size(), 1);
    const QJsonObject row = alert.value("rows").toArray().at(0).toObject();
    QCOMPARE(row.value("seatClass").toString(), QStringLiteral("硬卧"));
    QCOMPARE(row.value("watch").toString(), QStringLiteral("北京-上海"));
    QCOMPARE(row.value("date").toString(), QStringLiteral("2011-01-20"));

    child<QAction>(form, "stopWatchesAction")->trigger();
    QVERIFY(!child<QAction>(form, "stopWatchesAction")->isVisible());
    QCOMPARE(footer->text(), QStringLiteral("有票提醒 0 个"));
    const WatchFileRead saved = WatchStore(dir.filePath("watches.json"), form.clock()).read();
    QVERIFY(!saved.fault);
    QCOMPARE(saved.watches.size(), 1u);
    QVERIFY(saved.watches[0].paused);
  }

  // A watch asked on a row of a sorted grid is of that row: the query's own
  // record, not the one in that place before the sort.
  void aWatchOfASortedGridTakesTheRowsRecord() {
    FixedSite site({{"beijing-shanghai", routeOf({{"K123", "T109"}})}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"K123", "T109"}));
    StringGrid& grid = *child<StringGrid>(*form, "resultGrid");
    QHeaderView& header = *grid.horizontalHeader();
    const QPoint trainHeader(header.sectionViewportPosition(0) + 10, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, trainHeader);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, trainHeader);
    QCOMPARE(toQString(grid.cell(0, 0)), QStringLiteral("T109"));

    auto* view = child<RemainingView>(*form, "remainingView");
    std::optional<RemainingTicketRow> asked;
    QObject::connect(view, &RemainingView::watchRequested, form.get(),
                     [&](const std::string&, const std::string&, const std::string&,
                         const RemainingTicketRow& row) { asked = row; });
    QMenu* menu = openRowMenu(*form);
    QVERIFY(menu);
    menu->hide();
    QTimer::singleShot(0, [&] {
      if (auto* editor = form->findChild<QDialog*>("watchEditor")) editor->reject();
    });
    child<QAction>(*form, "watchSeatsAction")->trigger();
    QVERIFY(asked);
    QCOMPARE(toQString(asked->trainNo), QStringLiteral("T109"));
    const std::vector<RemainingTicketRow>& rows = view->query().rows;
    QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const RemainingTicketRow& row) {
      return remainingFieldValues(row) == remainingFieldValues(*asked);
    }));
  }

  // 余票走势 on a row: the window charts that train from the history, the
  // query's counts first, then each pass of a watch as it is written.
  void seatChartFromTheGridFollowsTheQueryAndTheWatch() {
    FixedSite site({{"beijing-shanghai", routeOf({{"K123", "T109"}})}});
    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    settings.remainingTicketHost = site.host();
    settings.historyFile = dir.filePath("history.sqlite");
    settings.file = dir.filePath("corvaly.ini");  // the watch list goes beside it
    MainWindow form(settings, Clock(QDateTime(kDay, QTime(8, 30))));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enterQuery(form, "北京", "上海");
    clickStart(form);
    QVERIFY(waitForTrains(form, {"K123", "T109"}));

    const std::string train = child<StringGrid>(form, "resultGrid")->cell(0, 0);
    QMenu* menu = openRowMenu(form);
    QVERIFY(menu);
    menu->hide();
    child<QAction>(form, "seatChartAction")->trigger();
    auto* window = child<SeatChartWindow>(form, "seatChartWindow");
    QVERIFY(window->windowTitle().contains(toQString(train)));
    const auto points = [&] {
      const SeatChart& chart = window->chart();
      return chart.empty() ? std::size_t(0) : chart.lines[0].runs.back().size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(points(), std::size_t(1), 10000);

    QTimer::singleShot(0, [&] {
      form.findChild<QDialog*>("watchEditor")->findChild<QPushButton*>("saveWatchButton")->click();
    });
    child<QAction>(form, "watchSeatsAction")->trigger();
    QCOMPARE(form.savedWatches().watches().size(), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(points(), std::size_t(2), 10000);
    child<QAction>(form, "stopWatchesAction")->trigger();
  }

  void doubleClickOpensTheTimetableOnlyOnATrain() {
    FixedSite site({{"beijing-shanghai", routeOf({{"D301", "K123"}})}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"D301", "K123"}));

    QVERIFY(!doubleClickRow(*form, 3).opened);

    const TimetableSeen seen = doubleClickRow(*form, 1);
    QVERIFY(seen.opened);
    QCOMPARE(seen.tab, 1);
    QCOMPARE(seen.train, child<StringGrid>(*form, "resultGrid")->cell(0, 1));
    QVERIFY(form->findChildren<TimetableWindow*>().isEmpty());
  }
};

CORVALY_TEST_MAIN(RemainingViewTest)
#include "remaining_view_test.moc"
