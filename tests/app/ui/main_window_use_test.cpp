// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a new user meets it: the hints leave the header in view
// and let presses through, the suggestion list opens beside a hint, and
// what a screen reader (or a testing tool from outside) is told and can do.
// Presses go through the window, so that the window's own hit testing picks
// the widget that gets them.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/demo_sites_hint.h"
#include "app/main_window.h"
#include "core/gbk.h"
#include "remaining/ui/remaining_view.h"
#include "support/find_child.h"
#include "support/local_server.h"
#include "support/test_main.h"
#include "widgets/busy_indicator.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/picture_button.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;

namespace {

// Builds a MainWindow, does to it what a user or an accessibility tool could do, and checks what
// is then visible, where it lies and what the accessible interfaces report. shownForm makes a
// fresh window whose ticket host comes from closedHost, so a query ends in the connection failure
// that the tests expect. inWindow brings widget rectangles into window coordinates, where they can
// be compared, and modalOpenedBy keeps a dialog from blocking the test. The tests share no state.
// kWait, 20 seconds in milliseconds, is a ceiling for waits on network results, which end as soon
// as their condition holds.
constexpr int kWait = 20000;

// The caller owns the window, so it goes when the test returns. A window that does not become
// active only draws a warning here; a test that needs the focus then fails at its own check.
std::unique_ptr<MainWindow> shownForm() {
  Settings settings = Settings::demoDefaults();
  settings.remainingTicketHost = test::closedHost();
  auto form = std::make_unique<MainWindow>(settings, Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))));
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("main window not active");
  return form;
}

// The form has to be an ancestor of w, as mapTo requires.
QRect inWindow(const MainWindow& form, const QWidget* w) {
  return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
}

// windowHandle() is null until the native window exists, so the form must have been shown. The
// point is in window coordinates, the same that inWindow and childAt use.
void clickWindowAt(MainWindow& form, QPoint at) {
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
}

// Qt keeps the interface and owns it, so callers must not delete it. It reads the widget when
// asked, so one pointer can be queried again after the state has changed.
QAccessibleInterface* face(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Runs act and tells the objectName of the modal window it opened, which is
// closed at once; empty when none opened.
QString modalOpenedBy(const std::function<void()>& act) {
  QString opened;
  // A zero timer fires only when an event loop runs: the one a blocking dialog starts inside act,
  // or else the wait below. Without it act would not return from such a dialog.
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->objectName();
      modal->close();
    }
  });
  closer.start(0);
  act();
  // If act opened no dialog with a loop of its own, the timer is still pending. This turn of the
  // loop lets it fire while the locals it refers to are alive; with no modal widget found, the
  // name stays empty.
  QTest::qWait(0);
  return opened;
}

// A failed QVERIFY2 leaves only this helper. The test is marked as failed, but its body goes on
// with the next line.
void pressAccessibly(QWidget* w) {
  QAccessibleActionInterface* actions = face(w)->actionInterface();
  QVERIFY2(actions, qPrintable(w->objectName()));
  QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
           qPrintable(w->objectName()));
  actions->doAction(QAccessibleActionInterface::pressAction());
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they stand here. As they build their own
// windows, that order does not matter.
class MainWindowUseTest : public QObject {
  Q_OBJECT
 private slots:
  // A validation hint stands under its field, clear of the title and the
  // header buttons, and presses go through it to what it covers.
  void validationHintLeavesTheHeaderInViewAndLetsPressesThrough() {
    auto form = shownForm();
    // The union is the smallest rectangle around both header parts, so it takes in the space
    // between them as well.
    const QRect top =
        inWindow(*form, test::child<TextLabel>(*form, "titleLabel")->parentWidget())
            .united(inWindow(*form, test::child<PictureButton>(*form, "aboutButton")->parentWidget()));
    const auto* hint = test::child<Callout>(*form, "fieldHint");
    // The flag tells which view holds the field: true for the resale view, false for the
    // remaining-ticket view.
    const std::pair<const char*, bool> fields[] = {{"startStationBox", false}, {"arrivalStationBox", false},
                                                   {"dateBox", false},         {"trainBox", false},
                                                   {"resaleFromBox", true},    {"resaleToBox", true},
                                                   {"resaleDateBox", true},    {"resaleTrainBox", true}};
    for (const auto& [name, resale] : fields) {
      // The field's view comes to the front first, so that the hint is judged against a field that
      // is on screen.
      resale ? form->showResaleView() : form->showRemainingView();
      // The two date fields are CalendarBoxes and need the other hint method. For the rest the
      // cast gives null, and they are fetched as TextBoxes.
      if (auto* date = qobject_cast<CalendarBox*>(test::child<QWidget>(*form, name)))
        form->showDateHint("x", kPictureSad, date);
      else
        form->showFieldHint("x", kPictureSad, test::child<TextBox>(*form, name));
      QVERIFY2(hint->isVisible(), name);
      QVERIFY2(form->rect().contains(inWindow(*form, hint)), name);
      QVERIFY2(!inWindow(*form, hint).intersects(top), name);
    }

    // The loop ended in the resale view, so the view with the start station has to be brought
    // back.
    form->showRemainingView();
    form->showFieldHint("x", kPictureSad, test::child<TextBox>(*form, "startStationBox"));
    auto* highSpeed = test::child<QCheckBox>(*form, "highSpeedBox");
    const QRect covered = inWindow(*form, hint).intersected(inWindow(*form, highSpeed));
    // Guards the checks below: if the hint did not overlap the checkbox, a press at the centre
    // would prove nothing about passing through it.
    QVERIFY(!covered.isEmpty());
    QCOMPARE(form->childAt(covered.center()), highSpeed);
    clickWindowAt(*form, covered.center());
    // Rests on the box being checked when the form opens; the press that got through has toggled
    // it off.
    QVERIFY(!highSpeed->isChecked());
  }

