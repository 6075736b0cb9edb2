// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven through its components: what it shows, views, the
// tray's hide/show states, the housekeeping tick, the status overlay, the
// field hints, closing, and accessible names.

#include "app/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/open_update.h"
#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "history/history_store.h"
#include "notify/channel_delivery.h"
#include "notify/ringer.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"
#include "support/alert_script.h"
#include "support/curl_setup.h"
#include "support/fake_push_services.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/process_start.h"
#include "support/test_main.h"
#include "update/ui/update_window.h"
#include "widgets/busy_indicator.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/close_button.h"
#include "widgets/combo_box.h"
#include "widgets/picture_button.h"
#include "widgets/string_grid.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

// Every date and time expected below follows from this moment: the departure box opens on
// 2011-01-06, a cooldown ends at 08:31, a delivery is stamped 08:30:00, and watches for 2011-01-07
// lie in the future. Moving the clock means moving those expectations with it.
Clock fixedClock() { return Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))); }

// Gives the caller a window that is shown and normally active, which the focus and Tab checks
// depend on. If activation doesn't come in time, only a warning is logged, so tests that need no
// focus still run. Tests that only read state build a MainWindow on the stack instead and leave it
// hidden.
std::unique_ptr<MainWindow> shownForm() {
  auto form = std::make_unique<MainWindow>(Settings::demoDefaults(), fixedClock());
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  return form;
}

// Widgets sit in different parents, and pos() is relative to the parent, so positions are brought
// to window coordinates before they are compared or added to.
QPoint atWindow(MainWindow& form, QWidget* w) { return w->mapTo(&form, QPoint(0, 0)); }

}  // namespace

// Each slot builds its own window from demo settings and the fixed clock, so no state passes from
// one test to the next. Parts are looked up by object name, which makes those names a contract:
// renaming a widget, action or timer in the window breaks its tests here. Strings given to the
// window as std::string are in GBK, hence utf8ToGbk, while Qt text getters are compared as
// Unicode.
class MainWindowTest : public QObject {
  Q_OBJECT

