// SPDX-License-Identifier: GPL-3.0-or-later
// Quiet hours as the window shows them: the footer, 搜票, its boards and the
// watch list
// say when fetching goes on, instead of a query or a search that seems to run.

#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "core/gbk.h"
#include "support/curl_setup.h"
#include "support/find_child.h"
#include "support/test_main.h"
#include "widgets/picture_button.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;
using test::child;

// Opens one window at 08:30 with quiet hours from 08:00 to 09:00, so it starts inside them. It
// gives the window a saved watch and a collection to hold back, then looks for the same note,
// naming 09:00 as the end, in the footer, the collection line, the three board lines and the watch
// table.
class QuietHoursTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this once, before the first test.
  void initTestCase() { test::setUpCurl(); }

  void theWindowSaysWhenFetchingGoesOn() {
    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    settings.file = dir.filePath("corvaly.ini");
    settings.quietHours = QuietHours::read(QStringLiteral("08:00-09:00"));
    MainWindow form(settings, Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 30))));
    form.show();
    SavedWatch watch;
    watch.name = utf8ToGbk("回家");
    watch.from = utf8ToGbk("北京");
    watch.to = utf8ToGbk("上海");
    watch.dates = {QDate(2011, 1, 20)};
    watch.seatClasses = {0};
    // Must succeed, as the footer is expected to count one watch.
    QVERIFY(form.savedWatches().add(watch));
    child<TextBox>(form, "resaleFromBox")->setText(utf8ToGbk("北京"));
    child<TextBox>(form, "resaleToBox")->setText(utf8ToGbk("上海"));
    form.showResaleView();
    child<PictureButton>(form, "collectButton")->click();
    // Called directly, after the watch and the collection are in place, so the test need not wait
    // for a timer.
    form.housekeepingTick();

    const QString note = QStringLiteral("静默时段，09:00 继续");
    QCOMPARE(child<TextLabel>(form, "watchStateLabel")->text(), QStringLiteral("有票提醒 1 个 · ") + note);
    QCOMPARE(child<TextLabel>(form, "collectionStateText")->text(), note + QStringLiteral("：共 0 条转让信息"));
    // Only the end is compared, which leaves the text before the colon free.
    for (const char* board : {"boardState58", "boardStateHuoche", "boardStateHuochepiao"})
      QVERIFY2(child<TextLabel>(form, board)->text().endsWith(QStringLiteral("：") + note),
               qPrintable(child<TextLabel>(form, board)->text()));
    form.openWatchList();
    auto* table = child<QTableWidget>(form, "watchTable");
    QTRY_COMPARE(table->item(0, 7)->text(), note);
  }
};

CORVALY_TEST_MAIN(QuietHoursTest)
#include "quiet_hours_test.moc"