  void inputHintTakesPressesOnlyOnItself() {
    auto form = shownForm();
    // Focus in the empty station field brings up the hint. The check after it retries, so the hint
    // need not be there at once.
    test::child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(test::child<Callout>(*form, "pinyinHint")->isVisible());
    const QPoint hintAt = test::child<Callout>(*form, "pinyinHint")->mapTo(form.get(), QPoint(0, 0));

    // Beside the tail, in the hint's rectangle but outside its drawing.
    const QPoint besideTail = hintAt + QPoint(test::child<Callout>(*form, "pinyinHint")->width() - 10, 3);
    QWidget* under = form->childAt(besideTail);
    // childAt gives the innermost widget, so both the hint and its children have to be ruled out.
    QVERIFY(under != test::child<Callout>(*form, "pinyinHint") &&
            !test::child<Callout>(*form, "pinyinHint")->isAncestorOf(under));

    const QPoint onText = inWindow(*form, test::child<TextLabel>(*form, "pinyinHintText")).center();
    QCOMPARE(form->childAt(onText), test::child<TextLabel>(*form, "pinyinHintText"));
    clickWindowAt(*form, onText);
    // A press on the hint's text closes it, and the view remembers that it was dismissed.
    QVERIFY(!test::child<Callout>(*form, "pinyinHint")->isVisible());
    QVERIFY(test::child<RemainingView>(*form, "remainingView")->pinyinHintDismissed());
  }

  // The suggestion list opens beside the pinyin hint, not over it.
  void suggestionListLeavesTheInputHintInView() {
    auto form = shownForm();
    test::child<TextBox>(*form, "startStationBox")->setFocus();
    QTRY_VERIFY(test::child<Callout>(*form, "pinyinHint")->isVisible());
    QTest::keyClicks(test::child<TextBox>(*form, "startStationBox"), QStringLiteral("bj"));
    const auto* list = test::child<StringListBox>(*form, "autoBox");
    // Checked without a wait: the list has to be open by the time the key events have been
    // handled.
    QVERIFY(list->isVisible());
    QVERIFY(list->count() > 0);
    QVERIFY(test::child<Callout>(*form, "pinyinHint")->isVisible());
    // Both rectangles are in window coordinates, so this holds whatever parents the two widgets
    // have.
    QVERIFY(!inWindow(*form, list).intersects(inWindow(*form, test::child<Callout>(*form, "pinyinHint"))));
    QVERIFY(form->rect().contains(inWindow(*form, test::child<Callout>(*form, "pinyinHint"))));
  }

