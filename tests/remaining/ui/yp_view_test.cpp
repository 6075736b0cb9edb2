// The remaining-ticket view driven through its widgets against result pages
// served on 127.0.0.1: the input checks and their hints, a query over several
// pages, the class boxes, a failed fetch, a new query while an older one's
// workers still run, and the double click that opens a train's timetable.

#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "app/ui/busy_indicator.h"
#include "app/ui/calendar_box.h"
#include "app/ui/callout.h"
#include "app/ui/check_box.h"
#include "app/ui/form_main.h"
#include "app/ui/string_grid.h"
#include "app/ui/tab_control.h"
#include "app/ui/text_box.h"
#include "app/ui/text_label.h"
#include "fetch/gbk.h"
#include "pages/demo_sites.h"
#include "pages/remaining_site.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_source.h"
#include "support/curl_setup.h"
#include "support/local_server.h"
#include "support/raw_server.h"
#include "support/qt_wait.h"
#include "timetable/ui/form_skb.h"
#include "timetable/ui/open_timetable.h"

using namespace corvaly;

namespace {

using Trains = std::multiset<std::string>;

// The form's clock, the default travel date and the date in FixedSite's page links all stand on
// this day, so a query with defaults counts as travelling today.
const QDate kDay(2011, 1, 20);

demo::RemainingRow rowOf(const std::string& trainNo) {
  // Only the train number varies, so a test can check the other columns on whichever row comes
  // first.
  return {"08:30", "12:40", "北京", "上海", trainNo, "空调快速", "北京", "上海", "bj-sh", "1463公里", "10小时10分",
          {"12", "0", "5", "", "有"}};
}

// Result pages by route ("beijing-shanghai"): train numbers per page. Page 1
// of a held route waits until release(route); a failing page answers 500.
class FixedSite {
 public:
  // The tests fill this by position, as in {pages, 2, true}, so the order of the fields must stay.
  struct Route {
    std::vector<std::vector<std::string>> pages;
    // Counted from 1 like the page parameter. The handler never sees a page below 1, so 0 means
    // that no page fails.
    int failPage = 0;
    bool holdFirstPage = false;
  };

  explicit FixedSite(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
    // The handler runs on the server's threads while the test calls served() and release().
    // routes_ is not changed after construction and is read without a lock; released_,
    // releasedAll_ and served_ need mutex_.
    site_.server().Get(R"(/([a-z0-9]*-[a-z0-9]*)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      const auto found = routes_.find(name);
      if (found == routes_.end()) {
        res.status = 404;
        return;
      }
      const Route& route = found->second;
      // A request without a page parameter gives an empty string, which atoi turns into 0 and max
      // lifts to 1, so the plain route address is page 1.
      const int page = std::max(1, std::atoi(req.get_param_value("page").c_str()));
      if (page == 1 && route.holdFirstPage) {
        // This lock must end with its block: the count below locks mutex_ again, and a std::mutex
        // locked twice by one thread would deadlock.
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition looks at the remembered names, so a release() that comes before the
        // request still lets it through.
        releasedChanged_.wait(lock, [&] { return released_.count(name) || releasedAll_; });
      }
      if (page == route.failPage) {
        res.status = 500;
      } else {
        std::vector<demo::RemainingRow> rows;
        // Pages count from 1 and the vector from 0. A page past the end makes at() throw instead
        // of reading beyond the vector.
        for (const std::string& trainNo : route.pages.at(static_cast<size_t>(page - 1))) rows.push_back(rowOf(trainNo));
        res.set_content(demo::remainingResultPage("t", rows, page, static_cast<int>(route.pages.size()),
                                                  "/" + name + ".html?date=2011-01-20&checi=&page="),
                        "text/html; charset=gb2312");
      }
      std::lock_guard<std::mutex> lock(mutex_);
      // A 500 answer counts too, a 404 does not, and a held page counts only once released. The
      // count rises before the answer goes out, so a client that has all its pages finds them all
      // counted.
      ++served_[name];
    });
    site_.start();
  }
  // This body runs before the members are destroyed, so a handler still waiting on a held route
  // wakes up. Without it, stopping site_ could wait for that handler forever, for instance after a
  // failed check skipped release().
  ~FixedSite() {
    std::lock_guard<std::mutex> lock(mutex_);
    releasedAll_ = true;
    releasedChanged_.notify_all();
  }