 public:
  // The environment has to change before anything asks for the session bus, because Qt keeps that
  // connection once it has been made. With the variable gone, notices fall back to the window,
  // where the tests below can find them.
  static void initMain() {
    test::setUpCurl();
    // Notices go over the window, not to a notification service of the
    // desktop the tests happen to run on.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
 private slots:
  // The window has to be on screen here: isVisible() is false for every child of a hidden window,
  // and the geometry check needs a finished layout.
  void whatTheWindowShowsAtStart() {
    auto form = shownForm();
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->windowTitle(), QStringLiteral("Corvaly - 抢票工具"));
    QCOMPARE(child<TextLabel>(*form, "titleLabel")->text(), QStringLiteral("Corvaly - 抢票工具 v0.5 beta"));
    QCOMPARE(form->versionText, std::string("v0.5 beta"));
    QCOMPARE(form->builtInVersionDate, std::int64_t{201101061555});
    QCOMPARE(form->pictures().count(), 5);

    // The title strip, the header's buttons with their captions and the footer,
    // each seen whole and clear of the others.
    std::vector<const QWidget*> shell{child<TextLabel>(*form, "titleLabel"),
                                      child<CloseButton>(*form, "closeButton"),
                                      child<TextLabel>(*form, "footerNotice")};
    QStringList captions;
    for (const char* name :
         {"remainingViewButton", "resaleViewButton", "timetableButton", "aboutButton", "hideButton"}) {
      shell.push_back(child<PictureButton>(*form, name));
      captions << child<PictureButton>(*form, name)->text();
    }
    QCOMPARE(captions, (QStringList{"余票", "搜票", "时刻表", "关于", "隐藏"}));
    // The helper answers with a description of the first fault, or an empty string when the layout
    // is fine, so a failure prints what is wrong rather than just false.
    const QString fault = test::laidOutClearly(shell);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(child<QWidget>(*form, "remainingView")->isVisible());

    // Nothing floats over the view until it is asked for.
    for (const char* name : {"statusOverlay", "fieldHint", "pinyinHint", "autoBox"})
      QVERIFY2(!child<QWidget>(*form, name)->isVisible(), name);
    // The overlay covers part of the view while a query runs; with this attribute, clicks on it
    // reach the widgets beneath it.
    QVERIFY(child<QWidget>(*form, "statusOverlay")->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The tray menu in its order; 停止有票提醒 shows only while seat watches run.
    QStringList items;
    // A separator has no text of its own, so it is written as "-" to have its place in the order
    // checked too.
    for (const QAction* action : child<QMenu>(*form, "trayMenu")->actions())
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"终止搜票", "有票提醒", "停止有票提醒", "-", "隐藏程序", "-", "设置", "关于",
                                 "官方网站", "退出"}));
    // Two ways of being unavailable: stopping the search is greyed out but keeps its place, while
    // stopping the watches is taken out of the menu altogether. The list above still holds the
    // hidden one, since actions() returns hidden actions as well.
    QVERIFY(!child<QAction>(*form, "stopResaleAction")->isEnabled());
    QVERIFY(!child<QAction>(*form, "stopWatchesAction")->isVisible());
  }

  // The form is left unshown on purpose: checked states, captions, headers and row counts are set
  // when it is built and need no screen.
  void remainingViewAtStart() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    for (CheckBox* box : {child<CheckBox>(form, "allClassesBox"), child<CheckBox>(form, "intercityBox"),
                          child<CheckBox>(form, "motorTrainBox"), child<CheckBox>(form, "directBox"),
                          child<CheckBox>(form, "expressBox"), child<CheckBox>(form, "fastBox"),
                          child<CheckBox>(form, "ordinaryFastBox"), child<CheckBox>(form, "temporaryBox")})
      QVERIFY(box->isChecked());
    QCOMPARE(child<QPushButton>(form, "queryButton")->text(), QStringLiteral("查   询"));
    QVERIFY(!child<RemainingView>(form, "remainingView")->pinyinHintDismissed());

    StringGrid& grid = *child<StringGrid>(form, "resultGrid");
    // The grid already has its fifty rows before any query, so a row count says nothing about how
    // many trains were found.
    QCOMPARE(grid.rowCount(), 50);
    QCOMPARE(grid.columnCount(), 13);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 车次"));
    QCOMPARE(grid.model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("始发  -  终点"));
    QCOMPARE(grid.model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("  行程 - 历时"));
    QCOMPARE(grid.model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("  车型"));
    QVERIFY(!grid.showGrid());
    QVERIFY(grid.alternatingRowColors());
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  void resaleViewAtStart() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QVERIFY(child<CheckBox>(form, "autoCollectBox")->isChecked());
    QVERIFY(child<CheckBox>(form, "alertNewPostsBox")->isChecked());
    QCOMPARE(child<CheckBox>(form, "alertNewPostsBox")->text(), QStringLiteral("如有新票,自动弹出"));
    QCOMPARE(child<ComboBox>(form, "resaleSeatBox")->count(), 6);
    QCOMPARE(child<ComboBox>(form, "resaleSeatBox")->itemIndex(), 0);
    // The qualified call goes to Qt's own itemText, which returns a QString, instead of whatever
    // ComboBox declares under that name.
    QCOMPARE(child<ComboBox>(form, "resaleSeatBox")->QComboBox::itemText(4), QStringLiteral("硬座/二等座"));
    // caption() holds GBK bytes, unlike text(), so the expected value has to be converted before
    // the two can be equal.
    QCOMPARE(child<PictureButton>(form, "collectButton")->caption(), utf8ToGbk("开始搜索"));
    QVERIFY(!child<ResaleView>(form, "resaleView")->collecting());
    QVERIFY(!child<PictureButton>(form, "collectButton")->icon().isNull());
    QCOMPARE(child<TextLabel>(form, "fraudWarning")->text(),
             QStringLiteral("     火车票转让信息来自很多网站，完全杜绝不法份子利用火车票转让诈骗很困难。"
                            "在此郑重提醒您，购买转让票时务必谨慎!"));
    StringGrid& grid = *child<StringGrid>(form, "postGrid");
    QCOMPARE(grid.rowCount(), 50);
    QCOMPARE(grid.columnCount(), 9);
    QCOMPARE(grid.model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("来源"));
    // Column 1 has a blank heading but still counts among the nine, so the columns after it are
    // numbered with it included.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
    QCOMPARE(grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("出发站 - 到达站"));
    QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("席 别"));
    QCOMPARE(grid.contextMenuPolicy(), Qt::CustomContextMenu);
  }

  // The two boxes start differently. The remaining-tickets box shows the clock's day, while the
  // resale box shows nothing although its date() is already 2011-01-06. Code that needs to know
  // whether a day is showing must therefore read text(), as date() gives a valid day either way.
  void dateBoxes() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QCOMPARE(child<CalendarBox>(form, "dateBox")->text(), std::string("2011-01-06"));
    QCOMPARE(child<CalendarBox>(form, "resaleDateBox")->text(), std::string());
    QCOMPARE(child<CalendarBox>(form, "resaleDateBox")->date(), QDate(2011, 1, 6));
    QCOMPARE(child<RemainingView>(form, "remainingView")->query().pageCount.load(), 0);
  }

  void headerButtonsSwitchViews() {
    auto form = shownForm();
    QVERIFY(child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(!child<QWidget>(*form, "resaleView")->isVisible());
    QTest::mouseClick(child<PictureButton>(*form, "resaleViewButton"), Qt::LeftButton);
    QVERIFY(!child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(child<QWidget>(*form, "resaleView")->isVisible());
    // A second click on the button of the view already shown must leave it there: the button
    // selects a view and does not toggle between the two.
    QTest::mouseClick(child<PictureButton>(*form, "resaleViewButton"), Qt::LeftButton);
    QVERIFY(child<QWidget>(*form, "resaleView")->isVisible());
    QTest::mouseClick(child<PictureButton>(*form, "remainingViewButton"), Qt::LeftButton);
    QVERIFY(child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(!child<QWidget>(*form, "resaleView")->isVisible());
    // Both views fill the same place between header and footer.
    form->showResaleView();
    // One of the two views is hidden at this point, but a hidden widget keeps its geometry, so the
    // comparison holds without showing both.
    QCOMPARE(child<QWidget>(*form, "resaleView")->geometry(),
             child<QWidget>(*form, "remainingView")->geometry());
    QCOMPARE(atWindow(*form, child<QWidget>(*form, "resaleView")).y(), 23 + 50);
  }

  // The window starts on the first header button, and Tab goes on from the
  // header into the view's fields in their reading order.
  void focusRunsFromTheHeaderIntoTheViewAndRoundAgain() {
    auto form = shownForm();
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*form, "remainingViewButton"));
    QStringList order;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the form. It includes hidden and disabled widgets, which is why hideButton is listed even
    // without a tray and the invisible autoBox can come last. The filter drops widgets that Tab
    // does not stop at and those without a name.
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
      if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty()) order << w->objectName();
    QCOMPARE(order.mid(0, 10), (QStringList{"remainingViewButton", "resaleViewButton", "timetableButton",
                                            "aboutButton", "menuButton", "hideButton", "startStationBox",
                                            "arrivalStationBox", "dateBox", "trainBox"}));
    QCOMPARE(order.last(), QStringLiteral("autoBox"));

    // Tab walks each view as it is laid out, takes a grid once and comes
    // back round to the header buttons (隐藏 is off without a tray).
    const auto tabbing = [](int presses) {
      // Real key presses, unlike the chain above, skip whatever is hidden or disabled, so this
      // shows what a user meets. Each key goes to the widget that has the focus at that moment,
      // and the name noted is that of the widget it moved to.
      QStringList visited;
      for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
      }
      return visited;
    };
    // remainingViewButton is missing because each walk starts on it, and hideButton because it is
    // disabled without a tray.
    const QStringList header{"resaleViewButton", "timetableButton", "aboutButton", "menuButton"};
    // 22 presses are the 4 header stops, 17 stops in the view and 1 back to the starting button. A
    // grid that took Tab for moving between its cells would use up the presses and never reach the
    // end of the list.
    QCOMPARE(tabbing(22),
             (header + QStringList{"startStationBox", "arrivalStationBox", "dateBox", "trainBox",
                                   "allClassesBox", "intercityBox", "highSpeedBox", "motorTrainBox",
                                   "directBox", "expressBox", "fastBox", "ordinaryFastBox", "temporaryBox",
                                   "withSeatsBox", "leastSeatsBox", "queryButton", "resultGrid", "remainingViewButton"}));
    form->showResaleView();
    // Both walks must start from the same button, wherever switching the view has left the focus.
    child<QWidget>(*form, "remainingViewButton")->setFocus();
    // 17 presses: 4 header stops, 12 in the view and the return. foldButton appears twice because
    // two separate widgets in this view carry that name, so looking it up by name alone does not
    // say which one is found.
    QCOMPARE(tabbing(17),
             (header + QStringList{"foldButton", "resaleFromBox", "resaleToBox", "resaleTrainBox",
                                   "resaleSeatBox", "resaleDateBox", "autoCollectBox", "alertNewPostsBox",
                                   "collectButton", "saveSearchButton", "foldButton", "postGrid",
                                   "remainingViewButton"}));
  }

  void hideAndShowAlternateN7() {
    // The button and the menu action have to agree with the tray: they are the user's ways to
    // hide, and the tray is the way back. The calls below go straight to the form, so the sequence
    // runs whether or not those controls are enabled.
    auto form = shownForm();
    // Without a notification area (as here) hiding would strand the window.
    QCOMPARE(child<PictureButton>(*form, "hideButton")->isEnabled(), form->trayAvailable());
    QCOMPARE(child<QAction>(*form, "showHideAction")->isEnabled(), form->trayAvailable());

    form->hideProgram();
    QVERIFY(!form->isVisible());
    QVERIFY(!form->programShown());
    // The action's text names what the next click will do, so it changes together with
    // programShown().
    QCOMPARE(child<QAction>(*form, "showHideAction")->text(), QStringLiteral("显示程序"));

    form->toggleShown();
    QVERIFY(form->isVisible());
    QVERIFY(form->programShown());
    QCOMPARE(child<QAction>(*form, "showHideAction")->text(), QStringLiteral("隐藏程序"));

    form->toggleShown();
    QVERIFY(!form->isVisible());
    QVERIFY(!form->programShown());

    // A second start of the program leaves a hidden window hidden...
    form->comeForward();
    QVERIFY(!form->isVisible());
    QVERIFY(!form->programShown());

    form->toggleShown();
    QVERIFY(form->isVisible());
    QCOMPARE(child<QAction>(*form, "showHideAction")->text(), QStringLiteral("隐藏程序"));
    // ...and brings a shown one back from the taskbar.
    form->showMinimized();
    // A minimized window still counts as visible in Qt, so isVisible() would pass without any help
    // from comeForward(); isMinimized() is the check that shows it was restored.
    form->comeForward();
    QVERIFY(form->isVisible());
    QVERIFY(!form->isMinimized());
  }

  // New posts bring a balloon only while 如有新票,自动弹出 is ticked, and the
  // news of one pass's boards shares one balloon.
  void newPostsBalloonOnlyWhenWanted() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QSignalSpy balloons(&form, &MainWindow::noticeGiven);
    auto* view = child<ResaleView>(form, "resaleView");
    auto* pending = child<QTimer>(form, "newPostsNoticeTimer");
    child<CheckBox>(form, "alertNewPostsBox")->setChecked(false);
    // The signal is emitted by hand in the view's place, so no board has to be fetched. With the
    // box unticked not even the timer starts, so no balloon is left to come later.
    emit view->newPostsShown();
    QVERIFY(!pending->isActive());

    child<CheckBox>(form, "alertNewPostsBox")->setChecked(true);
    emit view->newPostsShown();
    // Both signals arrive before the event loop runs, so they fall into the same wait of
    // newPostsNoticeTimer and give one balloon instead of two.
    emit view->newPostsShown();
    QTRY_COMPARE(balloons.count(), 1);
    // QTRY_COMPARE stops as soon as the count reaches 1, so a second balloon could still be on its
    // way; the idle timer rules that out.
    QVERIFY(!pending->isActive());
    QCOMPARE(balloons.at(0).at(0).toString(), QStringLiteral("Corvaly提示"));
    QCOMPARE(balloons.at(0).at(1).toString(), QStringLiteral("搜集到新的火车票转让信息，请及时查看！！"));
  }

  // The tick runs no other handler inside it: one due meanwhile runs after
  // it, from the event loop, so that no handler is entered again halfway.
  void theTickRunsNoOtherHandler() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    bool ran = false;
    // The queued call stands for any handler that is due while the tick runs. It can only run when
    // events are processed, so ran turning true before housekeepingTick() returns would mean that
    // the tick had started an event loop of its own.
    QMetaObject::invokeMethod(
        &form, [&] { ran = true; }, Qt::QueuedConnection);
    form.housekeepingTick();
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
  }

  // A newer release opens the update window once, for that release.
  void aNewerReleaseOpensTheUpdateWindow() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QStringList offered;
    // The factory wraps the real createUpdateWindow, so the real window is opened while the test
    // counts the offers and arranges for it to close.
    form.setUpdateWindowFactory([&](MainWindow& owner, const ReleaseDescription& release) {
      offered << QString::fromStdString(release.url);
      std::unique_ptr<QDialog> window = createUpdateWindow(owner, release);
      QDialog* raw = window.get();
      // offerRelease() does not return until the window has closed, so its closing must be
      // arranged beforehand; the zero timer fires inside the modal loop. Without the accept() the
      // test would hang. The timer is tied to the dialog through raw, because ownership moves to
      // the caller with the return.
      QTimer::singleShot(0, raw, [&, raw] {
        owner.housekeepingTick();  // a tick during the modal window opens nothing more
        raw->accept();
      });
      return window;
    });
    // The release number 201102011200 is above the built-in 201101061555, which makes it the newer
    // one. The URL points at this machine, so nothing is asked of an outside server.
    form.offerRelease({"http://127.0.0.1:1/release.bin", 201102011200, ""});
    // One entry means that the tick run while the window was open did not offer the same release
    // again.
    QCOMPARE(offered, QStringList{"http://127.0.0.1:1/release.bin"});
    QVERIFY(!QApplication::activeModalWidget());
  }

  // Without a notification service or a tray: one notice over the window per
  // source, in Chinese, updated by the source's later news, none hiding another.
  void noticesOverTheWindowWithoutTray() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    // With a tray, a notice need not appear as a message box over the window, and the checks below
    // would have nothing to look at.
    if (form.trayAvailable()) QSKIP("this desktop has a tray");
    form.show();
    QSignalSpy given(&form, &MainWindow::noticeGiven);
    form.giveNotice("watch a", "有票提醒 2011-01-07", "G1 硬卧 5");
    form.giveNotice("watch b", "有票提醒 2011-01-08", "D3 硬座 2");
    form.giveNotice("watch a", "有票提醒 2011-01-07", "G1 硬卧 3");
    // Three pieces of news are given, but only two boxes exist afterwards: the third has the key
    // "watch a" again and rewrites that box, so its text goes from 硬卧 5 to 硬卧 3.
    QCOMPARE(given.count(), 3);
    const QList<QMessageBox*> notices = form.findChildren<QMessageBox*>("windowNotice");
    QCOMPARE(notices.size(), 2);
    // findChildren returns children in the order they were added, so index 0 is the box of "watch
    // a", the first key given.
    QCOMPARE(notices[0]->text(), QStringLiteral("G1 硬卧 3"));
    QCOMPARE(notices[1]->text(), QStringLiteral("D3 硬座 2"));
    QVERIFY(notices[0]->pos() != notices[1]->pos());
    for (QMessageBox* notice : notices) {
      QStringList buttons;
      for (const QAbstractButton* button : notice->buttons()) buttons << button->text();
      // The order of a message box's buttons depends on the platform's style, so they are sorted
      // and only the set is compared.
      buttons.sort();
      QCOMPARE(buttons, (QStringList{"查看全部", "知道了"}));
    }
  }

  // A watch of every train, hit on two days: one notice over the window,
  // the watch's name first, a few lines high, leading to the watch list
  // and, 去购票, to the purchase page of its first hit's train and day.
  void aWatchNoticeOfManyHitsStaysSmallAndLeadsToTheWatchList() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    if (form.trayAvailable()) QSKIP("this desktop has a tray");
    QList<QUrl> opened;
    // The opener takes the place of the system browser: it records the address and reports
    // success, so clicking 去购票 starts no program.
    form.setUrlOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    form.show();
    SeatWatchJob job;
    job.name = utf8ToGbk("春节回家全部车次");
    job.fromStation = utf8ToGbk("北京");
    job.toStation = utf8ToGbk("上海");
    // 359 hits on each of two days, K0 to K358. The notice lists 5 and counts the remaining 354,
    // and the second day's news replaces the first day's, so the total of 718 appears nowhere.
    std::vector<SeatHit> hits(359);
    for (std::size_t i = 0; i < hits.size(); ++i) hits[i].row.trainNo = "K" + std::to_string(i);
    for (const char* date : {"2011-01-07", "2011-01-08"}) {
      job.date = date;
      emit form.savedWatches().hitsFound(job, hits);
    }
    const QList<QMessageBox*> notices = form.findChildren<QMessageBox*>("windowNotice");
    QCOMPARE(notices.size(), 1);
    QMessageBox* notice = notices.front();
    QVERIFY(notice->windowTitle().startsWith(QStringLiteral("春节回家全部车次")));
    QVERIFY(notice->text().startsWith(QStringLiteral("01-08 K0 ")));
    QVERIFY(notice->text().endsWith(QStringLiteral("另有 354 条")));
    // The height is the point of shortening the list: with a line for each hit, the box would
    // outgrow the screen.
    QVERIFY2(notice->height() < 400, qPrintable(QString::number(notice->height())));
    QVERIFY(notice->width() > notice->fontMetrics().horizontalAdvance(notice->windowTitle()));
    auto* all = notice->findChild<QPushButton*>("seeAllHitsButton");
    QVERIFY(all);
    QVERIFY(!child<QWidget>(form, "watchListWindow")->isVisible());
    all->click();
    QVERIFY(child<QWidget>(form, "watchListWindow")->isVisible());
    auto* book = notice->findChild<QPushButton*>("bookHitButton");
    QVERIFY(book);
    book->click();
    // The day in the address is 2011-01-08, from the latest news, matching the first line of the
    // notice, and K0 is the first hit of that day. The stations appear in pinyin although the job
    // carries them in GBK.
    QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromStdString(
                         "http://" + Settings::demoDefaults().remainingTicketHost +
                         "/beijing-shanghai.html?date=2011-01-08&checi=K0&page="))});
    // Other news has no watch list to lead to.
    form.giveNotice("resale", "Corvaly提示", "搜集到新的火车票转让信息");
    for (QMessageBox* other : form.findChildren<QMessageBox*>("windowNotice"))
      if (other != notice) QVERIFY(!other->findChild<QPushButton*>("seeAllHitsButton"));
  }

  // A watch with 响铃提醒 rings through the ring command when it hits, until
  // 知道了 on its notice; a watch without it stays silent.
  void aRingingWatchRingsUntilItsNoticeIsAcknowledged() {
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    // The settings file lies in the temporary folder, so the watches added below stay out of the
    // user's own. dir is declared before form and so outlives it, keeping the folder there for
    // anything the window does while it is destroyed.
    settings.file = dir.filePath("corvaly.ini");
    settings.ringCommand = test::recordingRingCommand(dir);
    QVERIFY(!settings.ringCommand.empty());
    MainWindow form(settings, fixedClock());
    if (form.trayAvailable()) QSKIP("this desktop has a tray");
    form.show();
    // Two watches that differ in name and ring: an empty optional means silent, a value is the
    // number of minutes to ring.
    for (const auto& [name, ring] : {std::pair{"静", std::optional<int>()}, std::pair{"响", std::optional(5)}}) {
      SavedWatch watch;
      watch.name = utf8ToGbk(name);
      watch.from = utf8ToGbk("北京");
      watch.to = utf8ToGbk("上海");
      watch.dates = {QDate(2011, 1, 7)};
      watch.seatClasses = {2};
      watch.paused = true;  // no pass of its own: the hit is given below
      watch.ringMinutes = ring;
      QVERIFY(form.savedWatches().add(watch));
    }
    // The jobs given below differ only in their name, so it is by name that a hit leads to its
    // saved watch and that watch's ringMinutes.
    SeatWatchJob job;
    job.date = "2011-01-07";
    const std::vector<SeatHit> hits(1);
    job.name = utf8ToGbk("静");
    emit form.savedWatches().hitsFound(job, hits);
    // The silent watch has to come first: once the other one rings, ringing() could no longer show
    // that this one stayed quiet.
    QVERIFY(!form.ringer().ringing());
    job.name = utf8ToGbk("响");
    emit form.savedWatches().hitsFound(job, hits);
    QVERIFY(form.ringer().ringing());
    // ringing() is true at once, but the ring command is a separate process that needs time to
    // leave its record, hence the waiting check.
    QTRY_COMPARE(test::ringPlays(dir), 1);

    QMessageBox* notice = nullptr;
    // Both watches have a notice by now, so the ringing one is picked by its title; acknowledging
    // the silent one would prove nothing.
    for (QMessageBox* box : form.findChildren<QMessageBox*>("windowNotice"))
      if (box->windowTitle().startsWith(QStringLiteral("响"))) notice = box;
    QVERIFY(notice);
    for (QAbstractButton* button : notice->buttons())
      if (button->text() == QStringLiteral("知道了")) button->click();
    QVERIFY(!form.ringer().ringing());
  }

  // At the window's narrowest, with the watches' site and the three boards'
  // cooling down and two channels' reports: the notice beside them gives
  // way, the other sites are counted, and every time shown stays whole.
  void theFooterNeverCutsATime() {
    Settings settings = Settings::demoDefaults();
    // This host is also the first site refused below, which is why the footer names that one in
    // full and only counts the other three.
    settings.remainingTicketHost = "some-long-site-name.example:8080";
    MainWindow form(settings, fixedClock());
    form.show();
    form.resize(form.minimumSize());
    // The refusals are handed straight to the scheduler, so nothing is fetched. With the clock at
    // 08:30, the pause after a 429 ends at 08:31 in the text checked below.
    for (const char* site : {"http://some-long-site-name.example:8080/query", "http://board-one.example:8081/",
                             "http://board-two.example:8082/", "http://board-three.example:8083/"})
      form.fetchScheduler().answered(site, FetchFailure{FetchFailureKind::RefusedBySite, 429});
    auto* channels = form.findChild<ChannelDelivery*>();
    QVERIFY(channels);
    ChannelReport arrived;
    arrived.channel = QStringLiteral("手机");
    arrived.arrived = true;
    ChannelReport failed;
    failed.channel = QStringLiteral("邮件");
    // arrived is left at its default here and a reason is given; the label counts this report as
    // failed, next to the one that arrived.
    failed.reason = QStringLiteral("服务器拒绝登录，请检查用户名和密码");
    emit channels->reported(arrived);
    emit channels->reported(failed);
    auto* watchState = child<TextLabel>(form, "watchStateLabel");
    auto* channelState = child<TextLabel>(form, "channelStateLabel");
    QTRY_VERIFY(watchState->isVisible() && channelState->isVisible());
    QCOMPARE(watchState->text(), QStringLiteral("some-long-site-name.example:8080 限制访问，暂停至 08:31（状态 429）"
                                                " · 另有 3 个网站限制访问"));
    QVERIFY(watchState->toolTip().contains(QStringLiteral("board-three.example:8083 限制访问，暂停至 08:31")));
    QCOMPARE(channelState->text(), QStringLiteral("提醒通道：1 个已送达，1 个发送失败"));
    QVERIFY(channelState->toolTip().contains(QStringLiteral("手机 已送达 08:30:00")));
    // The layout settles from the event loop, so the width is waited for. A label at least as wide
    // as its text is shown uncut, including the time in it.
    for (const TextLabel* label : {watchState, channelState})
      QTRY_VERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                   qPrintable(QStringLiteral("%1 %2").arg(label->width()).arg(label->text())));
    auto* notice = child<TextLabel>(form, "footerNotice");
    // The general notice is the part that may be cut, and its tooltip then carries the whole text.
    QVERIFY(notice->width() < notice->fontMetrics().horizontalAdvance(notice->text()));
    QCOMPARE(notice->toolTip(), notice->text());
  }

  // 菜单 opens the tray's items from the window; 隐藏, when off, says why.
  void trayItemsFromTheWindow() {
    auto form = shownForm();
    QMenu* menu = child<QMenu>(*form, "trayMenu");
    // The click has to return while the menu is still open: a menu run in a loop of its own would
    // hold the test here until someone closed it.
    QTest::mouseClick(child<QWidget>(*form, "menuButton"), Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) items << action->text();
    QCOMPARE(items, (QStringList{"终止搜票", "有票提醒", "停止有票提醒", "隐藏程序", "设置", "关于",
                                 "官方网站", "退出"}));
    // An open popup takes the mouse and keyboard for itself, so it is closed before the test goes
    // on.
    menu->hide();
    auto* hide = child<QWidget>(*form, "hideButton");
    QCOMPARE(hide->isEnabled(), form->trayAvailable());
    if (!form->trayAvailable()) QVERIFY(hide->toolTip().contains(QStringLiteral("系统托盘")));
  }

  // Closing while a watch runs asks first: 取消 keeps the window, 退出 closes
  // it. With askBeforeQuit off, or on a quit signal, nothing is asked.
  void closingWhileWatchingAsksFirst() {
    struct Case {
      bool askBeforeQuit;
      bool bySignal;
      QString answer;  // the button clicked, when asked
      bool closes;
    };
    const Case cases[] = {{true, false, "取消", false},
                          {true, false, "退出", true},
                          {false, false, QString(), true},
                          {true, true, QString(), true}};
    QTemporaryDir dir;
    // Each case starts a window of its own with one running watch, then compares whether a
    // question came up, whether closed was emitted and whether the window is still there. The
    // settings object is fresh each time, but the file is shared.
    for (const Case& c : cases) {
      Settings settings = Settings::demoDefaults();
      // The watch is not paused and may start a pass, so the ticket site is set to an address on
      // this machine.
      settings.remainingTicketHost = "127.0.0.1:1";
      settings.file = dir.filePath("corvaly.ini");
      settings.askBeforeQuit = c.askBeforeQuit;
      MainWindow form(settings, fixedClock());
      QSignalSpy closed(&form, &MainWindow::closed);
      form.show();
      SavedWatch watch;
      watch.name = watch.from = utf8ToGbk("北京");
      watch.to = utf8ToGbk("上海");
      watch.dates = {QDate(2011, 1, 7)};
      watch.seatClasses = {2};
      QVERIFY(form.savedWatches().add(watch));
      QString asked;
      // close() does not return while its question is open, so the answer is scheduled before the
      // call and given from within the question's loop. When no question comes, asked stays empty.
      // The form is the timer's context, so a timer that has not fired goes away with the window
      // and cannot touch the captured locals of a finished case.
      QTimer::singleShot(0, &form, [&] {
        auto* question = form.findChild<QMessageBox*>("quitQuestion");
        if (!question) return;
        asked = question->text();
        for (QAbstractButton* button : question->buttons())
          if (button->text() == c.answer) button->click();
      });
      if (c.bySignal)
        form.quitWithoutAsking();
      else
        form.close();
      // A question is expected exactly in the cases that name a button to click.
      QCOMPARE(asked.isEmpty(), c.answer.isEmpty());
      if (!asked.isEmpty())
        QCOMPARE(asked, QStringLiteral("1 个有票提醒正在进行，退出后将停止。确定退出吗？"));
      QCOMPARE(closed.count(), c.closes ? 1 : 0);
      QCOMPARE(form.isVisible(), !c.closes);
      // The watch is taken out again because the cases share one settings file; the next case adds
      // the same name and expects a count of 1 in its question.
      QVERIFY(form.savedWatches().remove(watch.name));
    }
  }

  void statusOverlay() {
    auto form = shownForm();
    form->showStatus(utf8ToGbk("正在获取远程数据......"));
    QVERIFY(child<QWidget>(*form, "statusOverlay")->isVisible());
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    // In the middle of the window, whole.
    auto* overlay = child<QWidget>(*form, "statusOverlay");
    // Centres are whole pixels, so odd and even sizes round differently; up to 2 pixels, both
    // directions added together, are allowed for that.
    const QPoint offCentre = overlay->geometry().center() - form->rect().center();
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(test::shownInsideWindow(*overlay));

    // A failure: the sad face in the indicator's place, nothing turning.
    form->reportStatusFailure(utf8ToGbk("远程数据源连接失败，稍后再试！"));
    QVERIFY(child<QWidget>(*form, "statusOverlay")->isVisible());
    QVERIFY(!child<BusyIndicator>(*form, "statusIndicator")->isVisible());
    QVERIFY(!child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    const auto* failurePicture = child<ImageBox>(*form, "statusFailurePicture");
    QVERIFY(failurePicture->isVisible());
    // The expected picture is drawn at the label's own size and the screen's pixel ratio, because
    // the images are compared pixel by pixel and any other scale would differ.
    QCOMPARE(failurePicture->pixmap().toImage(),
             form->pictures()
                 .picture(kPictureSad, failurePicture->size(), failurePicture->devicePixelRatioF())
                 .toImage());
    QCOMPARE(child<TextLabel>(*form, "statusText")->text(), QStringLiteral("远程数据源连接失败，稍后再试！"));
    QVERIFY(!test::overlaps(*failurePicture, *child<TextLabel>(*form, "statusText")));

    // A new status after a failure has to undo both changes: the indicator turns again and the sad
    // face goes.
    form->showStatus(utf8ToGbk("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "statusIndicator")->isSpinning());
    QVERIFY(!failurePicture->isVisible());

    form->hideStatus();
    QVERIFY(!child<QWidget>(*form, "statusOverlay")->isVisible());
  }

  void validationHintStandsBelowTheMiddleOfItsField() {
    auto form = shownForm();
    // The focus is first put on another field, so that the hint really has to move it to
    // startStationBox, which also sets off a focus loss that must not hide the hint.
    child<TextBox>(*form, "arrivalStationBox")->setFocus();
    QTRY_VERIFY(child<TextBox>(*form, "arrivalStationBox")->hasFocus());

    form->showFieldHint(utf8ToGbk("请输入出发站，或者输入车次！"), kPictureSad,
                        child<TextBox>(*form, "startStationBox"));
    QWidget* box = child<TextBox>(*form, "startStationBox");
    // The callout's corner is half the field's width to the right and 3 pixels below the field's
    // lower edge. For a field at (47, 80) that is x = 47 + width / 2 and y = 80 + height + 3.
    QCOMPARE(child<Callout>(*form, "fieldHint")->pos(),
             atWindow(*form, box) + QPoint(box->width() / 2, box->height() + 3));
    QCOMPARE(atWindow(*form, box), QPoint(47, 80));
    QCOMPARE(child<TextLabel>(*form, "fieldHintText")->text(),
             QStringLiteral("请输入出发站，或者输入车次！"));
    QVERIFY(!child<ImageBox>(*form, "fieldHintPicture")->pixmap().isNull());
    QTRY_VERIFY(box->hasFocus());
    // The field that lost the focus to the hint's field does not hide it.
    QVERIFY(child<Callout>(*form, "fieldHint")->isVisible());

    // A second hint moves the callout and replaces picture and text.
    const QImage sad = child<ImageBox>(*form, "fieldHintPicture")->pixmap().toImage();
    // The date field gets its hint through a call of its own, but it uses the same callout and the
    // same placement, so only one hint is up at a time.
    form->showDateHint(utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled,
                       child<CalendarBox>(*form, "dateBox"));
    QWidget* date = child<CalendarBox>(*form, "dateBox");
    QCOMPARE(child<Callout>(*form, "fieldHint")->pos(),
             atWindow(*form, date) + QPoint(date->width() / 2, date->height() + 3));
    QVERIFY(child<ImageBox>(*form, "fieldHintPicture")->pixmap().toImage() != sad);
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(child<Callout>(*form, "fieldHint")->isVisible());

    // Only five pictures exist, so number 7 is out of range. The hint then has an empty picture;
    // it must neither fail nor keep the one from the hint before.
    form->showFieldHint("x", 7, child<TextBox>(*form, "trainBox"));  // no such picture
    QVERIFY(child<ImageBox>(*form, "fieldHintPicture")->pixmap().isNull());

    // The resale view's fields: same rule, also inside the search panel.
    form->showResaleView();
    form->showFieldHint(utf8ToGbk("请输入到达站，或者车次！"), kPictureSad,
                        child<TextBox>(*form, "resaleToBox"));
    QWidget* arrive = child<TextBox>(*form, "resaleToBox");
    // resaleToBox lies deeper in the widget tree, so this fails if the callout is placed by the
    // field's position in its parent instead of in the window.
    QCOMPARE(child<Callout>(*form, "fieldHint")->pos(),
             atWindow(*form, arrive) + QPoint(arrive->width() / 2, arrive->height() + 3));
    QTRY_VERIFY(arrive->hasFocus());
    // Leaving the hint's own field does hide it, unlike the focus loss further up, which came from
    // a field the hint did not belong to.
    child<TextBox>(*form, "resaleFromBox")->setFocus();
    QTRY_VERIFY(!child<Callout>(*form, "fieldHint")->isVisible());
  }

  void inputHintShownOnceThenDismissedForGood() {
    auto form = shownForm();
    // The hint's place is already set while it is still hidden, so it can be checked before the
    // field gets the focus.
    QCOMPARE(child<Callout>(*form, "pinyinHint")->mapTo(form.get(), QPoint(0, 0)), QPoint(147, 100));
    child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(child<Callout>(*form, "pinyinHint")->isVisible());
    QCOMPARE(child<TextLabel>(*form, "pinyinHintText")->text(),
             QStringLiteral("        支持智能拼音或简拼输入，例如：“北京”只需输入“beijing”或“bj”"));
    child<TextBox>(*form, "arrivalStationBox")->setFocus();
    QTRY_VERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
    // Losing the focus hides the hint and also marks it dismissed; it is this mark that keeps it
    // away on the next visit to the field.
    QVERIFY(child<RemainingView>(*form, "remainingView")->pinyinHintDismissed());
    child<TextBox>(*form, "startStationBox")->setFocus();
    // The focus has to have arrived before the hint's absence means anything; checked sooner, it
    // would be missing merely because the field had not been entered yet.
    QTRY_VERIFY(child<TextBox>(*form, "startStationBox")->hasFocus());
    QVERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
  }

  void clickOnInputHintDismissesIt() {
    auto form = shownForm();
    child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(child<Callout>(*form, "pinyinHint")->isVisible());
    // The click lands on the label inside the callout rather than on the callout itself, so clicks
    // on its text have to count as well.
    QTest::mouseClick(child<TextLabel>(*form, "pinyinHintText"), Qt::LeftButton);
    QVERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
    QVERIFY(child<RemainingView>(*form, "remainingView")->pinyinHintDismissed());
  }

  void closingStopsTheResaleTimer() {
    auto form = shownForm();
    QSignalSpy closed(form.get(), &MainWindow::closed);
    // The timer is started by hand, as no search runs here. Left active after closing, it would go
    // on starting passes for a window that is gone.
    child<QTimer>(*form, "resalePassTimer")->start();
    // No watch is running, so closing asks nothing and closed is emitted before mouseClick
    // returns.
    QTest::mouseClick(child<CloseButton>(*form, "closeButton"), Qt::LeftButton);
    QVERIFY(!child<QTimer>(*form, "resalePassTimer")->isActive());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form->isVisible());

    auto again = shownForm();
    QSignalSpy closedAgain(again.get(), &MainWindow::closed);
    // Quitting must report closed even if there is no visible window to close, as otherwise
    // whoever waits for that signal would never learn that the program is ending.
    again->hideProgram();
    child<QAction>(*again, "quitAction")->trigger();  // 退出 from the tray while hidden
    QCOMPARE(closedAgain.count(), 1);
  }

  // An alert whose first try failed is neither delivered nor given up while it waits for its
  // retry. If the program ends in that gap, the history must still say what became of it, which is
  // checked by reading the file after the window has gone.
  void quittingRecordsAnAlertWaitingForItsRetryAsNotSent() {
    const QTemporaryDir dir;
    test::FakePushService bark(ChannelType::Bark, test::FakeAnswer::ServerError);
    Settings settings = Settings::demoDefaults();
    settings.historyFile = dir.filePath(QStringLiteral("history.sqlite"));
    settings.channelSections = {{QStringLiteral("phone"), {}}};
    // The service supplies its own settings keys, so the channel named phone points at it and the
    // alert stays on this machine.
    for (const auto& [key, value] : bark.keys())
      settings.channelSections[0].keys.emplace_back(QString::fromStdString(key),
                                                    QStringList{QString::fromStdString(value)});
    {
      // The inner block destroys the window, and with it everything it holds, before the history
      // file is opened for reading below.
      MainWindow form(settings, fixedClock());
      form.show();
      auto* channels = form.findChild<ChannelDelivery*>();
      QVERIFY(channels);
      QSignalSpy reported(channels, &ChannelDelivery::reported);
      channels->deliver(QStringLiteral("watch"), fixedClock().now(),
                        QJsonArray{QJsonObject{{"trainNo", "G101"}}});
      QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, 30000);  // the first try failed; the next waits
      // An alert waiting for its retry does not count as busy, so busy() alone cannot tell whether
      // something is still unsent.
      QVERIFY(!channels->busy());
      form.quitWithoutAsking();
    }
    HistoryOpening opening = HistoryStore::openForReading(settings.historyFile);
    QVERIFY(opening.store);
    const std::vector<AlertRecord> alerts = opening.store->alerts(0);
    // One record for the alert as a whole: the failed first try has not left a line of its own
    // beside the final result.
    QCOMPARE(alerts.size(), std::size_t{1});
    // The target joins the section's name from the settings, phone, with the type of the service.
    QCOMPARE(alerts[0].target, std::string("channel phone (bark)"));
    QVERIFY2(alerts[0].result.find("not sent, the program is ending") != std::string::npos,
             alerts[0].result.c_str());
    // Quitting must not squeeze in a last attempt: the service has seen the first request and no
    // other.
    QCOMPARE(bark.requests(), 1);
  }

  void everyInputIsNamedForAssistiveTechnology() {
    auto form = shownForm();
    // The name is read through the accessibility interface, as a screen reader would get it, so it
    // counts wherever the widget takes it from.
    QCOMPARE(QAccessible::queryAccessibleInterface(child<TextBox>(*form, "startStationBox"))
                 ->text(QAccessible::Name),
             QStringLiteral("发站"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<TextBox>(*form, "resaleTrainBox"))
                 ->text(QAccessible::Name),
             QStringLiteral("车次"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<CalendarBox>(*form, "resaleDateBox"))
                 ->text(QAccessible::Name),
             QStringLiteral("发车日"));
    QList<QWidget*> inputs;
    for (QLineEdit* w : form->findChildren<QLineEdit*>()) inputs << w;
    for (QComboBox* w : form->findChildren<QComboBox*>()) inputs << w;
    for (QAbstractButton* w : form->findChildren<QAbstractButton*>()) inputs << w;
    for (QAbstractItemView* w : form->findChildren<QAbstractItemView*>()) inputs << w;
    // The loop below would pass on an empty list, so this first makes sure that the search found
    // the window's inputs.
    QVERIFY(inputs.size() > 30);
    for (QWidget* w : inputs) {
      // Widgets without an object name are passed over, as Qt creates some inside its own
      // controls. Line edits are checked even when nameless, because the user types into them
      // whatever control they belong to. A name made of spaces counts as missing.
      if (!w->objectName().isEmpty() || qobject_cast<QLineEdit*>(w)) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(face && !face->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
      }
    }
  }
};

// Qt Test runs the private slots in the order they are declared; initMain is a plain public
// function and not one of them. The class is defined in a source file and not in a header, so
// moc's output has to be included after it.
CORVALY_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
