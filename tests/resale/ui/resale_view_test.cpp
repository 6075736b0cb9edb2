// SPDX-License-Identifier: GPL-3.0-or-later
// The resale view driven through the real main window against the three
// boards served on 127.0.0.1: the checks before a start, the states of the
// start button, the fields and the tray item 终止搜票, a single pass, opening
// posts and removing the opened ones, the seat filter and the news of new
// posts, the rows left out,
// and the timetable window from the grid's menu.

#include "resale/ui/resale_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <mutex>

#include "app/main_window.h"
#include "core/alert_command.h"
#include "core/gbk.h"
#include "fetch/text_cut.h"
#include "history/history_writer.h"
#include "pages/resale_sites.h"
#include "sites/site_catalog.h"
#include "support/alert_script.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "support/process_start.h"
#include "support/test_main.h"
#include "timetable/ui/timetable_window.h"
#include "watch/watch_store.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/combo_box.h"
#include "widgets/expander.h"
#include "widgets/picture_button.h"
#include "widgets/string_grid.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

const QDateTime kNow(QDate(2011, 1, 6), QTime(10, 5));

demo::ResalePost post(const std::string& id, const std::string& trainNo, const std::string& seat,
                      int day = 20) {
  return {
      id, trainNo, "北京", "上海", seat, 2, QDate(2011, 1, day), QDateTime(QDate(2011, 1, 6), QTime(9, 10))};
}

// The three boards, each listing the posts a test gives it. Board 1 links
// its posts with file:// when asked, as a hostile page might.
class Boards {
 public:
  Boards() {
    boards_[0].server().Get(R"(/huochepiao/.*)", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      std::string page = demo::resale58Page("link.test", posts_[0]);
      if (fileLinks58_)
        for (std::size_t at; (at = page.find("http://link.test")) != std::string::npos;)
          page.replace(at, std::string("http://link.test").size(), "file://");
      res.set_content(page, "text/html");
    });
    boards_[1].server().Get(
        "/piao/ticketsearch.php", [this](const httplib::Request&, httplib::Response& res) {
          std::lock_guard lock(mutex_);
          res.set_content(demo::resaleHuochePage(boards_[1].host(), posts_[1]), "text/html");
        });
    boards_[2].server().Get("/search.asp", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.set_content(demo::resaleHuochepiaoPage(posts_[2]), "text/html");
    });
    for (test::LocalServer& board : boards_) board.start();
  }

  void set(int board, std::vector<demo::ResalePost> posts) {
    std::lock_guard lock(mutex_);
    posts_[board] = std::move(posts);
  }
  void linkBoard1WithFiles() {
    std::lock_guard lock(mutex_);
    fileLinks58_ = true;
  }

  Settings settings() const {
    Settings s = Settings::demoDefaults();
    s.resaleHost58 = boards_[0].host();
    s.resaleLinkHost58 = "link.test";
    s.resaleHostHuoche = boards_[1].host();
    s.resaleHostHuochepiao = boards_[2].host();
    s.fallbackAddress = boards_[1].url("/");
    s.timetableHost = test::closedHost();
    // Passes follow each other as fast as a test drives them; the pace per
    // site is tested on its own.
    s.maxRequestsPerMinute = 6000;
    return s;
  }

 private:
  test::LocalServer boards_[3];
  std::mutex mutex_;
  std::vector<demo::ResalePost> posts_[3];
  bool fileLinks58_ = false;
};

// Two posts on each board, every train number once.
void fillBoards(Boards& boards) {
  boards.set(0, {post("a1", "G1", "二等座"), post("a2", "K2", "硬卧")});
  boards.set(1, {post("b1", "D3", "无座"), post("b2", "T4", "硬卧")});
  boards.set(2, {post("c1", "Z5", "一等座"), post("c2", "G6", "软卧", 21)});
}

// The main window on the resale view, its opener recording instead of
// opening a browser.
struct Window {
  explicit Window(Boards& boards) : Window(boards.settings()) {}
  explicit Window(const Settings& settings) : form(settings, Clock(kNow)) {
    view = child<ResaleView>(form, "resaleView");
    view->setUrlOpener([this](const QUrl& url) { opened.push_back(url); });
    form.show();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("main window not active");
    QTest::mouseClick(child<QWidget>(form, "resaleViewButton"), Qt::LeftButton);
  }

  TextBox* box(const char* name) const { return child<TextBox>(form, name); }
  StringGrid& grid() const { return *child<StringGrid>(form, "postGrid"); }
  PictureButton& button() const { return *child<PictureButton>(form, "collectButton"); }
  const QTimer& timer() const { return *child<QTimer>(form, "resalePassTimer"); }
  QAction& item(const char* name) const { return *child<QAction>(form, name); }

  void enterRoute(const char* from, const char* to, const char* date = "") {
    box("resaleFromBox")->setText(utf8ToGbk(from));
    box("resaleToBox")->setText(utf8ToGbk(to));
    child<CalendarBox>(form, "resaleDateBox")->setText(utf8ToGbk(date));
  }
  void setAutoCollect(bool on) { child<CheckBox>(form, "autoCollectBox")->setChecked(on); }
  void clickStart() { QTest::mouseClick(&button(), Qt::LeftButton); }
  void chooseSeat(const char* utf8) {
    ComboBox& seats = *child<ComboBox>(form, "resaleSeatBox");
    seats.setCurrentIndex(seats.findText(QString::fromUtf8(utf8)));
  }