  std::string host() const { return site_.host(); }
  int served(const std::string& route) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A route not served yet is inserted with 0 here, which is why this method is not const.
    return served_[route];
  }
  void release(const std::string& route) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_.insert(route);
    releasedChanged_.notify_all();
  }

 private:
  std::map<std::string, Route> routes_;
  std::mutex mutex_;
  std::condition_variable releasedChanged_;
  std::set<std::string> released_;
  bool releasedAll_ = false;
  std::map<std::string, int> served_;
  test::LocalServer site_;  // last: stopped before the rest goes
};

// Three pages of every class, and numbers no class box ever shows.
const std::vector<std::vector<std::string>> kBusyPages = {
    {"K123", "D301", "G7", "T109", ""},
    {"D305", "Z5", "1461", "C2001", "K511"},
    {"L5001", "D307", "P8"},
};
// The 13 rows above less three: G7, 1461 and the row with an empty number. The remaining 10 are
// the base of the row counts in the tests.
const Trains kBusyShown = {"K123", "D301", "T109", "D305", "Z5", "C2001", "K511", "L5001", "D307", "P8"};

std::unique_ptr<TFormMain> shownForm(const std::string& host, QDateTime now = QDateTime(kDay, QTime(8, 30)),
                                     const FetchLimits& limits = {}) {
  Settings settings = Settings::demoDefaults();
  // Both hosts lead to the same local server, so a timetable opened by a double click stays on
  // this machine too.
  settings.remainingTicketHost = host;
  settings.timetableHost = host;
  settings.fetchLimits = limits;
  auto form = std::make_unique<TFormMain>(settings, Clock(now));
  form->show();
  // This only warns, but verifyRefused compares QApplication::focusWidget(), which needs an active
  // window to name the box.
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  return form;
}

void enterQuery(TFormMain& form, const char* from, const char* to, const QString& date = kDay.toString(Qt::ISODate)) {
  // The text boxes take GBK bytes, while the literals here are UTF-8, so each station name is
  // converted first.
  form.Text_yp_StartStation->setText(utf8ToGbk(from));
  form.Text_yp_ArriveStation->setText(utf8ToGbk(to));
  form.Text_yp_StartTime->setText(fromQString(date));
}

void clickStart(TFormMain& form) { QTest::mouseClick(form.btn_yp_start, Qt::LeftButton); }

