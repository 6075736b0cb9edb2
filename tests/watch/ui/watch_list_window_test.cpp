// SPDX-License-Identifier: GPL-3.0-or-later
// The watch-list window on the real main window: adding, editing with the
// hints at the field at fault, pausing, deleting; the list surviving a
// restart of the window; a list file that cannot be read; the station
// boxes' suggestions; a site cooling down; the chart of a watch's day and
// train; how a watch's alerts went on each channel; a budget too small for
// the watches; a list run by another program; edits waiting for the lock
// another program holds.

#include "watch/ui/watch_list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <functional>

#include "app/main_window.h"
#include "core/alert_command.h"
#include "core/gbk.h"
#include "history/ui/seat_chart_window.h"
#include "support/child_holder.h"
#include "support/curl_setup.h"
#include "support/fake_push_services.h"
#include "support/find_child.h"
#include "support/remaining_test_site.h"
#include "support/test_main.h"
#include "watch/watch_run_lock.h"
#include "watch/watch_store.h"
#include "widgets/callout.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using test::child;

namespace {

const QDate kDay(2011, 1, 20);

demo::RemainingRow rowOf(const std::string& trainNo,
                         std::array<std::string, 5> seats = {"12", "0", "5", "", "有"}) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", seats};
}

// A watch of every class from 北京 to 上海 on the days given.
SavedWatch watchOf(const char* utf8Name, std::vector<QDate> days, std::vector<std::string> trains = {}) {
  SavedWatch watch;
  watch.name = utf8ToGbk(utf8Name);
  watch.from = utf8ToGbk("北京");
  watch.to = utf8ToGbk("上海");
  watch.dates = std::move(days);
  watch.trains = std::move(trains);
  watch.seatClasses = {0, 1, 2, 3, 4};
  return watch;
}

// The entries of a menu by their text; submenus by their title.
QAction* entry(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// The row's cells, left to right.
QStringList rowText(QTableWidget& table, int row) {
  QStringList cells;
  for (int column = 0; column < table.columnCount(); ++column) cells << table.item(row, column)->text();
  return cells;
}

}  // namespace

class WatchListWindowTest : public QObject {
  Q_OBJECT

  test::RemainingTestSite site_{
      {{"beijing-shanghai", {{{rowOf("K101"), rowOf("T109"), rowOf("K7", {"3", "--", "--", "--", "--"})}}}}}};
  std::unique_ptr<QTemporaryDir> dir_;  // a list file of each test's own

  std::unique_ptr<MainWindow> startWindow(const std::function<void(Settings&)>& change = {},
                                          const QDateTime& now = QDateTime(kDay, QTime(8, 30))) {
    Settings settings = Settings::demoDefaults();
    settings.remainingTicketHost = site_.host();
    settings.file = dir_->filePath("corvaly.ini");
    if (change) change(settings);
    auto form = std::make_unique<MainWindow>(settings, Clock(now));
    form->show();
    return form;
  }

  // Clicks `button`, whose handler opens a modal window; `drive` handles
  // the window named `name` once it is up.
  static void clickInto(QPushButton* button, const char* name, std::function<void(QWidget&)> drive) {
    QTimer::singleShot(0, [=] {
      QWidget* window = nullptr;
      QTRY_VERIFY((window = QApplication::activeModalWidget()) && window->objectName() == name);
      drive(*window);
    });
    QTest::mouseClick(button, Qt::LeftButton);
  }

  static void fill(QWidget& editor, const char* box, const char* utf8) {
    auto* line = child<QLineEdit>(editor, box);
    line->setText(QString::fromUtf8(utf8));
  }

 private slots:
  void initTestCase() { test::setUpCurl(); }
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  // Added in the window, the watch is saved; paused there, a new start of
  // the program keeps it paused; resumed, the next start runs it again.
  void theListSurvivesARestartOfTheWindow() {
    QString hintShown;
    bool hintUnderDates = false;
    {
      auto form = startWindow();
      child<QAction>(*form, "watchListAction")->trigger();
      auto* window = child<WatchListWindow>(*form, "watchListWindow");
      QVERIFY(window->isVisible());
      clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
        fill(editor, "fromBox", "北京");
        fill(editor, "toBox", "上海");
        fill(editor, "datesBox", "2011-01-19..2011-01-22");
        child<QPushButton>(editor, "saveWatchButton")->click();
        // Refused at the day box, as the main window's hints show it.
        auto* hint = child<Callout>(editor, "fieldHint");
        if (hint->isVisible()) hintShown = child<TextLabel>(*hint, "fieldHintText")->text();
        auto* dates = child<QLineEdit>(editor, "datesBox");
        const QRect box(dates->mapTo(&editor, QPoint(0, 0)), dates->size());
        hintUnderDates = hint->geometry().top() > box.bottom() && hint->x() > box.left() &&
                         hint->x() < box.right() && editor.rect().contains(hint->geometry());
        fill(editor, "datesBox", "2011-01-20,2011-01-22");
        fill(editor, "minSeatsBox", "2");
        child<QPushButton>(editor, "saveWatchButton")->click();
      });
      QCOMPARE(hintShown, QStringLiteral("发车日期已过，莫非您想回到过去？"));
      QVERIFY(hintUnderDates);
      auto* table = child<QTableWidget>(*window, "watchTable");
      QCOMPARE(table->rowCount(), 1);
      QCOMPARE(rowText(*table, 0).mid(0, 8),
               (QStringList{"北京-上海", "北京→上海", "2011-01-20,2011-01-22", "全部",
                            "硬座,软座,硬卧,软卧,站票", "全天", "2 张", "运行中"}));
      QCOMPARE(form->savedWatches().runner().seatWatches().count(), 2);
      QTRY_COMPARE(rowText(*table, 0).at(8), QStringLiteral("08:30:00"));
      // The latest hit, of either day: the first class with seats.
      QVERIFY(rowText(*table, 0).at(10).contains(QRegularExpression("^08:30:00 01-2[02] K101 硬座 12$")));

