// SPDX-License-Identifier: GPL-3.0-or-later
// 余票走势 on a real history file: the lines drawn, a gap where a pass did
// not list the train, the hit marked, the hover text, the window following
// the passes a watch writes, reading only the newer rows and off the
// window's thread, and what it says without rows.

#include <QLabel>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/ui/seat_chart_window.h"
#include "support/find_child.h"
#include "support/test_main.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

// A date and time without a zone are local time, so pass(1, ...) is stamped 09:01:00 local time,
// the moment the hover text is checked for below.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));
const HistoryRoute kRoute{"北京", "上海", "2026-12-24"};

// Builds one pass taken the given number of minutes after kNow. Each train gets 硬座 with the given
// count and 软座 with "--". hitOf is an index into trains, and the default -1 matches no index, so
// nothing is marked.
SeatPassRecord pass(int minute, const std::vector<std::pair<std::string, std::string>>& trains, int hitOf = -1) {
  SeatPassRecord p{kRoute, kNow.toMSecsSinceEpoch() + minute * 60000LL, true, "watch", {}};
  for (std::size_t i = 0; i < trains.size(); ++i)
    p.trains.push_back({trains[i].first,
                        {{"硬座", trains[i].second, static_cast<int>(i) == hitOf}, {"软座", "--", false}}});
  return p;
}

}  // namespace

class SeatChartWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsTheTrainsCountsWithGapsHitsAndHoverText() {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.sqlite");
    {
      auto store = HistoryStore::openForWriting(path, kNow).store;
      store->writePass(pass(0, {{"K101", "无"}, {"T7", "3"}}));
      store->writePass(pass(1, {{"K101", "5"}, {"T7", "3"}}, 0));
      store->writePass(pass(2, {{"T7", "4"}}));  // K101 missing
      store->writePass(pass(3, {{"K101", "有"}}));
    }
    QPointer<SeatChartWindow> window = SeatChartWindow::open(path, nullptr, kRoute, "K101");
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->windowTitle().contains(QStringLiteral("K101")));
    auto* view = child<SeatChartView>(*window, "seatChartView");
    QTRY_VERIFY(!view->chart().empty());
    const SeatChart& chart = view->chart();
    QCOMPARE(chart.lines.size(), std::size_t(1));  // 软座 is sold nowhere
    QCOMPARE(chart.lines[0].runs.size(), std::size_t(2));
    const SeatChartPoint& hit = chart.lines[0].runs[0][1];
    QVERIFY(hit.hit);
    QVERIFY(!child<QLabel>(*window, "chartNote")->isVisible());

    // 有 stands above 5, 无 at the bottom.
    const QPointF none = view->placeOf(chart.lines[0].runs[0][0]);
    const QPointF five = view->placeOf(hit);
    const QPointF plenty = view->placeOf(chart.lines[0].runs[1][0]);
    QVERIFY(plenty.y() < five.y() && five.y() < none.y());

    QTest::mouseMove(view, five.toPoint());
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("2026-12-14 09:01:00")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("硬座 5")));
    window->close();
    QTRY_VERIFY(window.isNull());
  }

  void followsTheWatchAndSaysWhenThereIsNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.sqlite");
    HistoryWriter writer(path, 60, kNow);
    SeatChartWindow window(path, &writer, kRoute, "K101", nullptr);
    window.show();
    auto* note = child<QLabel>(window, "chartNote");
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("还没有这个车次的余票记录"));

    writer.record(pass(0, {{"K101", "2"}}));
    QTRY_COMPARE(child<SeatChartView>(window, "seatChartView")->chart().lines.size(), std::size_t(1));
    QVERIFY(!note->isVisible());
    writer.record(pass(1, {{"K101", "9"}}));
    QTRY_COMPARE(child<SeatChartView>(window, "seatChartView")->chart().lines[0].runs[0].size(), std::size_t(2));
    QCOMPARE(child<SeatChartView>(window, "seatChartView")->chart().lines[0].runs[0][1].text, std::string("9"));
  }

  // The window is up before the file is read. Each pass written adds its
  // rows to those the chart holds, which are not read again (so rows pruned
  // from the file since stay drawn); a pass in the second of the last one
  // held is not missed.
  void readsOnlyTheNewerRowsOffTheWindowsThread() {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.sqlite");
    HistoryWriter writer(path, 60, kNow);
    {
      auto store = HistoryStore::openForWriting(path, kNow).store;
      store->writePass(pass(0, {{"K101", "2"}}));
      store->writePass(pass(1, {{"K101", "3"}}));
    }
    SeatChartWindow window(path, &writer, kRoute, "K101", nullptr);
    QVERIFY(window.chart().empty());
    const auto counts = [&] {
      QStringList drawn;
      for (const SeatChartLine& line : window.chart().lines)
        for (const auto& run : line.runs)
          for (const SeatChartPoint& point : run) drawn << QString::fromStdString(point.text);
      return drawn;
    };
    QTRY_COMPARE(counts(), (QStringList{"2", "3"}));

    HistoryStore::openForWriting(path, kNow).store->prune(kNow.toMSecsSinceEpoch() + 60000);
    writer.record(pass(2, {{"K101", "4"}}));
    QTRY_COMPARE(counts(), (QStringList{"2", "3", "4"}));
    SeatPassRecord sameSecond = pass(2, {{"K101", "5"}});
    sameSecond.timeMs += 400;
    writer.record(sameSecond);
    QTRY_COMPARE(counts(), (QStringList{"2", "3", "4", "5"}));
  }

  void withoutAHistoryFileItSaysSo() {
    SeatChartWindow window(QString(), nullptr, kRoute, "K101", nullptr);
    QVERIFY(child<QLabel>(window, "chartNote")->text().contains(QStringLiteral("historyFile")));
  }
};

CORVALY_TEST_MAIN(SeatChartWindowTest)
#include "seat_chart_window_test.moc"