// Without a point, mouseClick would aim at the widget's centre, which in a wide box can lie beyond
// its label. This aims near the left edge instead.
void clickBox(CheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// The train numbers in the grid, which must all stand above its blank rows.
Trains gridTrains(const TFormMain& form) {
  const StringGrid& grid = *form.StringGrid_yp_info;
  Trains trains;
  int row = 0;
  for (; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row) trains.insert(grid.cell(0, row));
  // The first row without a train number ends the list, and every cell from there on must be
  // empty. A single filled one swaps the result for a marker that no expected set contains, so the
  // comparison fails.
  for (; row < grid.rowCount(); ++row)
    for (int column = 0; column < grid.columnCount(); ++column)
      if (!grid.cell(column, row).empty()) return {"<a row below a blank one>"};
  return trains;
}

Trains withFirstLetters(const Trains& trains, const std::string& letters) {
  Trains kept;
  // front() needs a non-empty string, which holds for kBusyShown. With the letters CZTKPL it drops
  // D301, D305 and D307 and keeps 7 of 10.
  for (const std::string& t : trains)
    if (letters.find(t.front()) != std::string::npos) kept.insert(t);
  return kept;
}

bool waitForTrains(const TFormMain& form, const Trains& expected) {
  // Waiting for the exact set passes over the moments when only some pages have arrived. A
  // multiset ignores the order of the rows but still notices a train listed twice.
  return test::waitUntil([&] { return gridTrains(form) == expected; });
}

// isHidden() asks about the overlay's own state; isVisible() would also be false whenever a parent
// is not shown.
bool overlayShown(const TFormMain& form) { return !form.RectangleMSG->isHidden(); }

std::vector<CheckBox*> classBoxes(const TFormMain& form) {
  // The order matters where a test clicks through these boxes, since each click appends its letter
  // to the filter. The box for all classes is left out.
  return {form.CheckBox_yp_cj, form.CheckBox_yp_dc, form.CheckBox_yp_zd, form.CheckBox_yp_tk,
          form.CheckBox_yp_ks, form.CheckBox_yp_pk, form.CheckBox_yp_lk};
}

QImage pictureShown(const TFormMain& form) { return form.Image_tooltip->pixmap().toImage(); }

QImage picture(const TFormMain& form, int index) {
  // Rendered at the label's own size and pixel ratio, so that the two images can be compared pixel
  // by pixel on any screen.
  return form.vxImageList1.picture(index, form.Image_tooltip->size(), form.Image_tooltip->devicePixelRatioF())
      .toImage();
}

// The hint stands over `box`, with this text and picture, and no query began.
void verifyRefused(const TFormMain& form, QWidget* box, const char* text, int pictureIndex) {
  QVERIFY(form.tooltip->isVisible());
  // The box's corner is mapped into form coordinates first. The hint's left edge then stands at
  // the middle of the box and its top 73 pixels above the box's top edge.
  QCOMPARE(form.tooltip->pos(), box->mapTo(&form, QPoint(0, 0)) + QPoint(box->width() / 2, -73));
  QCOMPARE(form.tooltip_text->text(), QString::fromUtf8(text));
  QCOMPARE(pictureShown(form), picture(form, pictureIndex));
  QCOMPARE(QApplication::focusWidget(), box);
  // The first query started gets number 1 and the next 2, so 0 shows that none was started.
  QCOMPARE(form.sharedState()->ypQueryId.load(), 0u);
  QVERIFY(form.btn_yp_start->isEnabled());
  QVERIFY(!overlayShown(form));
  // A refresh sets the count to the shown trains plus 18, so an untouched 50 shows that the grid
  // was not redrawn.
  QCOMPARE(form.StringGrid_yp_info->rowCount(), 50);
}

// Double-clicks a grid row; a timetable window that opens is looked at and
// closed from the event loop, so the test never hangs on it.
struct TimetableSeen {
  bool opened = false;
  int tab = -1;
  std::string train;
};

TimetableSeen doubleClickRow(TFormMain& form, int row) {
  TimetableSeen seen;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // FormSKB is null while no timetable window is open, so most ticks do nothing.
    if (!FormSKB) return;
    // The values are copied before reject(), because the window may be gone afterwards.
    seen = {true, FormSKB->TabControl1->itemIndex(), FormSKB->Text_skb_train->text()};
    FormSKB->reject();
  });
  // The timer has to run before the clicks: if the window runs its own event loop inside the
  // double click, only a timer can still reach it.
  closer.start();
  StringGrid& grid = *form.StringGrid_yp_info;
  // visualRect() answers in viewport coordinates, so the clicks go to the viewport and not to the
  // grid itself.
  const QRect cell = grid.visualRect(grid.model()->index(row, 0));
  // Qt's item views accept a double click only on the cell that was pressed before, so a single
  // click comes first.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::qWait(100);  // a window would have opened and closed by now
  return seen;
}

}  // namespace

class YpViewTest : public QObject {
  Q_OBJECT

 public:
  // Qt Test calls initMain() before it creates the application object, so curl is set up before
  // any form can start a worker.
  static void initMain() { test::setUpCurl(); }
 private slots:
  void emptyStationsAreRefusedOneAtATime() {
    // Both clicks must be refused before a fetch, so no server is needed behind this address.
    auto form = shownForm("127.0.0.1:1");
    clickStart(*form);
    verifyRefused(*form, form->Text_yp_StartStation, "请输入出发站,或者输入车次！！", kPictureSad);

    // With the first box filled, the same click must move the hint and the focus on to the second
    // one.
    form->Text_yp_StartStation->setText(utf8ToGbk("北京"));
    clickStart(*form);
    verifyRefused(*form, form->Text_yp_ArriveStation, "请输入到达站，或者车次！", kPictureSad);
  }