  // The train numbers of the grid's rows, top to bottom.
  QStringList trains() const {
    QStringList shown;
    for (int row = 0; row < grid().rowCount(); ++row) shown << toQString(grid().cell(2, row));
    return shown;
  }
  // Whether the window's history has read the earlier runs' posts and
  // written all that is queued.
  bool historyWritten() const {
    auto* writer = form.findChild<HistoryWriter*>();
    return writer && writer->flush(20000);
  }
  int rowOf(const char* trainNo) const { return static_cast<int>(trains().indexOf(QLatin1String(trainNo))); }
  QString markOf(const char* trainNo) const { return toQString(grid().cell(1, rowOf(trainNo))); }
  void select(int row) {
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      grid().visualRect(grid().model()->index(row, 2)).center());
  }

  // The picture of the start button, as an index into the window's pictures.
  int picture() const {
    const QImage shown = button().icon().pixmap(button().iconSize()).toImage();
    for (int index = 0; index <= kPictureGrin; ++index)
      if (form.pictures().picture(index, button().iconSize(), button().devicePixelRatioF()).toImage() ==
          shown)
        return index;
    return -1;
  }

  bool inputsEnabled() const {
    const bool start = box("resaleFromBox")->isEnabled();
    if (box("resaleToBox")->isEnabled() != start || box("resaleTrainBox")->isEnabled() != start)
      qFatal("the three route fields disagree");
    return start;
  }

  MainWindow form;
  ResaleView* view = nullptr;
  std::vector<QUrl> opened;
};

// One pass started with the button (the lists emptied first) or with Enter
// in the train box (the lists kept), until all three boards have handed over.
enum class StartBy { Button, Enter };

void collectOnce(Window& w, StartBy by = StartBy::Button) {
  QSignalSpy reported(w.view, &ResaleView::sourceReported);
  if (by == StartBy::Button)
    w.clickStart();
  else
    QTest::keyClick(w.box("resaleTrainBox"), Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 3, 20000);
}

struct Shown {
  QString caption;
  bool collecting;
  int picture;
  bool timerOn;
  bool trayStop;
  bool inputs;
  bool operator==(const Shown&) const = default;
};

Shown shown(const Window& w) {
  return {toQString(w.button().caption()),        w.view->collecting(), w.picture(), w.timer().isActive(),
          w.item("stopResaleAction").isEnabled(), w.inputsEnabled()};
}

// The first component of a group not shown whole inside the window, or the
// first two that overlap, by name; empty when all stand well.
QString misplaced(const std::vector<const QWidget*>& group) {
  const auto nameOf = [](const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && label->buddy() ? label->buddy()->objectName() + "'s label" : widget->objectName();
  };
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (!test::insideWindow(*group[i])) return nameOf(group[i]);
    for (std::size_t j = i + 1; j < group.size(); ++j)
      if (test::overlaps(*group[i], *group[j])) return nameOf(group[i]) + " / " + nameOf(group[j]);
  }
  return {};
}

// The lines of the alert command's file, and the trains of the posts in
// those from `first` on. A pass whose boards report apart may alert in one
// line or several.
qsizetype alertLinesIn(const QTemporaryDir& dir) {
  QFile alerts(dir.filePath("alerts"));
  return alerts.open(QIODevice::ReadOnly) ? alerts.readAll().count('\n') : 0;
}

QStringList alertedTrainsIn(const QTemporaryDir& dir, qsizetype first) {
  QStringList trains;
  QFile alerts(dir.filePath("alerts"));
  if (!alerts.open(QIODevice::ReadOnly)) return trains;
  const QList<QByteArray> lines = alerts.readAll().split('\n');
  for (qsizetype line = first; line < lines.size(); ++line)
    for (const QJsonValue row : QJsonDocument::fromJson(lines[line]).object().value("rows").toArray())
      trains << row.toObject().value("trainNo").toString();
  trains.sort();
  return trains;
}

// The saved searches' rows: each one's name and state.
QStringList savedSearchRows(const Window& w) {
  const StringGrid& grid = *child<StringGrid>(w.form, "savedSearchGrid");
  QStringList rows;
  for (int row = 0; row < grid.rowCount(); ++row)
    rows << toQString(grid.cell(0, row)) + " " + toQString(grid.cell(6, row));
  return rows;
}

void clickNamed(const Window& w, const char* name) {
  QTest::mouseClick(child<QPushButton>(w.form, name), Qt::LeftButton);
}

const Shown kIdle{QStringLiteral("开始搜索"), false, kPictureArrow, false, false, true};

}  // namespace

namespace QTest {
template <>
char* toString(const Shown& s) {
  return qstrdup(QStringLiteral("%1 collecting %2 picture %3 timer %4 N5 %5 inputs %6")
                     .arg(s.caption)
                     .arg(s.collecting)
                     .arg(s.picture)
                     .arg(s.timerOn)
                     .arg(s.trayStop)
                     .arg(s.inputs)
                     .toUtf8()
                     .constData());
}
}  // namespace QTest

class ResaleViewTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }
 private slots:
  void startIsCheckedFirst_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("train");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("hintAt");  // the box with the hint or the focus; empty: started
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("picture");
    QTest::newRow("nothing given") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "resaleFromBox"
                                   << "" << -1;
    QTest::newRow("departure alone") << "北京"
                                     << ""
                                     << ""
                                     << ""
                                     << "resaleToBox"
                                     << "请输入到达站，或者车次！" << int(kPictureSad);
    QTest::newRow("yesterday") << "北京"
                               << "上海"
                               << ""
                               << "2011-01-05"
                               << "resaleDateBox"
                               << "发车日期已过，莫非您想回到过去？" << int(kPicturePuzzled);
    QTest::newRow("a date the box cannot read") << "北京"
                                                << "上海"
                                                << ""
                                                << "2011-2-3"
                                                << "resaleDateBox"
                                                << "日期无效，请按 yyyy-mm-dd 填写！" << int(kPicturePuzzled);
    QTest::newRow("a day that does not exist") << "北京"
                                               << "上海"
                                               << ""
                                               << "2011-02-30"
                                               << "resaleDateBox"
                                               << "这一天不存在，请检查日期！" << int(kPicturePuzzled);
    QTest::newRow("today") << "北京"
                           << "上海"
                           << ""
                           << "2011-01-06"
                           << ""
                           << "" << -1;
    QTest::newRow("a train alone") << ""
                                   << ""
                                   << "G1"
                                   << ""
                                   << ""
                                   << "" << -1;
  }

  void startIsCheckedFirst() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, train);
    QFETCH(QString, date);
    QFETCH(QString, hintAt);
    QFETCH(QString, hint);
    QFETCH(int, picture);
    Boards boards;
    Window w(boards);
    w.enterRoute(from.toUtf8().constData(), to.toUtf8().constData(), date.toUtf8().constData());
    w.box("resaleTrainBox")->setText(fromQString(train));
    w.clickStart();

    const Callout& tooltip = *child<Callout>(w.form, "fieldHint");
    if (hintAt.isEmpty()) {
      QCOMPARE(shown(w), (Shown{QStringLiteral("正在搜索"), true, kPicturePause, true, true, false}));
      QVERIFY(!tooltip.isVisible());
      return;
    }
    QCOMPARE(shown(w), kIdle);
    QWidget* box = child<QWidget>(w.form, hintAt.toLatin1().constData());
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(tooltip.isVisible(), !hint.isEmpty());
    if (hint.isEmpty()) return;
    // The callout stands whole below the box it speaks of, its text uncut.
    QVERIFY(test::insideWindow(tooltip));
    const QRect callout = test::rectInWindow(tooltip), field = test::rectInWindow(*box);
    QVERIFY(callout.top() > field.bottom());
    QVERIFY(callout.left() <= field.right() && callout.right() >= field.left());
    const TextLabel& text = *child<TextLabel>(w.form, "fieldHintText");
    QCOMPARE(text.text(), hint);
    QVERIFY(test::textFits(text, hint, true));
    const ImageBox& image = *child<ImageBox>(w.form, "fieldHintPicture");
    QCOMPARE(image.pixmap().toImage(),
             w.form.pictures().picture(picture, image.size(), image.devicePixelRatioF()).toImage());
  }

  // Every component of the view shows whole, clear of its neighbours, with
  // its caption uncut, also while collecting.
  void componentsShowWholeAndApart() {
    Boards boards;
    Window w(boards);
    const auto labelOf = [](const QWidget* input) -> const QLabel* {
      for (const QLabel* label : input->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == input) return label;
      return nullptr;
    };
    std::vector<const QWidget*> panel;
    for (const char* name :
         {"resaleFromBox", "resaleToBox", "resaleTrainBox", "resaleSeatBox", "resaleDateBox"}) {
      const QWidget* input = child<QWidget>(w.form, name);
      const QLabel* label = labelOf(input);
      QVERIFY2(label, name);
      QVERIFY2(test::textFits(*label, label->text()), name);
      panel.insert(panel.end(), {input, label});
    }
    for (const char* name : {"autoCollectBox", "alertNewPostsBox"}) {
      const CheckBox* box = child<CheckBox>(w.form, name);
      QVERIFY2(box->sizeHint().width() <= box->width(), name);  // box and caption
      panel.push_back(box);
    }
    panel.push_back(&w.button());
    const std::vector<const QWidget*> stacked = {child<QWidget>(w.form, "resaleSearchPanel"),
                                                 child<QWidget>(w.form, "fraudWarning"), &w.grid()};
    QCOMPARE(misplaced(panel), QString());
    QCOMPARE(misplaced(stacked), QString());
    const TextLabel& warning = *child<TextLabel>(w.form, "fraudWarning");
    QVERIFY(test::textFits(warning, warning.text(), true));

    QVERIFY(w.button().sizeHint().width() <= w.button().width());
    w.enterRoute("北京", "上海");
    w.clickStart();
    QCOMPARE(w.button().caption(), utf8ToGbk("正在搜索"));
    QVERIFY(w.button().sizeHint().width() <= w.button().width());
    QVERIFY(w.button().sizeHint().height() <= w.button().height());
  }

  // Collecting, stopped from the tray, started again and stopped with the
  // button: what the button, the fields, the timer and 终止搜票 show, and
  // that a stop keeps the posts while the next start begins afresh.
  void statesOfCollectingAndItsStops() {
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    w.enterRoute("北京", "上海");
    collectOnce(w);
    QCOMPARE(shown(w), (Shown{QStringLiteral("正在搜索"), true, kPicturePause, true, true, false}));
    QCOMPARE(w.timer().interval(), 5000);
    QCOMPARE(w.grid().rowCount(), 6);

    w.item("stopResaleAction").trigger();
    QCOMPARE(shown(w), (Shown{QStringLiteral("正在搜索"), false, kPicturePuzzled, false, false, false}));

    boards.set(2, {});
    collectOnce(w);  // the button starts again, the lists emptied first
    QCOMPARE(shown(w), (Shown{QStringLiteral("正在搜索"), true, kPicturePause, true, true, false}));
    QCOMPARE(w.grid().rowCount(), 4);
    QCOMPARE(w.markOf("G1"), QStringLiteral("新"));

    // Stopped with the button: the posts stay, to be filtered and opened.
    w.clickStart();
    QCOMPARE(shown(w), (Shown{QStringLiteral("开始搜索"), false, kPictureArrow, false, false, true}));
    QCOMPARE(w.grid().rowCount(), 4);
    w.chooseSeat("硬卧");
    QStringList sleepers = w.trains();  // in the order the boards answered
    sleepers.sort();
    QCOMPARE(sleepers, (QStringList{"K2", "T4"}));
    w.chooseSeat("全部");
    QCOMPARE(w.grid().rowCount(), 4);
    w.select(w.rowOf("G1"));
    w.item("openPostAction").trigger();
    QCOMPARE(w.opened.size(), size_t{1});
    QCOMPARE(w.opened.back().path(), QStringLiteral("/huochepiao/a1.shtml"));
    QCOMPARE(w.markOf("G1"), QString());
    w.item("removeOpenedAction").trigger();
    QCOMPARE(w.grid().rowCount(), 3);

    // The next start by the button begins afresh, the grid emptied at once.
    boards.set(0, {});
    boards.set(1, {});
    w.clickStart();
    QCOMPARE(w.grid().rowCount(), 0);
    w.clickStart();
  }

  // The line beside the panel's title says whether the collection runs, how
  // many posts it holds and shows and when the last pass was; under the grid
  // each board's last good pass and failures since, a board that failed five
  // passes in a row marked. Folded, the panel still offers the stop.
  void collectionAndBoardStatesStayInView() {
    Boards boards;
    fillBoards(boards);
    Settings settings = boards.settings();
    // A board that answers with something else than its pages fails every
    // pass without cooling its site down, as a closed port would.
    settings.resaleHostHuochepiao = settings.resaleHost58;
    Window w(settings);
    const auto text = [&](const char* name) { return child<TextLabel>(w.form, name)->text(); };
    QWidget& boardsRow = *child<QWidget>(w.form, "boardStateRow");
    QVERIFY(!boardsRow.isVisible());
    QCOMPARE(text("collectionStateText"), QString());

    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);
    QCOMPARE(text("collectionStateText"), QStringLiteral("已停止：共 4 条转让信息，最近一次搜索 10:05:00"));
    QVERIFY(boardsRow.isVisible());
    QCOMPARE(text("boardState58"), QStringLiteral("58同城：正常 10:05:00"));
    QCOMPARE(text("boardStateHuoche"), QStringLiteral("火车网：正常 10:05:00"));
    QCOMPARE(text("boardStateHuochepiao"), QStringLiteral("火车票网：失败 1 次，尚未成功"));
    QCOMPARE(child<TextLabel>(w.form, "boardStateHuochepiao")->toolTip(),
             QStringLiteral("上次失败：页面无法识别，网站可能已改版"));
    const QColor usual = child<TextLabel>(w.form, "boardState58")->palette().color(QPalette::WindowText);
    for (int pass = 2; pass <= 5; ++pass) collectOnce(w, StartBy::Enter);
    QCOMPARE(text("boardStateHuochepiao"), QStringLiteral("火车票网：连续失败 5 次，从未成功"));
    QVERIFY(child<TextLabel>(w.form, "boardStateHuochepiao")->palette().color(QPalette::WindowText) != usual);
    QCOMPARE(child<TextLabel>(w.form, "boardState58")->palette().color(QPalette::WindowText), usual);

    w.chooseSeat("硬卧");
    QCOMPARE(text("collectionStateText"),
             QStringLiteral("已停止：共 4 条转让信息，显示 2 条，最近一次搜索 10:05:00"));
    w.chooseSeat("全部");
    QCOMPARE(misplaced({child<QWidget>(w.form, "resaleSearchPanel"), child<QWidget>(w.form, "fraudWarning"),
                        &w.grid(), &boardsRow}),
             QString());
    for (const char* name :
         {"collectionStateText", "boardState58", "boardStateHuoche", "boardStateHuochepiao"})
      QVERIFY2(test::textFits(*child<QWidget>(w.form, name), text(name)), name);

    // Folded while collecting: the state and a stop in the title row.
    auto& panel = *child<Expander>(w.form, "resaleSearchPanel");
    auto& stop = *child<QPushButton>(w.form, "stopCollectingButton");
    w.setAutoCollect(true);
    collectOnce(w, StartBy::Enter);
    QVERIFY(w.timer().isActive());
    QVERIFY(!stop.isVisible());
    panel.setExpanded(false);
    QVERIFY(!w.button().isVisible());
    QVERIFY(stop.isVisible());
    QVERIFY(text("collectionStateText").startsWith(QStringLiteral("正在搜索：")));
    QVERIFY(test::insideWindow(stop) &&
            !test::overlaps(stop, *child<QWidget>(w.form, "collectionStateText")));
    QTest::mouseClick(&stop, Qt::LeftButton);
    QVERIFY(!w.timer().isActive());
    QCOMPARE(shown(w), kIdle);
    QVERIFY(!stop.isVisible());
    QVERIFY(text("collectionStateText").startsWith(QStringLiteral("已停止：")));
    QCOMPARE(w.grid().rowCount(), 4);  // a stop keeps the posts

    // A start refused for a field of the folded panel unfolds it first.
    w.enterRoute("", "");
    panel.setExpanded(false);
    w.clickStart();
    QVERIFY(panel.isExpanded());
  }

  // A user's description of a board that does not load is said in the quiet
  // note, and the board read by the program's own meanwhile.
  void aBoardDescriptionThatDoesNotLoadIsSaidQuietly() {
    const QString folder = QString::fromStdString(userSitesFolder());
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/sp58.yaml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        replaceAll(std::string(builtInSite("sp58")->text), "\nrows:", "\nrowz:")));
    file.close();
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    const QLabel& note = *child<QLabel>(w.form, "droppedPostsNote");
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);
    QVERIFY(file.remove());
    QVERIFY(w.trains().contains(QStringLiteral("G1")));
    QVERIFY(note.isVisible());
    QVERIFY2(note.text().contains(QStringLiteral("unknown member \"rowz\"")), qPrintable(note.text()));
  }

  // Rows no board would show are left out; a quiet note in the grid's corner
  // counts those of each board's last page, not of every pass.
  void rowsLeftOutAreCountedQuietly() {
    Boards boards;
    fillBoards(boards);
    boards.set(0, {post("a1", "G1", "二等座"), post("a2", "G\x01" "7", "硬卧")});
    boards.set(1, {post("b1", "D3", "无座"), post("b2", "K\x02" "9", "硬卧")});
    Window w(boards);
    const QLabel& note = *child<QLabel>(w.form, "droppedPostsNote");
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);
    QStringList trains = w.trains();
    trains.sort();
    QCOMPARE(trains.join(QLatin1Char(' ')), QStringLiteral("D3 G1 G6 Z5"));
    QVERIFY(note.isVisible());
    QCOMPARE(note.text(), QStringLiteral("2 条结果内容异常，未显示"));
    QTRY_VERIFY(test::labelTextFits(note));
    QVERIFY(test::rectInWindow(w.grid()).contains(test::rectInWindow(note)));

    collectOnce(w, StartBy::Enter);
    QCOMPARE(note.text(), QStringLiteral("2 条结果内容异常，未显示"));
    boards.set(1, {post("b1", "D3", "无座")});
    collectOnce(w, StartBy::Enter);
    QCOMPARE(note.text(), QStringLiteral("1 条结果内容异常，未显示"));
    // A fresh start forgets the old pages at once.
    boards.set(0, {post("a1", "G1", "二等座")});
    QSignalSpy reported(w.view, &ResaleView::sourceReported);
    w.clickStart();
    QVERIFY(!note.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 3, 20000);
    QVERIFY(!note.isVisible());
  }

  // Sorted by a header click, every row still opens its own post, and the
  // next pass comes in sorted.
  void sortedGridOpensThePostOfEachRow() {
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);
    QHeaderView& header = *w.grid().horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(2) + 10, header.height() / 2));
    QCOMPARE(w.trains(), (QStringList{"D3", "G1", "G6", "K2", "T4", "Z5"}));
    w.select(w.rowOf("T4"));
    w.item("openPostAction").trigger();
    QCOMPARE(w.opened.back().path(), QStringLiteral("/piao/sell/b2.html"));

    boards.set(1, {post("b1", "D3", "无座"), post("b2", "T4", "硬卧"), post("b3", "D7", "二等座")});
    collectOnce(w, StartBy::Enter);
    QCOMPARE(w.trains(), (QStringList{"D3", "D7", "G1", "G6", "K2", "T4", "Z5"}));
    w.select(w.rowOf("G6"));
    w.item("openPostAction").trigger();
    QCOMPARE(w.opened.back().path(), QStringLiteral("/zr/c2.html"));
  }

  // Without 自动搜集转让车票 one pass runs: the button is idle at once and
  // 终止搜票 stays enabled, while the workers still fill the grid.
  void singlePassEndsAtOnce() {
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    QSignalSpy reported(w.view, &ResaleView::sourceReported);
    w.clickStart();
    QTRY_COMPARE(shown(w), (Shown{QStringLiteral("开始搜索"), false, kPictureArrow, false, true, true}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 3, 20000);
    QCOMPARE(w.trains().size(), 6);
    for (int row = 0; row < 6; ++row) QCOMPARE(toQString(w.grid().cell(1, row)), QStringLiteral("新"));
    // Each row names the board its post came from.
    for (const auto& [train, board] : {std::pair{"G1", "58同城"}, {"K2", "58同城"}, {"D3", "火车网"},
                                       {"T4", "火车网"}, {"Z5", "火车票网"}, {"G6", "火车票网"}})
      QCOMPARE(toQString(w.grid().cell(8, w.rowOf(train))), QString::fromUtf8(board));
  }

  // Opening a post drops its 新; 删除旧信息 removes the opened posts for
  // good, and a row opened afterwards opens the post it shows. A post whose
  // address is not a web address on its board is never listed.
  void openedPostsLoseTheirMarkAndGoForGood() {
    Boards boards;
    fillBoards(boards);
    boards.linkBoard1WithFiles();
    Window w(boards);
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);

    w.select(w.rowOf("T4"));
    w.item("openPostAction").trigger();
    QCOMPARE(w.opened.size(), size_t{1});
    QCOMPARE(w.opened.back().path(), QStringLiteral("/piao/sell/b2.html"));
    QCOMPARE(w.markOf("T4"), QString());
    QCOMPARE(w.markOf("D3"), QStringLiteral("新"));

    const QRect cell = w.grid().visualRect(w.grid().model()->index(w.rowOf("Z5"), 2));
    QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid().viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w.opened.size(), size_t{2});
    QCOMPARE(w.opened.back().path(), QStringLiteral("/zr/c1.html"));
    QCOMPARE(w.markOf("Z5"), QString());

    QCOMPARE(w.rowOf("K2"), -1);  // file:// stays away from the desktop
    QCOMPARE(w.rowOf("G1"), -1);

    w.item("removeOpenedAction").trigger();
    QStringList left = w.trains();
    left.sort();
    QCOMPARE(left, (QStringList{"D3", "G6"}));

    // Every row is tied to its own post, whatever moved up into it.
    const struct {
      const char* train;
      const char* path;
    } rows[] = {{"G6", "/zr/c2.html"}, {"D3", "/piao/sell/b1.html"}};
    for (const auto& row : rows) {
      w.select(w.rowOf(row.train));
      w.item("openPostAction").trigger();
      QCOMPARE(w.opened.back().path(), QLatin1String(row.path));
    }

    // A later pass brings none of the removed posts back.
    collectOnce(w, StartBy::Enter);
    left = w.trains();
    left.sort();
    QCOMPARE(left, (QStringList{"D3", "G6"}));
  }

  // The seat choice and the date redraw the grid; the view announces new
  // posts when a post reaches the grid for the first time, also one that a
  // wider choice reveals, and never for a post drawn before. The main window
  // turns the news into a balloon.
  void filtersAndNewPostsShown() {
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    QSignalSpy news(w.view, &ResaleView::newPostsShown);
    QSignalSpy balloons(&w.form, &MainWindow::noticeGiven);
    // Whether news came since the last look; each board's report may bring its own.
    const auto announced = [&news] {
      const bool some = !news.isEmpty();
      news.clear();
      return some;
    };
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    w.chooseSeat("硬卧");
    collectOnce(w);
    QStringList trains = w.trains();
    trains.sort();
    QCOMPARE(trains, (QStringList{"K2", "T4"}));
    QVERIFY(announced());

    w.chooseSeat("全部");
    QCOMPARE(w.trains().size(), 6);
    QVERIFY(announced());

    w.chooseSeat("站票");
    QCOMPARE(w.trains(), QStringList{"D3"});
    w.chooseSeat("软座/一等座");
    QCOMPARE(w.trains(), QStringList{"Z5"});
    QVERIFY(!announced());

    child<CalendarBox>(w.form, "resaleDateBox")->setText("2011-01-21");
    w.chooseSeat("全部");
    QCOMPARE(w.trains(), QStringList{"G6"});
    child<CalendarBox>(w.form, "resaleDateBox")->setText("");
    w.select(w.rowOf("G6"));
    w.item("openPostAction").trigger();
    QCOMPARE(w.trains().size(), 6);
    QVERIFY(!announced());

    boards.set(1, {post("b1", "D3", "无座"), post("b2", "T4", "硬卧"), post("b3", "D7", "二等座")});
    collectOnce(w, StartBy::Enter);
    QCOMPARE(w.trains().size(), 7);
    QCOMPARE(w.markOf("D7"), QStringLiteral("新"));
    QCOMPARE(w.markOf("G6"), QString());  // opened before, not new again
    QVERIFY(announced());
    QTRY_VERIFY(!balloons.isEmpty());
  }

  // Posts go to the alert command when a redraw first shows them, with their
  // fields and address; showing them again sends nothing.
  void firstShownPostsGoToTheAlertCommand() {
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    Boards boards;
    fillBoards(boards);
    QTemporaryDir dir;
    const std::string alertCommand = test::appendingAlertCommand(dir);
    QVERIFY(!alertCommand.empty());
    Settings settings = boards.settings();
    settings.alertCommand = alertCommand;
    Window w(settings);
    const auto alertedTrains = [&] {
      QStringList trains;
      QFile alerts(dir.filePath("alerts"));
      if (!alerts.open(QIODevice::ReadOnly)) return trains;
      for (const QByteArray& line : alerts.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject alert = QJsonDocument::fromJson(line).object();
        if (alert.value("kind").toString() != QStringLiteral("resale"))
          return QStringList{"not a resale alert"};
        for (const QJsonValue row : alert.value("rows").toArray()) {
          const QJsonObject post = row.toObject();
          if (!post.value("postURL").toString().startsWith("http://") ||
              post.value("sourceName").toString().isEmpty())
            return QStringList{"a post without its address or board"};
          trains << post.value("trainNo").toString();
        }
      }
      trains.sort();
      return trains;
    };

    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    w.chooseSeat("硬卧");
    collectOnce(w);
    QTRY_COMPARE_WITH_TIMEOUT(alertedTrains(), (QStringList{"K2", "T4"}), 20000);

    w.chooseSeat("全部");
    QTRY_COMPARE_WITH_TIMEOUT(alertedTrains(), (QStringList{"D3", "G1", "G6", "K2", "T4", "Z5"}), 20000);
    w.chooseSeat("硬卧");
    QTRY_VERIFY_WITH_TIMEOUT(w.form.alertRunner().idle(), 20000);
    QCOMPARE(alertedTrains().size(), 6);
  }

  // With a history file, a post collected before a restart of the window is
  // listed without 新 and goes to no alert; one first seen now is both.
  void postsSeenBeforeARestartAreNeitherNewNorAlerted() {
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    Boards boards;
    fillBoards(boards);
    QTemporaryDir dir;
    Settings settings = boards.settings();
    settings.alertCommand = test::appendingAlertCommand(dir);
    settings.historyFile = dir.filePath("history.sqlite");
    const auto alertLines = [&] { return alertLinesIn(dir); };
    const auto alertedTrains = [&](qsizetype first) { return alertedTrainsIn(dir, first); };
    qsizetype earlier = 0;
    {
      Window w(settings);
      w.enterRoute("北京", "上海");
      w.setAutoCollect(false);
      collectOnce(w);
      QCOMPARE(w.markOf("G1"), QStringLiteral("新"));
      QTRY_VERIFY_WITH_TIMEOUT(alertLines() > 0 && w.form.alertRunner().idle(), 20000);
      QVERIFY(alertedTrains(0).contains(QStringLiteral("G1")));
      QVERIFY(w.historyWritten());  // not left to the limit the window's end gives its writes
      earlier = alertLines();
    }
    boards.set(0, {post("a1", "G1", "二等座"), post("a2", "K2", "硬卧"), post("a3", "G7", "硬卧")});
    Window w(settings);
    // The earlier posts are read before the pass, not left to the limit a
    // pass waits for them.
    QVERIFY(w.historyWritten());
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);
    QCOMPARE(w.trains().size(), 7);
    for (const char* train : {"G1", "K2", "D3", "T4", "Z5", "G6"}) QCOMPARE(w.markOf(train), QString());
    QCOMPARE(w.markOf("G7"), QStringLiteral("新"));
    QTRY_VERIFY_WITH_TIMEOUT(alertLines() > earlier && w.form.alertRunner().idle(), 20000);
    QCOMPARE(alertedTrains(earlier), QStringList{QStringLiteral("G7")});
  }

  // 保存搜索 keeps the fields' search in the list beside the settings; it
  // runs at once, and again after a restart, where the posts it alerted
  // before are neither alerted nor counted anew.
  void aSavedSearchRunsAgainAfterARestartAndAlertsEachPostOnce() {
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    Boards boards;
    fillBoards(boards);
    QTemporaryDir dir;
    Settings settings = boards.settings();
    settings.file = dir.filePath("corvaly.ini");
    settings.alertCommand = test::appendingAlertCommand(dir);
    settings.historyFile = dir.filePath("history.sqlite");
    qsizetype earlier = 0;
    {
      Window w(settings);
      w.enterRoute("北京", "上海");
      w.chooseSeat("硬卧");
      clickNamed(w, "saveSearchButton");
      const WatchFileRead saved = WatchStore(dir.filePath("watches.json"), w.form.clock()).read();
      QCOMPARE(saved.searches.size(), 1u);
      QCOMPARE(gbkToUtf8(saved.searches[0].seat), std::string("硬卧"));
      QCOMPARE(savedSearchRows(w), QStringList{QStringLiteral("北京-上海 运行中")});
      // The view's own collection stays as it was.
      QCOMPARE(shown(w), kIdle);
      QTRY_VERIFY_WITH_TIMEOUT(alertLinesIn(dir) > 0 && w.form.alertRunner().idle(), 20000);
      QTRY_COMPARE_WITH_TIMEOUT(alertedTrainsIn(dir, 0), (QStringList{"K2", "T4"}), 20000);
      QVERIFY(w.historyWritten());
      earlier = alertLinesIn(dir);
    }
    boards.set(1, {post("b1", "D3", "无座"), post("b2", "T4", "硬卧"), post("b3", "K8", "硬卧")});
    Window w(settings);
    QCOMPARE(savedSearchRows(w), QStringList{QStringLiteral("北京-上海 运行中")});
    QTRY_VERIFY_WITH_TIMEOUT(alertLinesIn(dir) > earlier && w.form.alertRunner().idle(), 20000);
    QCOMPARE(alertedTrainsIn(dir, earlier), QStringList{QStringLiteral("K8")});
    // Its row counts the posts of its seat, as the grid of 搜票 would show them.
    QTRY_COMPARE_WITH_TIMEOUT(child<StringGrid>(w.form, "savedSearchGrid")->cell(7, 0), std::string("3"), 20000);
  }

  // 保存搜索 checks the fields as a start does and saves a search once;
  // the saved ones are paused, resumed and removed from their list.
  void savedSearchesAreCheckedAndKeptFromTheView() {
    Boards boards;
    QTemporaryDir dir;
    Settings settings = boards.settings();
    settings.file = dir.filePath("corvaly.ini");
    Window w(settings);
    const auto searches = [&] { return WatchStore(dir.filePath("watches.json"), w.form.clock()).read().searches; };
    const Callout& hint = *child<Callout>(w.form, "fieldHint");
    for (const char* date : {"2011-01-05", "2011-2-3"}) {
      w.enterRoute("北京", "上海", date);
      clickNamed(w, "saveSearchButton");
      QVERIFY(hint.isVisible());
      QCOMPARE(QApplication::focusWidget(), child<QWidget>(w.form, "resaleDateBox"));
    }
    w.enterRoute("北京", "");
    clickNamed(w, "saveSearchButton");
    QCOMPARE(child<TextLabel>(w.form, "fieldHintText")->text(), QStringLiteral("请输入到达站，或者车次！"));
    QVERIFY(searches().empty());

    w.enterRoute("北京", "上海", "2011-01-20");
    clickNamed(w, "saveSearchButton");
    clickNamed(w, "saveSearchButton");
    QCOMPARE(searches().size(), 1u);
    QVERIFY(child<Expander>(w.form, "savedSearchesPanel")->isExpanded());
    QCOMPARE(child<TextLabel>(w.form, "savedSearchesState")->text(),
             QStringLiteral("这个搜索已经保存过了：北京-上海 2011-01-20"));
    QCOMPARE(savedSearchRows(w), QStringList{QStringLiteral("北京-上海 2011-01-20 运行中")});
    QVERIFY(!child<QPushButton>(w.form, "resumeSearchButton")->isEnabled());

    clickNamed(w, "pauseSearchButton");
    QVERIFY(searches().at(0).paused);
    QCOMPARE(savedSearchRows(w), QStringList{QStringLiteral("北京-上海 2011-01-20 已暂停")});
    QVERIFY(child<QPushButton>(w.form, "resumeSearchButton")->isEnabled());
    clickNamed(w, "resumeSearchButton");
    QCOMPARE(savedSearchRows(w), QStringList{QStringLiteral("北京-上海 2011-01-20 运行中")});
    clickNamed(w, "removeSearchButton");
    QVERIFY(searches().empty());
    QVERIFY(savedSearchRows(w).isEmpty());
  }

  // A list of a newer version is said beside 已保存的搜索 and never changed:
  // 保存搜索 says that it could not save.
  void aNewerListIsShownAndLeftAlone() {
    Boards boards;
    QTemporaryDir dir;
    Settings settings = boards.settings();
    settings.file = dir.filePath("corvaly.ini");
    const QByteArray newer = R"({"version": 2, "watches": [], "searches": [{"name": "s", "boards": []}]})";
    {
      QFile file(dir.filePath("watches.json"));
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(newer) == newer.size());
    }
    Window w(settings);
    const TextLabel& state = *child<TextLabel>(w.form, "savedSearchesState");
    QVERIFY(state.text().contains(QStringLiteral("在此只读，不会被修改")));
    w.enterRoute("北京", "上海");
    clickNamed(w, "saveSearchButton");
    QVERIFY(state.text().contains(QStringLiteral("没能保存")));
    QFile file(dir.filePath("watches.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), newer);
  }

  // 列车信息 opens the timetable window on its train tab for the selected
  // row's train, and does nothing without a selected row.
  void trainItemOpensTheTimetable() {
    Boards boards;
    fillBoards(boards);
    Window w(boards);
    w.enterRoute("北京", "上海");
    w.setAutoCollect(false);
    collectOnce(w);

    bool opened = false;
    int tab = -1;
    std::string train;
    const auto closeWhenOpen = [&] {
      QTimer::singleShot(0, &w.form, [&] {
        TimetableWindow* window = w.form.findChild<TimetableWindow*>();
        if (!window) return;
        opened = true;
        tab = child<TabControl>(*window, "queryTabs")->itemIndex();
        train = child<TextBox>(*window, "trainNoBox")->text();
        window->reject();
      });
    };
    closeWhenOpen();
    w.item("trainTimetableAction").trigger();
    QVERIFY(!opened);

    w.select(w.rowOf("K2"));
    closeWhenOpen();
    w.item("trainTimetableAction").trigger();
    QVERIFY(opened);
    QCOMPARE(tab, 1);
    QCOMPARE(train, std::string("K2"));
    QVERIFY(w.form.findChildren<TimetableWindow*>().isEmpty());
  }
};

CORVALY_TEST_MAIN(ResaleViewTest)
#include "resale_view_test.moc"
