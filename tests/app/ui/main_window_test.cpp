// The main window driven through its components: layout facts, views, the
// tray's hide/show states, the housekeeping tick, the status overlay, the
// field hints, closing, and accessible names.

#include "app/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include "app/open_update.h"
#include "core/gbk.h"
#include "remaining/ui/remaining_view.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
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
#include "widgets/visual_tag.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

Clock fixedClock() { return Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))); }

std::unique_ptr<MainWindow> shownForm() {
  auto form = std::make_unique<MainWindow>(Settings::demoDefaults(), fixedClock());
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  return form;
}

QPoint atWindow(MainWindow& form, QWidget* w) { return w->mapTo(&form, QPoint(0, 0)); }

}  // namespace

class FormMainTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }
 private slots:
  void layoutFacts() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QCOMPARE(form.size(), QSize(800, 601));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Corvaly - 抢票工具"));
    QCOMPARE(child<TextLabel>(form, "Text_Title")->text(), QStringLiteral("Corvaly - 抢票工具 v0.5 bate"));
    QCOMPARE(form.versionText, std::string("v0.5 bate"));
    QCOMPARE(form.builtInVersionDate, std::int64_t{201101061555});
    QVERIFY(form.sharedState()->updateUrl.empty());
    QCOMPARE(form.pictures().count(), 5);

    for (const char* name : {"Text_Title",
                             "CloseButton1",
                             "btn_yp",
                             "btn_sp",
                             "BitmapButton5",
                             "BitmapButton4",
                             "BitmapButton6",
                             "remainingView",
                             "LayoutCenter_SP",
                             "RectangleMSG",
                             "TextMSG",
                             "AniIndicator_yp",
                             "SizeGrip1",
                             "Text1",
                             "startStationBox",
                             "arrivalStationBox",
                             "dateBox",
                             "trainBox",
                             "allClassesBox",
                             "temporaryBox",
                             "queryButton",
                             "resultGrid",
                             "Expander1",
                             "Text_sp_StartStation",
                             "Text_sp_ArriveStation",
                             "text_train_sp",
                             "sp_seatType",
                             "Text_sp_StartTime",
                             "isAutoSP",
                             "isAlert",
                             "btn_sp_start",
                             "Text4",
                             "StringGrid_SP_info",
                             "autoBox",
                             "tooltip",
                             "Image_tooltip",
                             "tooltip_text",
                             "pinyinHint",
                             "pinyinHintText"})
      QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)), name);
    for (const char* name : {"N1", "N2", "N3", "N4", "N5", "N7", "N9", "N10", "N11"})
      QVERIFY2(form.findChild<QAction*>(QLatin1String(name)), name);
    QVERIFY(form.findChild<QTimer*>(QStringLiteral("TimerClearM"))->isActive());
    QCOMPARE(child<QTimer>(form, "TimerClearM")->interval(), 800);
    QVERIFY(!child<QTimer>(form, "Timer_SP_Loop")->isActive());
    QCOMPARE(child<QTimer>(form, "Timer_SP_Loop")->interval(), 3);

    QCOMPARE(child<PictureButton>(form, "btn_yp")->text(), QStringLiteral("余票"));
    QCOMPARE(child<PictureButton>(form, "BitmapButton6")->caption(), utf8ToGbk("隐藏"));
    QCOMPARE(child<PictureButton>(form, "btn_yp")->size(), QSize(80, 40));
    QCOMPARE(child<QWidget>(form, "RectangleMSG")->size(), QSize(326, 112));
    QVERIFY(!child<QWidget>(form, "RectangleMSG")->isVisibleTo(&form));
    QVERIFY(child<QWidget>(form, "RectangleMSG")->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(child<Callout>(form, "tooltip")->size(), QSize(220, 70));
    QCOMPARE(child<ImageBox>(form, "Image_tooltip")->size(), QSize(60, 60));
    QCOMPARE(child<Callout>(form, "pinyinHint")->size(), QSize(162, 66));
    QCOMPARE(child<StringListBox>(form, "autoBox")->height(), 260);
    for (QWidget* hidden : {static_cast<QWidget*>(child<Callout>(form, "tooltip")),
                            static_cast<QWidget*>(child<Callout>(form, "pinyinHint")),
                            static_cast<QWidget*>(child<StringListBox>(form, "autoBox"))})
      QVERIFY(!hidden->isVisibleTo(&form));

    // With the two separators and 停止有票提醒, which shows only while seat watches run.
    QCOMPARE(child<QMenu>(form, "PopupMenu2")->actions().size(), 8);
    QCOMPARE(child<QMenu>(form, "PopupMenu2")->actions().at(0), child<QAction>(form, "N5"));
    QCOMPARE(child<QMenu>(form, "PopupMenu2")->actions().at(1), child<QAction>(form, "N12"));
    QVERIFY(!child<QAction>(form, "N12")->isVisible());
    QCOMPARE(child<QMenu>(form, "PopupMenu2")->actions().at(3), child<QAction>(form, "N7"));
    QCOMPARE(child<QMenu>(form, "PopupMenu2")->actions().at(7), child<QAction>(form, "N10"));
    QVERIFY(!child<QAction>(form, "N5")->isEnabled());
    QCOMPARE(child<QAction>(form, "N7")->text(), QStringLiteral("隐藏程序"));
    QCOMPARE(tagOf(child<QAction>(form, "N7")), 0);
    QCOMPARE(child<QMenu>(form, "PopupMenu1")->actions().size(), 4);
    QVERIFY(child<QAction>(form, "N3")->isSeparator());
  }

  void remainingViewAtStart() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    for (CheckBox* box : {child<CheckBox>(form, "allClassesBox"), child<CheckBox>(form, "intercityBox"),
                          child<CheckBox>(form, "motorTrainBox"), child<CheckBox>(form, "directBox"),
                          child<CheckBox>(form, "expressBox"), child<CheckBox>(form, "fastBox"),
                          child<CheckBox>(form, "ordinaryFastBox"), child<CheckBox>(form, "temporaryBox")})
      QVERIFY(box->isChecked());
    QCOMPARE(child<CheckBox>(form, "motorTrainBox")->x() - child<CheckBox>(form, "intercityBox")->x(), 70);
    QCOMPARE(child<QPushButton>(form, "queryButton")->text(), QStringLiteral("查   询"));
    QCOMPARE(child<QPushButton>(form, "queryButton")->size(), QSize(75, 25));
    QCOMPARE(child<TextBox>(form, "startStationBox")->size(), QSize(100, 22));
    QCOMPARE(tagOf(child<TextBox>(form, "startStationBox")), 0);

    StringGrid& grid = *child<StringGrid>(form, "resultGrid");
    QCOMPARE(grid.rowCount(), 50);
    QCOMPARE(grid.columnCount(), 13);
    const int widths[] = {50, 70, 70, 50, 50, 39, 39, 39, 39, 39, 90, 120, 60};
    for (int c = 0; c < 13; ++c) QCOMPARE(grid.columnWidth(c), widths[c]);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 车次"));
    QCOMPARE(grid.model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("始发  -  终点"));
    QCOMPARE(grid.model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("  行程 - 历时"));
    QCOMPARE(grid.model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("  车型"));
    QCOMPARE(grid.rowHeight(0), 21);
    QVERIFY(!grid.showGrid());
    QVERIFY(grid.alternatingRowColors());
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  void resaleViewAtStart() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QVERIFY(child<CheckBox>(form, "isAutoSP")->isChecked());
    QVERIFY(child<CheckBox>(form, "isAlert")->isChecked());
    QCOMPARE(child<CheckBox>(form, "isAlert")->text(), QStringLiteral("如有新票,自动弹出"));
    QCOMPARE(child<ComboBox>(form, "sp_seatType")->count(), 6);
    QCOMPARE(child<ComboBox>(form, "sp_seatType")->itemIndex(), 0);
    QCOMPARE(child<ComboBox>(form, "sp_seatType")->QComboBox::itemText(4), QStringLiteral("硬座/二等座"));
    QCOMPARE(child<PictureButton>(form, "btn_sp_start")->caption(), utf8ToGbk("开始搜集"));
    QCOMPARE(tagOf(child<PictureButton>(form, "btn_sp_start")), 0);
    QVERIFY(!child<PictureButton>(form, "btn_sp_start")->icon().isNull());
    QCOMPARE(child<TextLabel>(form, "Text4")->text(),
             QStringLiteral("     火车票转让信息来自很多网站，完全杜绝不法份子利用火车票转让诈骗很困难。"
                            "在此郑重提醒您，购买转让票时务必谨慎!"));
    StringGrid& grid = *child<StringGrid>(form, "StringGrid_SP_info");
    QCOMPARE(grid.rowCount(), 50);
    const int widths[] = {2, 50, 80, 150, 50, 50, 80, 120};
    QCOMPARE(grid.columnCount(), 8);
    for (int c = 0; c < 8; ++c) QCOMPARE(grid.columnWidth(c), widths[c]);
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
    QCOMPARE(grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("出发站 - 到达站"));
    QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("席 别"));
    QCOMPARE(grid.contextMenuPolicy(), Qt::CustomContextMenu);
  }

  void dateBoxes() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QCOMPARE(child<CalendarBox>(form, "dateBox")->text(), std::string("2011-01-06"));
    QCOMPARE(child<CalendarBox>(form, "Text_sp_StartTime")->text(), std::string());
    QCOMPARE(child<CalendarBox>(form, "Text_sp_StartTime")->date(), QDate(2011, 1, 6));
    QCOMPARE(child<RemainingView>(form, "remainingView")->query().pageCount.load(), 0);
  }

  void headerButtonsSwitchViews() {
    auto form = shownForm();
    QVERIFY(child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(!child<QWidget>(*form, "LayoutCenter_SP")->isVisible());
    QTest::mouseClick(child<PictureButton>(*form, "btn_sp"), Qt::LeftButton);
    QVERIFY(!child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(child<QWidget>(*form, "LayoutCenter_SP")->isVisible());
    QTest::mouseClick(child<PictureButton>(*form, "btn_sp"), Qt::LeftButton);
    QVERIFY(child<QWidget>(*form, "LayoutCenter_SP")->isVisible());
    QTest::mouseClick(child<PictureButton>(*form, "btn_yp"), Qt::LeftButton);
    QVERIFY(child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(!child<QWidget>(*form, "LayoutCenter_SP")->isVisible());
    // Both views fill the same place between header and footer.
    form->btn_spClick();
    QCOMPARE(child<QWidget>(*form, "LayoutCenter_SP")->geometry(),
             child<QWidget>(*form, "remainingView")->geometry());
    QCOMPARE(atWindow(*form, child<QWidget>(*form, "LayoutCenter_SP")).y(), 23 + 50);
  }

  // The window starts on the first header button, and Tab goes on from the
  // header into the view's fields in their reading order.
  void focusRunsFromTheHeaderIntoTheView() {
    auto form = shownForm();
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*form, "btn_yp"));
    QStringList order;
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
      if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty()) order << w->objectName();
    QCOMPARE(order.mid(0, 9),
             (QStringList{"btn_yp", "btn_sp", "BitmapButton5", "BitmapButton4", "BitmapButton6",
                          "startStationBox", "arrivalStationBox", "dateBox", "trainBox"}));
    QCOMPARE(order.last(), QStringLiteral("autoBox"));
  }

  void hideAndShowAlternateN7() {
    auto form = shownForm();
    // Without a notification area (as here) hiding would strand the window.
    QCOMPARE(child<PictureButton>(*form, "BitmapButton6")->isEnabled(), form->trayAvailable());
    QCOMPARE(child<QAction>(*form, "N7")->isEnabled(), form->trayAvailable());

    form->BitmapButton6Click();
    QVERIFY(!form->isVisible());
    QCOMPARE(tagOf(child<QAction>(*form, "N7")), 1);
    QCOMPARE(child<QAction>(*form, "N7")->text(), QStringLiteral("显示程序"));

    form->CnTrayIcon1Click();
    QVERIFY(form->isVisible());
    QCOMPARE(tagOf(child<QAction>(*form, "N7")), 0);
    QCOMPARE(child<QAction>(*form, "N7")->text(), QStringLiteral("隐藏程序"));

    form->CnTrayIcon1Click();
    QVERIFY(!form->isVisible());
    QCOMPARE(tagOf(child<QAction>(*form, "N7")), 1);

    // A second start of the program leaves a hidden window hidden...
    form->comeForward();
    QVERIFY(!form->isVisible());
    QCOMPARE(tagOf(child<QAction>(*form, "N7")), 1);

    form->N7Click();
    QVERIFY(form->isVisible());
    QCOMPARE(child<QAction>(*form, "N7")->text(), QStringLiteral("隐藏程序"));
    // ...and brings a shown one back from the taskbar.
    form->showMinimized();
    form->comeForward();
    QVERIFY(form->isVisible());
    QVERIFY(!form->isMinimized());
  }

  void tickClearsResaleFlagWithoutBalloonWhenAlertOff() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    QSignalSpy balloons(&form, &MainWindow::balloonShown);
    child<CheckBox>(form, "isAlert")->setChecked(false);
    form.sharedState()->newResaleFound = 1;
    form.TimerClearMTimer();
    QCOMPARE(form.sharedState()->newResaleFound.load(), 0);
    QCOMPARE(balloons.count(), 0);

    child<CheckBox>(form, "isAlert")->setChecked(true);
    form.sharedState()->newResaleFound = 1;
    form.TimerClearMTimer();
    QCOMPARE(form.sharedState()->newResaleFound.load(), 0);
    QCOMPARE(balloons.count(), 1);
    QCOMPARE(balloons.at(0).at(0).toString(), QStringLiteral("Corvaly提示"));
    QCOMPARE(balloons.at(0).at(1).toString(), QStringLiteral("搜集到新的火车票转让信息，请及时查看！！"));

    form.TimerClearMTimer();  // nothing pending: no second balloon
    QCOMPARE(balloons.count(), 1);
  }

  void updateFlagClearedBeforeTheUpdateWindowOpens() {
    MainWindow form(Settings::demoDefaults(), fixedClock());
    int opened = 0;
    int flagWhenOpened = -1;
    int openedDuringModal = -1;
    form.setUpdateWindowFactory([&](MainWindow& owner) {
      ++opened;
      flagWhenOpened = owner.sharedState()->updateAvailable.load();
      std::unique_ptr<QDialog> window = createUpdateWindow(owner);
      QDialog* raw = window.get();
      QTimer::singleShot(0, raw, [&, raw] {
        // A tick during the modal window finds the flag cleared.
        owner.TimerClearMTimer();
        openedDuringModal = opened;
        raw->accept();
      });
      return window;
    });
    form.sharedState()->updateAvailable = 1;
    form.TimerClearMTimer();
    QCOMPARE(opened, 1);
    QCOMPARE(flagWhenOpened, 0);
    QCOMPARE(openedDuringModal, 1);
    QCOMPARE(form.sharedState()->updateAvailable.load(), 0);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void statusOverlay() {
    auto form = shownForm();
    form->showStatus(utf8ToGbk("正在获取远程数据......"));
    QVERIFY(child<QWidget>(*form, "RectangleMSG")->isVisible());
    QCOMPARE(child<TextLabel>(*form, "TextMSG")->text(), QStringLiteral("正在获取远程数据......"));
    QVERIFY(child<BusyIndicator>(*form, "AniIndicator_yp")->isSpinning());
    QCOMPARE(child<QWidget>(*form, "RectangleMSG")->pos(), QPoint((800 - 326) / 2, (601 - 112) / 2));

    form->reportStatusFailure(utf8ToGbk("远程数据源连接失败，稍候重试......"));
    QVERIFY(child<QWidget>(*form, "RectangleMSG")->isVisible());
    QVERIFY(!child<BusyIndicator>(*form, "AniIndicator_yp")->isEnabled());
    QVERIFY(!child<BusyIndicator>(*form, "AniIndicator_yp")->isSpinning());
    QCOMPARE(child<TextLabel>(*form, "TextMSG")->text(),
             QStringLiteral("远程数据源连接失败，稍候重试......"));

    form->hideStatus();
    QVERIFY(!child<QWidget>(*form, "RectangleMSG")->isVisible());
  }

  void validationHintStandsAboveTheMiddleOfItsField() {
    auto form = shownForm();
    child<TextBox>(*form, "arrivalStationBox")->setFocus();
    QTRY_VERIFY(child<TextBox>(*form, "arrivalStationBox")->hasFocus());

    form->tooltipTEXT(utf8ToGbk("请输入出发站,或者输入车次！！"), kPictureSad,
                      child<TextBox>(*form, "startStationBox"));
    QWidget* box = child<TextBox>(*form, "startStationBox");
    QCOMPARE(child<Callout>(*form, "tooltip")->pos(), atWindow(*form, box) + QPoint(box->width() / 2, -73));
    QCOMPARE(atWindow(*form, box), QPoint(47, 80));
    QCOMPARE(child<TextLabel>(*form, "tooltip_text")->text(),
             QStringLiteral("请输入出发站,或者输入车次！！"));
    QVERIFY(!child<ImageBox>(*form, "Image_tooltip")->pixmap().isNull());
    QTRY_VERIFY(box->hasFocus());
    // The field that lost the focus to the hint's field does not hide it.
    QVERIFY(child<Callout>(*form, "tooltip")->isVisible());

    // A second hint moves the callout and replaces picture and text.
    const QImage sad = child<ImageBox>(*form, "Image_tooltip")->pixmap().toImage();
    form->tooltipDATE(utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled,
                      child<CalendarBox>(*form, "dateBox"));
    QWidget* date = child<CalendarBox>(*form, "dateBox");
    QCOMPARE(child<Callout>(*form, "tooltip")->pos(), atWindow(*form, date) + QPoint(date->width() / 2, -73));
    QVERIFY(child<ImageBox>(*form, "Image_tooltip")->pixmap().toImage() != sad);
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(child<Callout>(*form, "tooltip")->isVisible());

    form->tooltipTEXT("x", 7, child<TextBox>(*form, "trainBox"));  // no such picture
    QVERIFY(child<ImageBox>(*form, "Image_tooltip")->pixmap().isNull());

    // The resale view's fields: same rule, also inside the search panel.
    form->btn_spClick();
    form->tooltipTEXT(utf8ToGbk("请输入到达站，或者车次！"), kPictureSad,
                      child<TextBox>(*form, "Text_sp_ArriveStation"));
    QWidget* arrive = child<TextBox>(*form, "Text_sp_ArriveStation");
    QCOMPARE(child<Callout>(*form, "tooltip")->pos(),
             atWindow(*form, arrive) + QPoint(arrive->width() / 2, -73));
    QTRY_VERIFY(arrive->hasFocus());
    child<TextBox>(*form, "Text_sp_StartStation")->setFocus();
    QTRY_VERIFY(!child<Callout>(*form, "tooltip")->isVisible());
  }

  void inputHintShownOnceThenDismissedForGood() {
    auto form = shownForm();
    QCOMPARE(child<Callout>(*form, "pinyinHint")->mapTo(form.get(), QPoint(0, 0)), QPoint(82, 100));
    child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(child<Callout>(*form, "pinyinHint")->isVisible());
    QCOMPARE(child<TextLabel>(*form, "pinyinHintText")->text(),
             QStringLiteral("        支持智能拼音或简拼输入，例如：“北京”只需输入“beijing”或“bj”"));
    child<TextBox>(*form, "arrivalStationBox")->setFocus();
    QTRY_VERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
    QCOMPARE(tagOf(child<TextBox>(*form, "startStationBox")), 1);
    child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(child<TextBox>(*form, "startStationBox")->hasFocus());
    QVERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
  }

  void clickOnInputHintDismissesIt() {
    auto form = shownForm();
    child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(child<Callout>(*form, "pinyinHint")->isVisible());
    QTest::mouseClick(child<TextLabel>(*form, "pinyinHintText"), Qt::LeftButton);
    QVERIFY(!child<Callout>(*form, "pinyinHint")->isVisible());
    QCOMPARE(tagOf(child<TextBox>(*form, "startStationBox")), 1);
  }

  void closingStopsTheResaleTimer() {
    auto form = shownForm();
    QSignalSpy closed(form.get(), &MainWindow::closed);
    child<QTimer>(*form, "Timer_SP_Loop")->start();
    QTest::mouseClick(child<CloseButton>(*form, "CloseButton1"), Qt::LeftButton);
    QVERIFY(!child<QTimer>(*form, "Timer_SP_Loop")->isActive());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form->isVisible());

    auto again = shownForm();
    QSignalSpy closedAgain(again.get(), &MainWindow::closed);
    again->BitmapButton6Click();
    again->N10Click();  // 退出 from the tray while hidden
    QCOMPARE(closedAgain.count(), 1);
  }

  void everyInputIsNamedForAssistiveTechnology() {
    auto form = shownForm();
    QCOMPARE(QAccessible::queryAccessibleInterface(child<TextBox>(*form, "startStationBox"))
                 ->text(QAccessible::Name),
             QStringLiteral("发站"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<TextBox>(*form, "text_train_sp"))
                 ->text(QAccessible::Name),
             QStringLiteral("车次"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<CalendarBox>(*form, "Text_sp_StartTime"))
                 ->text(QAccessible::Name),
             QStringLiteral("发车日"));
    QList<QWidget*> inputs;
    for (QLineEdit* w : form->findChildren<QLineEdit*>()) inputs << w;
    for (QComboBox* w : form->findChildren<QComboBox*>()) inputs << w;
    for (QAbstractButton* w : form->findChildren<QAbstractButton*>()) inputs << w;
    for (QAbstractItemView* w : form->findChildren<QAbstractItemView*>()) inputs << w;
    QVERIFY(inputs.size() > 30);
    for (QWidget* w : inputs) {
      if (!w->objectName().isEmpty() || qobject_cast<QLineEdit*>(w)) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(face && !face->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
      }
    }
  }
};

QTEST_MAIN(FormMainTest)
#include "main_window_test.moc"