  void mainWindowIsAWindowAndItsHeaderButtonsPressLikeClicks() {
    auto form = shownForm();
    QCOMPARE(face(form.get())->role(), QAccessible::Window);
    QCOMPARE(face(form.get())->text(QAccessible::Name), QStringLiteral("Corvaly - 抢票工具"));

    pressAccessibly(test::child<PictureButton>(*form, "resaleViewButton"));
    QVERIFY(test::child<QWidget>(*form, "resaleView")->isVisible());
    QVERIFY(!test::child<QWidget>(*form, "remainingView")->isVisible());
    // Both buttons are checked each time, since the switch must also release the button of the
    // view that was left.
    QVERIFY(test::child<PictureButton>(*form, "resaleViewButton")->isChecked() &&
            !test::child<PictureButton>(*form, "remainingViewButton")->isChecked());
    QVERIFY(face(test::child<PictureButton>(*form, "resaleViewButton"))->state().checkable &&
            face(test::child<PictureButton>(*form, "resaleViewButton"))->state().checked);
    pressAccessibly(
        test::child<PictureButton>(*form, "resaleViewButton"));  // as a click on the view shown: it stays
    QVERIFY(test::child<QWidget>(*form, "resaleView")->isVisible() &&
            test::child<PictureButton>(*form, "resaleViewButton")->isChecked());
    pressAccessibly(test::child<PictureButton>(*form, "remainingViewButton"));
    QVERIFY(test::child<QWidget>(*form, "remainingView")->isVisible());
    QVERIFY(test::child<PictureButton>(*form, "remainingViewButton")->isChecked() &&
            !test::child<PictureButton>(*form, "resaleViewButton")->isChecked());
    QCOMPARE(face(test::child<PictureButton>(*form, "remainingViewButton"))->text(QAccessible::Name),
             QStringLiteral("余票"));

    // The press blocks while the dialog is open, so it has to run inside modalOpenedBy.
    QCOMPARE(modalOpenedBy([&] { pressAccessibly(test::child<PictureButton>(*form, "timetableButton")); }),
             QStringLiteral("TimetableWindow"));
    QCOMPARE(modalOpenedBy([&] { pressAccessibly(test::child<PictureButton>(*form, "aboutButton")); }),
             QStringLiteral("AboutWindow"));
    // 隐藏 works only where a notification area can bring the window back.
    QAccessibleActionInterface* hide =
        face(test::child<PictureButton>(*form, "hideButton"))->actionInterface();
    // Compares the two sides instead of expecting one value, so the test holds with or without a
    // notification area: a disabled button must not offer the press action.
    QCOMPARE(hide->actionNames().contains(QAccessibleActionInterface::pressAction()),
             test::child<PictureButton>(*form, "hideButton")->isEnabled());
    // Enabled by force, so that hiding can be tried on a desktop without a notification area too.
    // It comes last because the window is gone afterwards.
    test::child<PictureButton>(*form, "hideButton")->setEnabled(true);
    pressAccessibly(test::child<PictureButton>(*form, "hideButton"));
    QVERIFY(!form->isVisible());
  }

  // A header button that the keyboard reached looks so, checked or not.
  void headerButtonsShowTheFocus() {
    auto form = shownForm();
    for (const char* name : {"remainingViewButton", "menuButton"}) {
      auto* button = test::child<PictureButton>(*form, name);
      // The button might hold the focus already, and then the two pictures would not differ.
      button->clearFocus();
      const QImage plain = button->grab().toImage();
      // The reason given is Tab, as when a user reaches the button from the keyboard.
      button->setFocus(Qt::TabFocusReason);
      QVERIFY(button->hasFocus());
      QVERIFY2(button->grab().toImage() != plain, name);
    }
  }

  void overlayAndBusyIndicatorTellTheirState() {
    auto form = shownForm();
    // Both stations are filled so that the query is not stopped by a field hint and gets as far as
    // the network. The boxes take GBK bytes, hence the conversion.
    test::child<TextBox>(*form, "startStationBox")->setText(utf8ToGbk("北京"));
    test::child<TextBox>(*form, "arrivalStationBox")->setText(utf8ToGbk("上海"));
    QAccessibleInterface* overlay = face(test::child<QWidget>(*form, "statusOverlay"));
    QAccessibleInterface* indicator = face(test::child<BusyIndicator>(*form, "statusIndicator"));
    QCOMPARE(indicator->role(), QAccessible::Animation);
    QVERIFY(!indicator->text(QAccessible::Name).isEmpty());

    QTest::mouseClick(test::child<QPushButton>(*form, "queryButton"), Qt::LeftButton);
    if (test::child<BusyIndicator>(*form, "statusIndicator")
            ->isSpinning()) {  // the failure may already be in
      QCOMPARE(overlay->text(QAccessible::Name), QStringLiteral("正在获取远程数据......"));
      QVERIFY(indicator->state().animated && indicator->state().busy);
      QCOMPARE(indicator->text(QAccessible::Value), QStringLiteral("运行中"));
    }
    // The closed host makes the query fail, which stops the indicator; the overlay stays and now
    // carries the failure text.
    QTRY_VERIFY_WITH_TIMEOUT(!test::child<BusyIndicator>(*form, "statusIndicator")->isSpinning(), kWait);
    QVERIFY(test::child<QWidget>(*form, "statusOverlay")->isVisible());
    QCOMPARE(overlay->text(QAccessible::Name), QStringLiteral("远程数据源连接失败，稍后再试！"));
    QVERIFY(!indicator->state().animated && !indicator->state().busy);
    QCOMPARE(indicator->text(QAccessible::Value), QStringLiteral("已停止"));
  }