      // The footer line opens the window too.
      window->hide();
      auto* footer = child<TextLabel>(*form, "watchStateLabel");
      QVERIFY(footer->text().startsWith(QStringLiteral("有票提醒 1 个")));
      QTest::mouseClick(footer, Qt::LeftButton);
      QVERIFY(window->isVisible());

      table->selectRow(0);
      auto* pause = child<QPushButton>(*window, "pauseWatchButton");
      QCOMPARE(pause->text(), QStringLiteral("暂停"));
      QTest::mouseClick(pause, Qt::LeftButton);
      QCOMPARE(rowText(*table, 0).at(7), QStringLiteral("已暂停"));
      QCOMPARE(pause->text(), QStringLiteral("继续"));
      QCOMPARE(form->savedWatches().runner().seatWatches().count(), 0);
    }
    {
      auto form = startWindow();
      auto* table = child<QTableWidget>(*form, "watchTable");
      QCOMPARE(table->rowCount(), 1);
      QCOMPARE(rowText(*table, 0).at(7), QStringLiteral("已暂停"));
      QCOMPARE(form->savedWatches().runner().seatWatches().count(), 0);
      table->selectRow(0);
      QTest::mouseClick(child<QPushButton>(*form, "pauseWatchButton"), Qt::LeftButton);
      QCOMPARE(form->savedWatches().runner().seatWatches().count(), 2);
    }
    auto form = startWindow();
    auto* table = child<QTableWidget>(*form, "watchTable");
    QCOMPARE(rowText(*table, 0).at(7), QStringLiteral("运行中"));
    QCOMPARE(form->savedWatches().runner().seatWatches().count(), 2);
  }

  // Another program holds the list's lock for 5 s: a click that edits the
  // list leaves the window answering, another row's click at once, with
  // 正在保存 shown; the edits asked meanwhile are saved once the lock is
  // free, in their order.
  void editsWaitForTheLockWithoutHoldingTheWindow() {
    const QString path = dir_->filePath("watches.json");
    auto form = startWindow();
    for (const char* name : {"甲", "乙"}) QVERIFY(form->savedWatches().add(watchOf(name, {kDay})));
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* table = child<QTableWidget>(*window, "watchTable");
    auto* pause = child<QPushButton>(*window, "pauseWatchButton");
    auto* saving = child<QLabel>(*window, "watchSavingNote");
    QVERIFY(saving->isHidden());
    const auto pausedInFile = [&] {
      QStringList paused;
      for (const SavedWatch& w : WatchStore(path, Clock()).read().watches)
        paused << QString::number(w.paused);
      return paused;
    };

    test::ChildHolder other(
        [lock = path + QStringLiteral(".lock")] {
          // Held until the child ends, as a program that is busy with the list holds it.
          return (new QLockFile(lock))->tryLock(0);
        },
        5000);
    QVERIFY(other.holding());
    table->selectRow(0);
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(saving->isVisible());
    QCOMPARE(saving->text(), QStringLiteral("正在保存"));
    QCOMPARE(pausedInFile(), (QStringList{"0", "0"}));
    const QRect second = table->visualItemRect(table->item(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), 1);
    QTest::mouseClick(pause, Qt::LeftButton);
    // Asked last, so it undoes the first click's pause.
    QVERIFY(form->savedWatches().setPaused(utf8ToGbk("甲"), false));
    QCOMPARE(pausedInFile(), (QStringList{"0", "0"}));
    QVERIFY(saving->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(saving->isHidden(), 15000);
    QCOMPARE(pausedInFile(), (QStringList{"0", "1"}));
    QVERIFY(rowText(*table, 0).at(7) != QStringLiteral("已暂停"));
    QCOMPARE(rowText(*table, 1).at(7), QStringLiteral("已暂停"));
    QVERIFY(child<QLabel>(*window, "watchListFault")->isHidden());
  }

  // A lock held past the wait: the edit is said not saved, as a write that
  // failed is, and 正在保存 goes.
  void anEditTheLockOutlastsIsSaidNotSaved() {
    const QString path = dir_->filePath("watches.json");
    auto form = startWindow();
    QVERIFY(form->savedWatches().add(watchOf("甲", {kDay})));
    form->openWatchList();
    auto* saving = child<QLabel>(*form, "watchSavingNote");
    test::ChildHolder other(
        [lock = path + QStringLiteral(".lock")] { return (new QLockFile(lock))->tryLock(0); }, 60000);
    QVERIFY(other.holding());
    QVERIFY(form->savedWatches().setPaused(utf8ToGbk("甲"), true));
    QVERIFY(saving->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(saving->isHidden(), 20000);
    auto* fault = child<QLabel>(*form, "watchListFault");
    QVERIFY(fault->isVisible());
    QCOMPARE(fault->text(), QStringLiteral("提醒列表 %1 没能保存，改动没有生效，文件保持原样").arg(path));
    QVERIFY(fault->toolTip().contains(QStringLiteral("another Corvaly is changing the watch list")));
    QVERIFY(!form->savedWatches().watches().front().paused);
    QVERIFY(!WatchStore(path, Clock()).read().watches.front().paused);
  }

  // Editing fills every field, checks them as adding does, and keeps the
  // watch's place; 删除 asks first.
  void editAndDelete() {
    auto form = startWindow();
    SavedWatch watch;
    watch.name = watch.from = utf8ToGbk("北京");
    watch.to = utf8ToGbk("上海");
    watch.dates = {kDay};
    watch.trains = {"K101"};
    watch.seatClasses = {2, 3};
    watch.window = {readClockTime("20:00"), std::nullopt};
    QVERIFY(form->savedWatches().add(watch));
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    auto* table = child<QTableWidget>(*window, "watchTable");
    table->selectRow(0);
    QStringList filled;
    QString hint;
    clickInto(child<QPushButton>(*window, "editWatchButton"), "watchEditor", [&](QWidget& editor) {
      for (const char* box : {"nameBox", "datesBox", "trainsBox", "departAfterBox", "minSeatsBox"})
        filled << child<QLineEdit>(editor, box)->text();
      for (QCheckBox* box : editor.findChildren<QCheckBox*>())
        if (box->isChecked()) filled << box->text();
      fill(editor, "departBeforeBox", "25:00");
      child<QPushButton>(editor, "saveWatchButton")->click();
      hint = child<TextLabel>(editor, "fieldHintText")->text();
      fill(editor, "departBeforeBox", "23:30");
      fill(editor, "nameBox", "晚车");
      child<QPushButton>(editor, "saveWatchButton")->click();
    });
    QCOMPARE(filled, (QStringList{"北京", "2011-01-20", "K101", "20:00", "1", "硬卧", "软卧"}));
    QCOMPARE(hint, QStringLiteral("时间请按 HH:MM 填写，如 08:30！"));
    QCOMPARE(rowText(*table, 0).mid(0, 6),
             (QStringList{"晚车", "北京→上海", "2011-01-20", "K101", "硬卧,软卧", "20:00-23:30"}));

    table->selectRow(0);
    clickInto(child<QPushButton>(*window, "deleteWatchButton"), "deleteWatchQuestion", [](QWidget& question) {
      for (QAbstractButton* b : static_cast<QMessageBox&>(question).buttons())
        if (b->text() == QStringLiteral("删除")) b->click();
    });
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(form->savedWatches().watches().empty());
  }

  // Several rows pause, resume and delete together; a paused watch keeps
  // its last pass and hit; 全部暂停 and 全部继续 take every watch; Enter
  // edits the row, Delete deletes the selected ones, Escape closes.
  void severalRowsAndTheKeys() {
    auto form = startWindow();
    for (const char* name : {"甲", "乙", "丙"}) QVERIFY(form->savedWatches().add(watchOf(name, {kDay})));
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* table = child<QTableWidget>(*window, "watchTable");
    for (int row = 0; row < 3; ++row) QTRY_VERIFY(rowText(*table, row).at(10) != QStringLiteral("—"));
    const auto select = [&](std::initializer_list<int> rows) {
      table->clearSelection();
      for (const int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const auto states = [&] {
      QStringList out;
      for (int row = 0; row < table->rowCount(); ++row) out << rowText(*table, row).at(7);
      return out;
    };
    select({0, 2});
    QTest::mouseClick(child<QPushButton>(*window, "pauseWatchButton"), Qt::LeftButton);
    QCOMPARE(states(), (QStringList{"已暂停", "运行中", "已暂停"}));
    const QStringList paused = rowText(*table, 0);
    QCOMPARE(paused.at(8), QStringLiteral("08:30:00"));
    QCOMPARE(paused.at(9), QStringLiteral("—"));
    QVERIFY2(paused.at(10).endsWith(QStringLiteral("K101 硬座 12")), qPrintable(paused.at(10)));
    QCOMPARE(child<QPushButton>(*window, "pauseWatchButton")->text(), QStringLiteral("继续"));

    QTest::mouseClick(child<QPushButton>(*window, "pauseAllButton"), Qt::LeftButton);
    QCOMPARE(states(), (QStringList{"已暂停", "已暂停", "已暂停"}));
    QVERIFY(!child<QPushButton>(*window, "pauseAllButton")->isEnabled());
    QTest::mouseClick(child<QPushButton>(*window, "resumeAllButton"), Qt::LeftButton);
    QCOMPARE(states(), (QStringList{"运行中", "运行中", "运行中"}));
    QCOMPARE(form->savedWatches().runner().seatWatches().count(), 3);

    select({1});
    table->setFocus();
    bool edited = false;
    QTimer::singleShot(0, [&] {
      QWidget* editor = nullptr;
      QTRY_VERIFY((editor = QApplication::activeModalWidget()) && editor->objectName() == "watchEditor");
      edited = child<QLineEdit>(*editor, "nameBox")->text() == QStringLiteral("乙");
      static_cast<QDialog*>(editor)->reject();
    });
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(edited);

    select({0, 1});
    QString asked;
    QTimer::singleShot(0, [&] {
      QWidget* question = nullptr;
      QTRY_VERIFY((question = QApplication::activeModalWidget()) &&
                  question->objectName() == "deleteWatchQuestion");
      asked = static_cast<QMessageBox*>(question)->text();
      for (QAbstractButton* b : static_cast<QMessageBox*>(question)->buttons())
        if (b->text() == QStringLiteral("删除")) b->click();
    });
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(asked, QStringLiteral("删除选中的 2 个有票提醒吗？"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(rowText(*table, 0).at(0), QStringLiteral("丙"));

    QTest::keyClick(table, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }

  // The empty list says what to do first; the editor's example days are
  // to come, and its hint is tall enough for a long reason.
  void anEmptyListAndTheEditorGuideTheUser() {
    auto form = startWindow();
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    auto* note = child<QLabel>(*window, "watchListEmptyNote");
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("“添加”")));
    QStringList examples;
    int hintRoom = 0, hintNeeds = 0;
    clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
      examples = child<QLineEdit>(editor, "datesBox")
                     ->placeholderText()
                     .split(QRegularExpression("[^0-9-]+"), Qt::SkipEmptyParts);
      fill(editor, "fromBox", "北京");
      fill(editor, "toBox", "上海");
      fill(editor, "datesBox", "2011-01-27..2011-01-24");
      child<QPushButton>(editor, "saveWatchButton")->click();
      auto* text = child<TextLabel>(editor, "fieldHintText");
      hintRoom = text->height();
      hintNeeds = text->fontMetrics()
                      .boundingRect(QRect(0, 0, text->width(), 1000), Qt::TextWordWrap, text->text())
                      .height();
      fill(editor, "datesBox", "2011-01-21");
      child<QPushButton>(editor, "saveWatchButton")->click();
    });
    QVERIFY(!examples.isEmpty());
    for (const QString& example : examples)
      QVERIFY2(QDate::fromString(example, Qt::ISODate) > kDay, qPrintable(example));
    QVERIFY2(hintRoom >= hintNeeds, qPrintable(QStringLiteral("%1 < %2").arg(hintRoom).arg(hintNeeds)));
    QCOMPARE(child<QTableWidget>(*window, "watchTable")->rowCount(), 1);
    QVERIFY(!note->isVisible());
  }

  // 响铃提醒 with its minutes and its quiet-hours box: off at first, its
  // parts usable only while it is ticked, a fault shown at the minutes, and
  // the watch kept with them in the list file and filled in again on 修改.
  void theEditorSetsAWatchsRing() {
    auto form = startWindow();
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    bool offAtFirst = false;
    QString hint;
    clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
      auto* ring = child<QCheckBox>(editor, "ringBox");
      offAtFirst = !ring->isChecked() && !child<QLineEdit>(editor, "ringMinutesBox")->isEnabled() &&
                   !child<QCheckBox>(editor, "ringInQuietHoursBox")->isEnabled();
      fill(editor, "fromBox", "北京");
      fill(editor, "toBox", "上海");
      fill(editor, "datesBox", "2011-01-20");
      ring->setChecked(true);
      fill(editor, "ringMinutesBox", "90");
      child<QPushButton>(editor, "saveWatchButton")->click();
      hint = child<TextLabel>(editor, "fieldHintText")->text();
      fill(editor, "ringMinutesBox", "10");
      child<QCheckBox>(editor, "ringInQuietHoursBox")->setChecked(true);
      child<QPushButton>(editor, "saveWatchButton")->click();
    });
    QVERIFY(offAtFirst);
    QCOMPARE(hint, QStringLiteral("响铃请填 1 到 60 分钟！"));
    QCOMPARE(form->savedWatches().watches().size(), 1u);
    const SavedWatch& saved = form->savedWatches().watches().front();
    QCOMPARE(saved.ringMinutes, std::optional(10));
    QVERIFY(saved.ringInQuietHours);
    QFile file(dir_->filePath("watches.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"ringMinutes\": 10"));

    child<QTableWidget>(*window, "watchTable")->selectRow(0);
    QStringList filled;
    clickInto(child<QPushButton>(*window, "editWatchButton"), "watchEditor", [&](QWidget& editor) {
      filled << child<QLineEdit>(editor, "ringMinutesBox")->text();
      for (const char* box : {"ringBox", "ringInQuietHoursBox"})
        if (child<QCheckBox>(editor, box)->isChecked()) filled << box;
      child<QCheckBox>(editor, "ringBox")->setChecked(false);
      child<QPushButton>(editor, "saveWatchButton")->click();
    });
    QCOMPARE(filled, (QStringList{"10", "ringBox", "ringInQuietHoursBox"}));
    QVERIFY(!form->savedWatches().watches().front().ringMinutes);
    QVERIFY(!form->savedWatches().watches().front().ringInQuietHours);
  }

  // Trains leave on the railway's clock: the list and the editor mark the
  // departure window 北京时间 where the machine keeps another zone.
  void theDepartureWindowIsMarkedWhereTheZonesDiffer() {
    // The machine's zone for one case, as POSIX rules; the test's own after it.
    struct MachineZone {
      explicit MachineZone(const char* rule) : was(qgetenv("TZ")) { set(rule); }
      ~MachineZone() { set(was); }
      static void set(const QByteArray& rule) {
        qputenv("TZ", rule);
        tzset();
      }
      QByteArray was;
    };
    for (const auto& [rule, marked] : {std::pair{"UTC0", true}, std::pair{"CST-8", false}}) {
      const MachineZone machineZone(rule);
      auto form = startWindow();
      form->openWatchList();
      auto* window = child<WatchListWindow>(*form, "watchListWindow");
      QCOMPARE(child<QTableWidget>(*window, "watchTable")->horizontalHeaderItem(5)->text(),
               marked ? QStringLiteral("发车时段（北京时间）") : QStringLiteral("发车时段"));
      QString note = QStringLiteral("none");
      clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
        if (auto* label = editor.findChild<QLabel*>(QStringLiteral("departZoneNote"))) note = label->text();
        static_cast<QDialog&>(editor).reject();
      });
      QCOMPARE(note, marked ? QStringLiteral("北京时间") : QStringLiteral("none"));
    }
  }

  // A list file that cannot be read: the program starts, says which file
  // and where, and leaves it as it is until a new list is saved, which
  // keeps a copy first.
  void aCorruptListIsReportedAndKept() {
    const QString path = dir_->filePath("watches.json");
    const QByteArray damaged = "{\"version\": 1,\n \"watches\": [{\"name\": \"a\",]}";
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(damaged);
    }
    auto form = startWindow();
    auto* footer = child<TextLabel>(*form, "watchStateLabel");
    QVERIFY(footer->isVisible());
    QVERIFY(footer->text().contains(QStringLiteral("提醒列表无法读取")));
    auto* fault = child<QLabel>(*form, "watchListFault");
    // Said in the window's words, with the file; the place of the fault in
    // the checks' words in the tooltip.
    QCOMPARE(fault->text(),
             QStringLiteral("提醒列表无法读取：%1。文件保持原样；下次修改前会另存一份副本").arg(path));
    QVERIFY(fault->toolTip().startsWith(path + QStringLiteral(": line 2, column")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
    file.close();

    SavedWatch watch;
    watch.name = watch.from = utf8ToGbk("北京");
    watch.to = utf8ToGbk("上海");
    watch.dates = {kDay};
    watch.seatClasses = {2};
    QVERIFY(form->savedWatches().add(watch));
    QVERIFY(fault->text().contains(QStringLiteral("另存为")));
    const QStringList copies = QDir(dir_->path()).entryList({"watches.json.damaged-*"});
    QCOMPARE(copies.size(), 1);
    QFile copy(dir_->filePath(copies.front()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), damaged);
    QCOMPARE(form->savedWatches().watches().size(), 1u);
    QVERIFY(form->savedWatches().fault().isEmpty());
  }

  // A list of a newer Corvaly: shown as read-only, not as damaged; nothing
  // in the window changes it, and neither does an add from elsewhere.
  void aListOfANewerVersionIsReadOnly() {
    const QString path = dir_->filePath("watches.json");
    const QByteArray newer = R"({"version": 2, "watches": [{"name": "a", "legs": []}]})";
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(newer);
    }
    auto form = startWindow();
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    auto* fault = child<QLabel>(*window, "watchListFault");
    QVERIFY(fault->text().contains(QStringLiteral("较新的 Corvaly")));
    QVERIFY(fault->text().contains(QStringLiteral("只读")));
    QVERIFY(!fault->text().contains(QStringLiteral("无法读取")));
    QVERIFY(!child<QPushButton>(*window, "addWatchButton")->isEnabled());

    SavedWatch watch;
    watch.name = watch.from = utf8ToGbk("北京");
    watch.to = utf8ToGbk("上海");
    watch.dates = {kDay};
    watch.seatClasses = {2};
    QVERIFY(!form->savedWatches().add(watch));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), newer);
    QVERIFY(QDir(dir_->path()).entryList({"watches.json.damaged-*"}).isEmpty());
  }

  // Pinyin in the station boxes offers names as in the main window: Enter
  // takes the first and moves on, and saves nothing half-typed.
  void stationBoxesOfferNamesAndEnterMovesOn() {
    auto form = startWindow();
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    QStringList taken;
    bool listShown = false, stillOpen = false, onDates = false;
    clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
      auto* from = child<TextBox>(editor, "fromBox");
      auto* to = child<TextBox>(editor, "toBox");
      from->setFocus();
      QTest::keyClicks(from, QStringLiteral("beijing"));
      auto* list = child<StringListBox>(editor, "autoBox");
      listShown = list->isVisible() && editor.rect().contains(list->geometry());
      QTest::keyClick(from, Qt::Key_Return);
      QTRY_VERIFY(to->hasFocus());
      QTest::keyClicks(to, QStringLiteral("shanghai"));
      QTest::keyClick(to, Qt::Key_Return);
      taken << from->QLineEdit::text() << to->QLineEdit::text();
      stillOpen = editor.isVisible() && !child<Callout>(editor, "fieldHint")->isVisible();
      onDates = child<QLineEdit>(editor, "datesBox")->hasFocus();
      static_cast<QDialog&>(editor).reject();
    });
    QVERIFY(listShown);
    QCOMPARE(taken, (QStringList{"北京", "上海"}));
    QVERIFY(stillOpen);
    QVERIFY(onDates);
    QVERIFY(form->savedWatches().watches().empty());
  }

  // Tab moves through the editor as its form reads, and leaves the
  // station list and a hint behind.
  void theEditorTabsInTheFormsOrder() {
    auto form = startWindow();
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    QStringList visited;
    bool listShown = false, listLeft = false, hintShown = false, hintLeft = false;
    clickInto(child<QPushButton>(*window, "addWatchButton"), "watchEditor", [&](QWidget& editor) {
      QVERIFY(QTest::qWaitForWindowActive(&editor));
      auto* to = child<TextBox>(editor, "toBox");
      to->setFocus();
      QTest::keyClicks(to, QStringLiteral("shang"));
      auto* list = child<StringListBox>(editor, "autoBox");
      listShown = list->isVisible();
      // The release goes where the press moved the focus, as a real key's does.
      QTest::keyPress(to, Qt::Key_Tab);
      QTest::keyRelease(editor.focusWidget(), Qt::Key_Tab);
      listLeft = !list->isVisible() && child<QLineEdit>(editor, "datesBox")->hasFocus();
      child<QLineEdit>(editor, "nameBox")->setFocus();
      for (int i = 0; i < 15 && editor.focusWidget(); ++i) {
        visited << editor.focusWidget()->objectName();
        QTest::keyClick(editor.focusWidget(), Qt::Key_Tab);
      }
      // The hint at the second time box goes once the focus moves on, to
      // uncover the fields under it.
      fill(editor, "fromBox", "北京");
      fill(editor, "toBox", "上海");
      fill(editor, "datesBox", "2011-01-21");
      fill(editor, "departBeforeBox", "25:00");
      child<QPushButton>(editor, "saveWatchButton")->click();
      auto* hint = child<Callout>(editor, "fieldHint");
      hintShown = hint->isVisible() && editor.rect().contains(hint->geometry());
      QTest::keyClick(editor.focusWidget(), Qt::Key_Tab);
      hintLeft = !hint->isVisible() && child<QLineEdit>(editor, "minSeatsBox")->hasFocus();
      static_cast<QDialog&>(editor).reject();
    });
    QVERIFY(listShown);
    QVERIFY(listLeft);
    QVERIFY(hintShown);
    QVERIFY(hintLeft);
    QCOMPARE(visited,
             (QStringList{"nameBox", "fromBox", "toBox", "datesBox", "trainsBox", "hardSeatBox",
                          "softSeatBox", "hardSleeperBox", "softSleeperBox", "standingBox", "departAfterBox",
                          "departBeforeBox", "minSeatsBox", "intervalBox", "saveWatchButton"}));
  }

  // A site answering 429 holds the watch: the list and the footer say so,
  // with the status and the time the site is asked again.
  void aSiteCoolingDownShowsInTheListAndTheFooter() {
    test::RemainingTestSite refusing{{{"beijing-shanghai", {{{rowOf("K101")}}, 1, false, 0, 429}}}};
    auto form = startWindow([&](Settings& s) { s.remainingTicketHost = refusing.host(); });
    QVERIFY(form->savedWatches().add(watchOf("早车", {kDay})));
    form->openWatchList();
    auto* table = child<QTableWidget>(*form, "watchTable");
    // Tried again once the minute's cool-down is over and the pass is due.
    const SeatWatch& pass = *form->savedWatches().runner().seatWatches().watches().front();
    QTRY_VERIFY(rowText(*table, 0).at(7).startsWith(QStringLiteral("等待网站")));
    const QDateTime again = std::max(QDateTime(kDay, QTime(8, 31)), pass.nextPassAt());
    QCOMPARE(rowText(*table, 0).at(7),
             QStringLiteral("等待网站：状态 429（%1 再试）").arg(again.toString(QStringLiteral("HH:mm:ss"))));
    auto* footer = child<TextLabel>(*form, "watchStateLabel");
    const QString said = footer->text();
    QVERIFY2(said.contains(QStringLiteral("429")) && said.contains(QStringLiteral("08:31")),
             qPrintable(said));
    QCOMPARE(refusing.served("beijing-shanghai"), 1);
  }

  // More days watched than the site's budget serves at their interval: the
  // list says at what interval they can be asked, until they fit again.
  void aBudgetTooSmallForTheWatchesIsSaid() {
    auto form = startWindow([](Settings& s) {
      s.maxRequestsPerMinute = 2;
      s.watchIntervalSeconds = 60;
    });
    form->openWatchList();
    auto* note = child<QLabel>(*form, "watchPaceNote");
    QVERIFY(form->savedWatches().add(watchOf("早车", {kDay, kDay.addDays(1)})));
    QVERIFY(note->isHidden());
    QVERIFY(form->savedWatches().add(watchOf("晚车", {kDay})));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("2 个查询/分钟只够每 90 秒查一次"));
    QVERIFY(form->savedWatches().setPaused(utf8ToGbk("晚车"), true));
    QVERIFY(note->isHidden());
  }

  // A failing watch says so in the window's words, with when it tries
  // again, a time of the machine's day by its clock alone, also in the
  // evening, when Beijing has begun the next day; why, as the fetch said
  // it, is in the tooltip.
  void aFailingWatchShowsItsStateInShort() {
    for (const QTime& at : {QTime(8, 30), QTime(20, 0)}) {
      const QDateTime now(kDay, at);
      auto form = startWindow([&](Settings& s) { s.remainingTicketHost = test::closedHost(); }, now);
      QVERIFY(form->savedWatches().add(watchOf("早车", {Clock(now).today()})));
      form->openWatchList();
      auto* table = child<QTableWidget>(*form, "watchTable");
      QTRY_VERIFY(rowText(*table, 0).at(7).startsWith(QStringLiteral("失败")));
      const QDateTime again = form->savedWatches().runner().seatWatches().watches().front()->nextPassAt();
      QCOMPARE(rowText(*table, 0).at(7),
               QStringLiteral("失败（%1 再试）").arg(again.toString(QStringLiteral("HH:mm:ss"))));
      const QString tip = table->item(0, 7)->toolTip();
      QVERIFY2(tip.contains(QStringLiteral("\n远程数据源连接失败")), qPrintable(tip));
      QVERIFY(form->savedWatches().remove(utf8ToGbk("早车")));
    }
  }

  // 余票走势 of a watch: one day and train opens at once and follows the
  // passes written; a watch of every train on several days offers each
  // day's trains as its last pass listed them (those selling a class it
  // watches), also on a right-click.
  void aWatchChartsItsDaysAndTrains() {
    auto form = startWindow([&](Settings& s) {
      s.historyFile = dir_->filePath("history.sqlite");
      s.maxRequestsPerMinute = 600;  // the three days' first passes at once
    });
    QVERIFY(form->savedWatches().add(watchOf("一趟", {kDay}, {"T109"})));
    SavedWatch sleepers = watchOf("全部", {kDay, kDay.addDays(1)});
    sleepers.seatClasses = {2};  // K7 sells none
    QVERIFY(form->savedWatches().add(sleepers));
    form->openWatchList();
    auto* window = child<WatchListWindow>(*form, "watchListWindow");
    auto* table = child<QTableWidget>(*window, "watchTable");
    const SeatWatchList& passes = form->savedWatches().runner().seatWatches();
    QTRY_VERIFY(std::all_of(passes.watches().begin(), passes.watches().end(),
                            [](const SeatWatch* w) { return w->lastPassEnded().isValid(); }));

    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>(*window, "seatChartButton"), Qt::LeftButton);
    auto* chart = child<SeatChartWindow>(*form, "seatChartWindow");
    QVERIFY(chart->windowTitle().contains(QStringLiteral("T109")));
    QVERIFY(chart->windowTitle().contains(QStringLiteral("2011-01-20")));
    QTRY_VERIFY(!chart->chart().empty());
    chart->close();
    QTRY_VERIFY(!form->findChild<SeatChartWindow*>());

    const QRect second = table->visualItemRect(table->item(1, 0));
    QContextMenuEvent click(QContextMenuEvent::Mouse, second.center(),
                            table->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(table->viewport(), &click);
    auto* rowMenu = child<QMenu>(*window, "watchRowMenu");
    QTRY_VERIFY(rowMenu->isVisible());
    auto* charts = child<QMenu>(*rowMenu, "seatChartMenu");
    QStringList offered;
    for (QAction* day : charts->actions())
      for (QAction* train : day->menu() ? day->menu()->actions() : QList<QAction*>{})
        offered << day->text() + QLatin1Char(' ') + train->text();
    QCOMPARE(offered, (QStringList{"01-20 K101", "01-20 T109", "01-21 K101", "01-21 T109"}));
    entry(*entry(*charts, QStringLiteral("01-21"))->menu(), QStringLiteral("K101"))->trigger();
    rowMenu->close();
    chart = child<SeatChartWindow>(*form, "seatChartWindow");
    QVERIFY(chart->windowTitle().contains(QStringLiteral("K101")));
    QVERIFY(chart->windowTitle().contains(QStringLiteral("2011-01-21")));
  }

  // Each watch's row tells how its last alert went on each channel, and only
  // its own: delivered, then refused with the service's answer, never a key.
  void aWatchShowsHowItsAlertsWent() {
    test::FakePushService bark(ChannelType::Bark);
    auto form = startWindow([&](Settings& s) {
      ChannelSection section{QStringLiteral("phone"), {}};
      for (const auto& [key, value] : bark.keys())
        section.keys.emplace_back(QString::fromStdString(key), QStringList{QString::fromStdString(value)});
      s.channelSections = {section};
    });
    QVERIFY(form->savedWatches().add(watchOf("有票", {kDay}, {"K101"})));
    SavedWatch quiet = watchOf("无票", {kDay}, {"Z99"});
    QVERIFY(form->savedWatches().add(quiet));
    form->openWatchList();
    auto* table = child<QTableWidget>(*form, "watchTable");
    QTRY_COMPARE(rowText(*table, 0).at(11), QStringLiteral("phone 已送达 08:30:00"));
    QCOMPARE(bark.requests(), 1);
    QCOMPARE(rowText(*table, 1).at(11), QStringLiteral("—"));

    bark.answerWith(test::FakeAnswer::ServiceError);
    QJsonObject hit{{"watch", QStringLiteral("有票")}, {"trainNo", "K101"}, {"date", "2011-01-20"}};
    form->alertRunner().alert(QStringLiteral("watch"), QJsonArray{hit});
    QTRY_VERIFY(rowText(*table, 0).at(11).startsWith(QStringLiteral("phone 发送失败，10 秒后重试：")));
    const QString shown = rowText(*table, 0).at(11);
    QVERIFY2(shown.contains(QString::fromStdString(bark.errorCode())), qPrintable(shown));
    for (const std::string& secret : bark.secrets()) QVERIFY(!shown.contains(QString::fromStdString(secret)));
    QCOMPARE(rowText(*table, 1).at(11), QStringLiteral("—"));
    // The selected watch's whole answer under the table; none for the other.
    auto* note = child<QLabel>(*form, "watchDeliveryNote");
    table->selectRow(0);
    QCOMPARE(note->text(), QStringLiteral("“有票”的提醒：") + shown);
    table->selectRow(1);
    QVERIFY(note->isHidden());
  }

  // Another program runs the list: the window shows it and says which, the
  // site is asked nothing, edits are saved all the same; once that program
  // lets go, the list runs here with the edits.
  void aListRunByAnotherProgramIsShownAndTakenOver() {
    const QString path = dir_->filePath("watches.json");
    const Clock clock(QDateTime(kDay, QTime(8, 30)));
    WatchStore(path, clock).edit([](std::vector<SavedWatch>& watches) { watches.push_back(watchOf("早车", {kDay})); });
    auto other = std::make_unique<WatchRunLock>(path);
    QVERIFY(other->claim());
    test::RemainingTestSite site{{{"beijing-shanghai", {{{rowOf("K101")}}}}}};
    auto form = startWindow([&](Settings& s) { s.remainingTicketHost = site.host(); });
    form->openWatchList();
    auto* note = child<QLabel>(*form, "watchPaceNote");
    QVERIFY(note->isVisible());
    const QString who = QStringLiteral("由另一个 Corvaly（%1，进程 %2）运行")
                            .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                            .arg(QCoreApplication::applicationPid());
    QVERIFY2(note->text().startsWith(who), qPrintable(note->text()));
    QCOMPARE(rowText(*child<QTableWidget>(*form, "watchTable"), 0).at(0), QStringLiteral("早车"));
    auto* footer = child<TextLabel>(*form, "watchStateLabel");
    QVERIFY2(footer->text().contains(QStringLiteral("有票提醒由另一个 Corvaly 运行")), qPrintable(footer->text()));

    QVERIFY(form->savedWatches().add(watchOf("晚车", {kDay})));
    QCOMPARE(WatchStore(path, clock).read().watches.size(), 2u);
    QTest::qWait(200);
    QCOMPARE(form->savedWatches().runner().runningCount(), 0);
    QCOMPARE(site.served("beijing-shanghai"), 0);

    other.reset();
    QTRY_COMPARE(form->savedWatches().runner().runningCount(), 2);
    QVERIFY(note->isHidden());
    QVERIFY(footer->text().contains(QStringLiteral("有票提醒 2 个")));
    QTRY_VERIFY(site.served("beijing-shanghai") > 0);
  }

  // corvaly-cli serve runs the list and names its page beside the lock: the
  // window says so once and offers the page; a lock's file naming anything
  // but a web page offers nothing.
  void aListServedByAnotherProgramOffersItsPage() {
    const QString path = dir_->filePath("watches.json");
    WatchStore(path, Clock(QDateTime(kDay, QTime(8, 30)))).edit([](std::vector<SavedWatch>& watches) {
      watches.push_back(watchOf("早车", {kDay}));
    });
    for (const QString& page : {QStringLiteral("file:///etc/passwd"), QStringLiteral("http://127.0.0.1:17890/")}) {
      auto other = std::make_unique<WatchRunLock>(path);
      other->setPage(page);
      QVERIFY(other->claim());
      auto form = startWindow([](Settings&) {});
      QTest::qWait(100);
      QMessageBox* offer = form->findChild<QMessageBox*>(QStringLiteral("servedPageOffer"));
      if (page.startsWith(QLatin1String("file:"))) {
        QVERIFY(!offer);
        continue;
      }
      QVERIFY(offer);
      QTRY_VERIFY(offer->isVisible());
      QVERIFY2(offer->text().contains(page), qPrintable(offer->text()));
      QVERIFY(offer->findChild<QPushButton*>() != nullptr);
      offer->reject();
    }
  }
};

CORVALY_TEST_MAIN(WatchListWindowTest)
#include "watch_list_window_test.moc"
