// SPDX-License-Identifier: GPL-3.0-or-later
// The suggestion list of the four station boxes, typed into the real main
// window: what it offers, where it stands, how a name is taken with Enter,
// the arrows or the mouse, and what Enter in a box does after it.

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <mutex>

#include "app/main_window.h"
#include "core/gbk.h"
#include "remaining/remaining_source.h"
#include "stations/station_match.h"
#include "support/curl_setup.h"
#include "support/local_server.h"
#include "support/qt_wait.h"
#include "support/test_main.h"
#include "widgets/check_box.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"

using namespace corvaly;

namespace {

const QStringList kBeijing = {QStringLiteral("北京"), QStringLiteral("北京西"), QStringLiteral("北京南"),
                              QStringLiteral("北京东"), QStringLiteral("北京北")};

// Every site of the window on one local server that answers with an empty
// page and remembers the paths asked for.
class RecordingSite {
 public:
  RecordingSite() {
    server_.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      paths_.push_back(req.path);
      res.set_content("", "text/html");
    });
    server_.start();
  }
  Settings settings() const {
    Settings s;
    for (std::string* host : {&s.remainingTicketHost, &s.timetableHost, &s.resaleHost58, &s.resaleLinkHost58,
                              &s.resaleHostHuoche, &s.resaleHostHuochepiao, &s.updateHost})
      *host = server_.host();
    s.fallbackAddress = server_.url("/");
    s.homePage = server_.url("/");
    return s;
  }
  std::string host() const { return server_.host(); }
  bool asked(const std::string& path) {
    return test::waitUntil([&] {
      std::lock_guard lock(mutex_);
      return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
    });
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
  // Last, so that it stops before the list its handler writes to goes.
  test::LocalServer server_;
};

struct Window {
  RecordingSite site;
  MainWindow form{site.settings(), Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30)))};
  StringListBox* list = form.findChild<StringListBox*>(QStringLiteral("autoBox"));

  Window() {
    form.show();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("main window not active");
  }
  TextBox* box(const char* name) { return form.findChild<TextBox*>(QLatin1String(name)); }
  void showResaleView() {
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("resaleViewButton")), Qt::LeftButton);
  }

  // Types into box as the user would, starting from text already there.
  void type(TextBox* into, const std::string& utf8Before, const QString& keys) {
    into->setFocus();
    into->setText(utf8ToGbk(utf8Before));
    QTest::keyClicks(into, keys);
  }
  QStringList shown() const {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->QListWidget::item(i)->text();
    return names;
  }
  // A key pressed and released where the focus is, as the keyboard does.
  void pressAndRelease(Qt::Key key) {
    QTest::keyPress(QApplication::focusWidget(), key);
    QTest::keyRelease(QApplication::focusWidget(), key);
  }
};

QString textOf(const TextBox* box) { return static_cast<const QLineEdit*>(box)->text(); }

// The path of the remaining-ticket page for two stations on the window's date.
std::string ypPath(const std::string& host, const std::string& gbkStart, const std::string& gbkArrival) {
  const std::string url = buildRemainingUrl(host, gbkStart, gbkArrival, "2011-01-06", "");
  const std::size_t from = url.find('/', std::string("http://").size());
  return url.substr(from, url.find('?') - from);
}

}  // namespace

class StationAutoCompleteTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }
 private slots:
  void beijingInAnyCaseListsTheFiveUnderTheBox() {
    Window w;
    QVERIFY(!w.list->isVisible());
    TextBox* box = w.box("startStationBox");
    for (const char* typed : {"beijing", "BEIJING", "BeiJing"}) {
      w.type(box, "", QLatin1String(typed));
      QVERIFY2(w.list->isVisible(), typed);
      QCOMPARE(w.shown(), kBeijing);
      QCOMPARE(w.list->currentRow(), -1);
      QCOMPARE(textOf(box), QLatin1String(typed));
      QCOMPARE(w.list->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, 23)));
      QCOMPARE(w.list->size(), QSize(box->width(), 260));
      QCOMPARE(w.list->visualItemRect(w.list->QListWidget::item(0)).height(), 19);
      QCOMPARE(box->hasFocus(), true);
    }
  }

  // Enter takes the first name and hides the list; a departure box then
  // hands on to its arrival box, the resale arrival box starts collecting.
  void enterTakesTheFirstNameThenMovesOn() {
    Window w;
    w.showResaleView();
    TextBox* spArrival = w.box("resaleToBox");

    const struct {
      const char* box;
      bool resale;
      const char* focusAfter;
    } cases[] = {{"startStationBox", false, "arrivalStationBox"},
                 {"resaleFromBox", true, "resaleToBox"},
                 {"resaleToBox", true, nullptr}};
    for (const auto& c : cases) {
      if (c.resale)
        w.showResaleView();
      else
        QTest::mouseClick(w.form.findChild<QWidget*>(QStringLiteral("remainingViewButton")), Qt::LeftButton);
      TextBox* box = w.box(c.box);
      w.type(box, "", QStringLiteral("beijing"));
      QCOMPARE(w.list->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, 23)));
      QTest::keyClick(box, Qt::Key_Return);
      QCOMPARE(textOf(box), QStringLiteral("北京"));
      QVERIFY2(!w.list->isVisible(), c.box);
      if (c.focusAfter) QCOMPARE(QApplication::focusWidget(), w.box(c.focusAfter));
    }
    // Collecting began with the name taken: the first board was asked for it.
    QVERIFY(!spArrival->isEnabled());
    QVERIFY(w.site.asked("/huochepiao/beijing-beijing"));
  }

  void initialsAreFoundAnywhereInTheName() {
    Window w;
    w.type(w.box("arrivalStationBox"), "", QStringLiteral("bj"));
    const QStringList names = w.shown();
    QVERIFY(names.contains(QStringLiteral("北京")));
    QVERIFY(names.contains(QStringLiteral("半截河")));
    QVERIFY(!names.contains(QStringLiteral("本溪")));
  }

  void emptySlotsShowAnEmptyListAndEnterKeepsTheLetter() {
    Window w;
    TextBox* box = w.box("startStationBox");
    for (const char* letter : {"i", "u", "V"}) {
      w.type(box, "", QLatin1String(letter));
      QVERIFY2(w.list->isVisible(), letter);
      QCOMPARE(w.list->count(), 0);
      QTest::keyClick(box, Qt::Key_Return);
      QCOMPARE(textOf(box), QLatin1String(letter));
      QVERIFY(!w.list->isVisible());
    }
  }

  // A digit, a name already taken, or an emptied box only hide the list.
  void textNotStartingWithALetterHidesTheList() {
    Window w;
    TextBox* box = w.box("resaleFromBox");
    w.showResaleView();
    const struct {
      const char* before;
      const char* typed;
    } cases[] = {{"", "1"}, {"北京", "bj"}, {"上", "h"}};
    for (const auto& c : cases) {
      w.type(box, "", QStringLiteral("b"));
      QVERIFY(w.list->isVisible());
      w.type(box, c.before, QLatin1String(c.typed));
      QVERIFY2(!w.list->isVisible(), c.typed);
    }
    w.type(box, "", QStringLiteral("b"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QVERIFY(!w.list->isVisible());
  }

  void downAndTheArrowsCopyNamesIntoTheBox() {
    Window w;
    TextBox* box = w.box("startStationBox");
    w.type(box, "", QStringLiteral("beijing"));
    w.pressAndRelease(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list));
    QCOMPARE(w.list->currentRow(), 0);
    QCOMPARE(textOf(box), QStringLiteral("北京"));
    QVERIFY(w.list->isVisible());

    w.pressAndRelease(Qt::Key_Down);
    w.pressAndRelease(Qt::Key_Down);
    QCOMPARE(textOf(box), QStringLiteral("北京南"));
    w.pressAndRelease(Qt::Key_Up);
    QCOMPARE(textOf(box), QStringLiteral("北京西"));
    w.pressAndRelease(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list));

    // Any other key hands the focus back to the box, which takes the letter.
    QTest::keyPress(w.list, Qt::Key_X);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QVERIFY(w.list->isVisible());

    // Down over an empty list: the list takes the focus, the box its text.
    w.type(box, "", QStringLiteral("u"));
    w.pressAndRelease(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list));
    QCOMPARE(w.list->currentRow(), -1);
    QCOMPARE(textOf(box), QStringLiteral("u"));
  }

  // Enter in the list hides it and gives the box back the focus; the
  // release of that Enter in the arrival box then starts the query with the
  // chosen name.
  void enterInTheListThenItsReleaseStartsTheQuery() {
    Window w;
    w.box("startStationBox")->setText(utf8ToGbk("上海"));
    TextBox* arrival = w.box("arrivalStationBox");
    w.type(arrival, "", QStringLiteral("beijing"));
    w.pressAndRelease(Qt::Key_Down);
    w.pressAndRelease(Qt::Key_Down);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!w.list->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(arrival));
    QCOMPARE(textOf(arrival), QStringLiteral("北京西"));
    QVERIFY(w.form.findChild<QPushButton*>(QStringLiteral("queryButton"))->isEnabled());

    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(w.site.asked(ypPath(w.site.host(), utf8ToGbk("上海"), utf8ToGbk("北京西"))));
    QVERIFY(!w.list->isVisible());
  }

  void enterInTheArrivalBoxQueriesTheFirstSuggestion() {
    Window w;
    w.box("startStationBox")->setText(utf8ToGbk("北京"));
    TextBox* arrival = w.box("arrivalStationBox");
    w.type(arrival, "", QStringLiteral("sh"));
    const std::string first = utf8ToGbk(w.shown().first().toStdString());
    QCOMPARE(first, stationSuggestions("sh")->front());
    QTest::keyClick(arrival, Qt::Key_Return);
    QCOMPARE(arrival->text(), first);
    QVERIFY(w.site.asked(ypPath(w.site.host(), utf8ToGbk("北京"), first)));
  }

  void clickOnANameTakesItAndHidesTheList() {
    Window w;
    TextBox* box = w.box("arrivalStationBox");
    w.type(box, "", QStringLiteral("beijing"));
    const QRect third = w.list->visualItemRect(w.list->QListWidget::item(2));
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(textOf(box), QStringLiteral("北京南"));
    QVERIFY(!w.list->isVisible());
  }

  // A press on the list or on the resale departure box leaves it open; a
  // left or right press anywhere else hides it and still does its own work.
  void pressElsewhereHidesTheList() {
    Window w;
    w.showResaleView();
    TextBox* spStart = w.box("resaleFromBox");
    w.type(spStart, "", QStringLiteral("bj"));
    QTest::mousePress(spStart, Qt::LeftButton);
    QTest::mouseRelease(spStart, Qt::LeftButton);
    QVERIFY(w.list->isVisible());
    QTest::mousePress(w.list->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(w.list->isVisible());

    QTest::mouseClick(w.form.findChild<QWidget*>(QStringLiteral("titleLabel")), Qt::RightButton);
    QVERIFY(!w.list->isVisible());

    w.type(spStart, "", QStringLiteral("bj"));
    auto* autoSp = w.form.findChild<CheckBox*>(QStringLiteral("autoCollectBox"));
    const bool wasChecked = autoSp->isChecked();
    QTest::mouseClick(autoSp, Qt::LeftButton, {}, QPoint(8, autoSp->height() / 2));
    QVERIFY(!w.list->isVisible());
    QCOMPARE(autoSp->isChecked(), !wasChecked);

    // In the other view the resale box is hidden: a press where it would be
    // hides the list like any other.
    QTest::mouseClick(w.form.findChild<QWidget*>(QStringLiteral("remainingViewButton")), Qt::LeftButton);
    w.type(w.box("arrivalStationBox"), "", QStringLiteral("bj"));
    const QPoint overSpStart = spStart->mapTo(&w.form, spStart->rect().center());
    QTest::mouseClick(&w.form, Qt::LeftButton, {}, overSpStart);
    QVERIFY(!w.list->isVisible());
  }
};

CORVALY_TEST_MAIN(StationAutoCompleteTest)
#include "station_autocomplete_test.moc"