  void travelDayAroundMidnight_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    // The pairs at 23:59:59 and 00:00 show that whole days are compared and not times: today is
    // accepted up to its last second, and yesterday is refused from the first moment of the new
    // day.
    QTest::newRow("today, a second before midnight") << QDateTime(kDay, QTime(23, 59, 59)) << "2011-01-20" << true;
    QTest::newRow("today, at midnight") << QDateTime(kDay, QTime(0, 0)) << "2011-01-20" << true;
    QTest::newRow("tomorrow") << QDateTime(kDay, QTime(23, 59, 59)) << "2011-01-21" << true;
    QTest::newRow("yesterday, just after midnight") << QDateTime(kDay, QTime(0, 0)) << "2011-01-19" << false;
    QTest::newRow("yesterday, late") << QDateTime(kDay, QTime(23, 59, 59)) << "2011-01-19" << false;
  }

  void travelDayAroundMidnight() {
    QFETCH(QDateTime, now);
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    // The site is declared before the form, so the form is destroyed first, while the server still
    // answers.
    FixedSite site({{"beijing-shanghai", {{{"K123"}}}}});
    auto form = shownForm(site.host(), now);
    enterQuery(*form, "北京", "上海", date);
    clickStart(*form);
    if (!accepted) {
      verifyRefused(*form, form->Text_yp_StartTime, "发车日期已过，莫非您想回到过去？", kPicturePuzzled);
      return;
    }
    QCOMPARE(form->sharedState()->ypQueryId.load(), 1u);
    QVERIFY(!form->tooltip->isVisible());
    QVERIFY(waitForTrains(*form, {"K123"}));
    QVERIFY(!overlayShown(*form));
  }

  void unreadableDateIsRefusedBesideTheDateBox() {
    auto form = shownForm("127.0.0.1:1");
    // The text has the right shape but names no real day. It would also lie after kDay, so the
    // check for past dates cannot be what refuses it.
    enterQuery(*form, "北京", "上海", QStringLiteral("2011-02-30"));
    clickStart(*form);
    verifyRefused(*form, form->Text_yp_StartTime, "日期无效，请按 yyyy-mm-dd 填写！", kPicturePuzzled);
  }

  void queryShowsEveryPageAndClassBoxesFilterWithoutFetching() {
    FixedSite site({{"beijing-shanghai", {kBusyPages}}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(!form->btn_yp_start->isEnabled());
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(form->AniIndicator_yp->isSpinning());

    QVERIFY(waitForTrains(*form, kBusyShown));
    // Ten shown trains and the 18 blank rows that follow them.
    QCOMPARE(form->StringGrid_yp_info->rowCount(), 10 + 18);
    QVERIFY(!overlayShown(*form));
    QVERIFY(form->btn_yp_start->isEnabled());
    QCOMPARE(site.served("beijing-shanghai"), 3);
    std::vector<std::string> row0;
    for (int column = 0; column < 13; ++column) row0.push_back(gbkToUtf8(form->StringGrid_yp_info->cell(column, 0)));
    QVERIFY(kBusyShown.count(row0[0]));  // pages arrive in any order
    // The counts "0" and "" both appear as "--", while the word 有 is kept. The two stations, and
    // likewise distance and duration, are joined into one cell each.
    QCOMPARE(row0, (std::vector<std::string>{row0[0], "北京", "上海", "08:30", "12:40", "12", "--", "5", "--", "有",
                                             "北京 - 上海", "1463公里 - 10小时10分", "空调快速"}));

    clickBox(form->CheckBox_yp_dc);
    // Unchecking takes out the letter D but leaves its commas, hence the two in a row.
    QCOMPARE(form->ypClassFilter, std::string("C,,Z,T,K,P,L"));
    QCOMPARE(gridTrains(*form), withFirstLetters(kBusyShown, "CZTKPL"));
    QCOMPARE(form->StringGrid_yp_info->rowCount(), 7 + 18);
    QVERIFY(form->CheckBox_yp_all->isChecked());

    clickBox(form->CheckBox_yp_dc);
    // Checking the box again appends D at the end without a comma, so the filter's order changes
    // while the trains shown do not.
    QCOMPARE(form->ypClassFilter, std::string("C,,Z,T,K,P,LD"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    // Still 3 after two clicks: the boxes redraw from the list already fetched.
    QCOMPARE(site.served("beijing-shanghai"), 3);
  }

  void allBoxUncheckedEmptiesTheGridAndClassesComeBackOneByOne() {
    FixedSite site({{"beijing-shanghai", {kBusyPages}}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, kBusyShown));

    clickBox(form->CheckBox_yp_all);
    QCOMPARE(form->ypClassFilter, std::string());
    QCOMPARE(gridTrains(*form), Trains());
    // Clearing the grid this way keeps its 28 rows, unlike a refresh after a failed fetch, which
    // goes down to 18.
    QCOMPARE(form->StringGrid_yp_info->rowCount(), 10 + 18);
    for (CheckBox* box : classBoxes(*form)) QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    clickBox(form->CheckBox_yp_ks);
    QCOMPARE(form->ypClassFilter, std::string("K"));
    QCOMPARE(gridTrains(*form), (Trains{"K123", "K511"}));
    QVERIFY(!form->CheckBox_yp_all->isChecked());

    for (CheckBox* box : classBoxes(*form))
      if (!box->isChecked()) clickBox(box);
    // K was checked first, and the loop then adds the other letters in the order of classBoxes().
    QCOMPARE(form->ypClassFilter, std::string("KCDZTPL"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    // The box for all classes does not follow the others, even when all seven are checked by hand.
    QVERIFY(!form->CheckBox_yp_all->isChecked());

    // Unchecking one class first leaves "KCDZTP", so the next click has something to restore. It
    // writes the whole filter anew in its fixed order instead of appending an L.
    clickBox(form->CheckBox_yp_lk);
    clickBox(form->CheckBox_yp_all);
    QCOMPARE(form->ypClassFilter, std::string("CDZTKPL"));
    QCOMPARE(gridTrains(*form), kBusyShown);
    for (CheckBox* box : classBoxes(*form)) QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
  }

  void failedFetchStaysInViewUntilTheNextQuery() {
    // Listening on port 0 lets the system pick a free port. Once it is closed again, a connection
    // to it is refused at once.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const std::string closedHost = "127.0.0.1:" + std::to_string(probe.serverPort());
    probe.close();
    auto form = shownForm(closedHost);
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    // The refresh after the failure sets the row count to 0 + 18.
    QVERIFY(test::waitUntil([&] { return form->StringGrid_yp_info->rowCount() == 18; }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("远程数据源连接失败，稍候重试......"));
    QVERIFY(!form->AniIndicator_yp->isSpinning());
    QVERIFY(form->btn_yp_start->isEnabled());

    clickBox(form->CheckBox_yp_tk);  // a redraw keeps the failure in view
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("远程数据源连接失败，稍候重试......"));
  }

  // A site that sends its headers and then falls silent: the limits of the
  // settings end the fetch, the failure shows and the connection is let go.
  void stalledSiteShowsTheFailure() {
    // The headers promise 100 bytes and none follow, so the client has reason to keep waiting
    // until its limits run out.
    test::RawServer site(test::RawServer::replyThenHold("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
    auto form = shownForm(site.host(), QDateTime(kDay, QTime(8, 30)), FetchLimits{1, 100, 1, 3});
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    // The click disabled the button, so its return marks the end of the query.
    QVERIFY(test::waitUntil([&] { return form->btn_yp_start->isEnabled(); }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("远程数据源连接失败，稍候重试......"));
    QVERIFY(site.allClosed());
  }

  void failedPageGivesWayToTheNextQuery() {
    // The first route's only page answers 500; the second route has no failing page.
    FixedSite site({{"beijing-shanghai", {{{"K123"}}, 1}}, {"beijing-tianjin", {{{"C2001", "D301"}}}}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(test::waitUntil([&] { return form->StringGrid_yp_info->rowCount() == 18; }));
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("远程数据源连接失败，稍候重试......"));

    enterQuery(*form, "北京", "天津");
    clickStart(*form);
    // The old failure text must be replaced as soon as the click returns, before any page of the
    // new query is awaited.
    QCOMPARE(form->TextMSG->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(form->AniIndicator_yp->isSpinning());
    QVERIFY(waitForTrains(*form, {"C2001", "D301"}));
    QVERIFY(!overlayShown(*form));
    QVERIFY(form->btn_yp_start->isEnabled());
  }

  void enterInTrainBoxStartsANewQueryThatOlderPagesLeaveAlone() {
    // Both first pages are held, so the test decides which query may go on. The older route's
    // second page would answer 500, so asking for it could also bring up a failure.
    FixedSite site({{"beijing-shanghai", {{{"K1", "K2"}, {"K3"}}, 2, true}},
                    {"beijing-tianjin", {{{"C2001"}, {"D301", "T5"}}, 0, true}}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(!form->btn_yp_start->isEnabled());

    enterQuery(*form, "北京", "天津");
    // The start button is disabled while the first query runs, but Return in the train box still
    // starts another.
    QTest::keyClick(form->Text_yp_Train, Qt::Key_Return);
    QCOMPARE(form->sharedState()->ypQueryId.load(), 2u);

    // The new query aborted the older one's transfer, perhaps before its
    // request went out: its held first page reaches nobody and its further
    // pages are never asked for. Nothing of it may show while the new one
    // waits for its first page.
    site.release("beijing-shanghai");
    // Nothing is expected to happen here, so there is no condition to poll for and a fixed wait
    // gives stray results time to show.
    QTest::qWait(300);
    QVERIFY(site.served("beijing-shanghai") <= 1);
    QCOMPARE(gridTrains(*form), Trains());
    QVERIFY(overlayShown(*form));
    QCOMPARE(form->TextMSG->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(form->AniIndicator_yp->isSpinning());
    QVERIFY(!form->btn_yp_start->isEnabled());

    site.release("beijing-tianjin");
    QVERIFY(waitForTrains(*form, {"C2001", "D301", "T5"}));
    QCOMPARE(form->StringGrid_yp_info->rowCount(), 3 + 18);
    QVERIFY(!overlayShown(*form));
    QVERIFY(form->btn_yp_start->isEnabled());
    // Workers share ypList, so it is read under listLock. The lock is declared after the form and
    // is therefore released before the form goes.
    QMutexLocker lock(&form->sharedState()->listLock);
    // Three records mean that none of the older query's trains got into the list, not merely that
    // the grid hides them.
    QCOMPARE(form->sharedState()->ypList.size(), size_t{3});
  }

  // The command line runs the same query through the same workers and filter:
  // both must list the same rows, in whatever order the pages came.
  void gridHoldsTheRowsTheCommandLineListsOnTheDemoSite() {
    test::LocalServer site;
    demo::registerRemainingSite(site.server(), {});
    site.start();
    const std::string day = fromQString(kDay.toString(Qt::ISODate));
    // A state of its own keeps these records apart from those the form collects.
    const SharedStatePtr cliState = std::make_shared<SharedState>();
    QVERIFY(!runYpQuery(site.host(), cliState,
                        buildYpUrl(site.host(), utf8ToGbk("北京"), utf8ToGbk("上海"), day, ""))
                 .failed());
    // Whole rows are compared as a multiset, so page order does not matter but a missing or
    // doubled row does.
    std::multiset<std::vector<std::string>> expected;
    for (const TInfo_YP& record : collectShownYp(*cliState, kInitialYpClassFilter))
      expected.insert(ypFieldValues(record));
    QVERIFY(expected.size() > 25);  // more than one page

    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    // Unlike gridTrains(), this takes all 13 columns, and leaves them in GBK as ypFieldValues() is
    // compared without conversion.
    const auto gridRows = [&] {
      std::multiset<std::vector<std::string>> rows;
      const StringGrid& grid = *form->StringGrid_yp_info;
      for (int row = 0; row < grid.rowCount() && !grid.cell(0, row).empty(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 13; ++column) cells.push_back(grid.cell(column, row));
        rows.insert(cells);
      }
      return rows;
    };
    QVERIFY(test::waitUntil([&] { return gridRows() == expected; }));
    QCOMPARE(form->StringGrid_yp_info->rowCount(), static_cast<int>(expected.size()) + 18);
  }

  void doubleClickOpensTheTimetableOnlyOnATrain() {
    FixedSite site({{"beijing-shanghai", {{{"D301", "K123"}}}}});
    auto form = shownForm(site.host());
    enterQuery(*form, "北京", "上海");
    clickStart(*form);
    QVERIFY(waitForTrains(*form, {"D301", "K123"}));

    // Two trains fill rows 0 and 1, so row 3 is one of the blank rows below them.
    QVERIFY(!doubleClickRow(*form, 3).opened);

    const TimetableSeen seen = doubleClickRow(*form, 1);
    QVERIFY(seen.opened);
    QCOMPARE(seen.tab, 1);
    // The expected number is read from the clicked row itself, so the check does not depend on how
    // the trains are sorted.
    QCOMPARE(seen.train, form->StringGrid_yp_info->cell(0, 1));
    // The pointer must be null again after closing, since doubleClickRow() takes any other value
    // for an open window.
    QVERIFY(!FormSKB);
  }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it; without
// that the program would not link.
QTEST_MAIN(YpViewTest)
#include "yp_view_test.moc"