  void hintPictureIsDescribed() {
    auto form = shownForm();
    // An empty start station is refused with the sad face.
    test::child<TextBox>(*form, "startStationBox")->setText("");
    QTest::mouseClick(test::child<QPushButton>(*form, "queryButton"), Qt::LeftButton);
    QCOMPARE(face(test::child<ImageBox>(*form, "fieldHintPicture"))->text(QAccessible::Description),
             QStringLiteral("难过的脸"));

    test::child<TextBox>(*form, "startStationBox")->setText(utf8ToGbk("北京"));
    test::child<TextBox>(*form, "arrivalStationBox")->setText(utf8ToGbk("上海"));
    // The day before the clock's 2011-01-06. With both stations now valid, the date is what gets
    // refused, and with a different picture.
    test::child<CalendarBox>(*form, "dateBox")->setText("2011-01-05");
    QTest::mouseClick(test::child<QPushButton>(*form, "queryButton"), Qt::LeftButton);
    QVERIFY(test::child<Callout>(*form, "fieldHint")->isVisible());
    QCOMPARE(face(test::child<ImageBox>(*form, "fieldHintPicture"))->text(QAccessible::Description),
             QStringLiteral("带问号的疑惑脸"));
  }

  void everyClearButtonIsNamed() {
    auto form = shownForm();
    const QList<TextBox*> boxes = form->findChildren<TextBox*>();
    // Keeps the loop from passing on an empty or nearly empty list.
    QVERIFY(boxes.size() >= 5);
    for (TextBox* box : boxes) {
      box->setText("x");  // the button shows only over a text
      QAccessibleInterface* boxFace = face(box);
      QStringList buttons;
      for (int i = 0; i < boxFace->childCount(); ++i)
        if (boxFace->child(i)->role() == QAccessible::Button)
          buttons << boxFace->child(i)->text(QAccessible::Name);
      // Comparing the whole list demands exactly one button in each box; a second one or one
      // without a name fails too.
      QCOMPARE(buttons, QStringList{QStringLiteral("清除")});
    }
  }

  // With the built-in settings and no demo site answering, the overlay names
  // the command to start; a site that answers, or a settings file of the
  // user's own, leaves the window as it is.
  void startWithoutDemoSitesSaysWhatToStart() {
    test::LocalServer answering;
    answering.start();
    // The first and third cases use a closed host and differ in the file alone, so the third shows
    // that a settings file by itself keeps the hint away.
    const struct {
      const char* name;
      std::string host;
      QString file;
      bool hint;
    } cases[] = {{"no site", test::closedHost(), QString(), true},
                 {"site answers", answering.host(), QString(), false},
                 {"own settings", test::closedHost(), QStringLiteral("/home/u/corvaly.ini"), false}};
    for (const auto& c : cases) {
      Settings settings = Settings::demoDefaults();
      settings.remainingTicketHost = c.host;
      settings.file = c.file;
      // A new window for each case, so an overlay left from the case before cannot decide this
      // one.
      MainWindow form(settings, Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))));
      form.show();
      hintWhenDemoSitesAreDown(form);
      QWidget* overlay = test::child<QWidget>(form, "statusOverlay");
      if (c.hint) {
        QTRY_VERIFY2_WITH_TIMEOUT(overlay->isVisible(), c.name, kWait);
        QCOMPARE(face(overlay)->text(QAccessible::Name),
                 QStringLiteral("演示站点未运行，请先启动\ncorvaly-demo-sites"));
        // The overlay gives advice here and no query is under way, so nothing may seem to run.
        QVERIFY(!test::child<BusyIndicator>(form, "statusIndicator")->isSpinning());
      } else {
        // The knock is over once its socket is gone; nothing came of it.
        QTRY_VERIFY2_WITH_TIMEOUT(form.findChildren<QTcpSocket*>().isEmpty(), c.name, kWait);
        // Means something only after the wait above: before that, the overlay could be missing
        // just because the attempt had not ended.
        QVERIFY2(!overlay->isVisible(), c.name);
      }
    }
  }
};

CORVALY_TEST_MAIN(MainWindowUseTest)
#include "main_window_use_test.moc"
