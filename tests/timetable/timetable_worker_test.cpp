// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_worker.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include "core/gbk.h"
#include "pages/demo_sites.h"
#include "pages/timetable_site.h"
#include "support/local_server.h"
#include "support/qt_wait.h"
#include "timetable/timetable_reading.h"

namespace corvaly {
namespace {

using test::ensureApp;
using test::waitUntil;

// Stands in for the window: counts the hand-overs it gets, in a place that
// outlives it.
struct Calls {
  std::vector<TimetableReport> reports;
};

class Collector : public QObject, public TimetableReceiver {
 public:
  explicit Collector(Calls& calls) : calls_(calls) {}
  void timetableQueryEnded(const TimetableReport& report) override { calls_.reports.push_back(report); }

 private:
  Calls& calls_;
};

class TimetableWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    demo::DemoOptions options;
    options.latencyMs = latencyMs();
    demo::registerTimetableSite(site_.server(), options);
    // A train's stops followed by a row without a train number.
    site_.server().Get("/chaxun/odd.asp", [](const httplib::Request& req, httplib::Response& res) {
      const std::string page = demo::timetableTrainPage(req.get_header_value("Host"), "C2001");
      const std::string row(trainStopsPage().rowMarker);
      res.set_content(page + row + " x\"><td align=\"center\">&nbsp;</td></tr>", "text/html");
    });
    // A train's stops whose every train number holds a control byte, or
    // only the first stop's station markup after it.
    site_.server().Get("/chaxun/garbled.asp", [](const httplib::Request& req, httplib::Response& res) {
      std::string page = demo::timetableTrainPage(req.get_header_value("Host"), "C2001");
      for (size_t at; (at = page.find(">C2001<")) != std::string::npos;)
        page.replace(at, 7,
                     ">C2\x01"
                     "001<");
      res.set_content(page, "text/html");
    });
    site_.server().Get("/chaxun/onestop.asp", [](const httplib::Request& req, httplib::Response& res) {
      std::string page = demo::timetableTrainPage(req.get_header_value("Host"), "C2001");
      const std::string first = utf8ToGbk(demo::demoTrainByNumber("C2001")->stops.front().station);
      page.replace(page.find(first + "</a>"), first.size(), first + "<b>");
      res.set_content(page, "text/html");
    });
    site_.start();
    job_.state = std::make_shared<SharedState>();
    job_.lists = std::make_shared<TimetableLists>();
    job_.timetableHost = site_.host();
  }
  virtual int latencyMs() const { return 0; }

  std::string stationsAddress(const char* from, const char* to) const {
    return stationToStationAddress(TimetableQuery::between(utf8ToGbk(from), utf8ToGbk(to)), site_.host()).url;
  }
  std::string trainAddress(const char* trainNo) const {
    return trainStopsAddress(TimetableQuery::ofTrain(trainNo), site_.host()).url;
  }

  test::LocalServer site_;
  TimetableJob job_;
  Calls calls_;
};

TEST_F(TimetableWorkers, StationQueryFillsTrainListAndHandsOverOnce) {
  Collector collector(calls_);
  job_.target = TimetableTarget::of(&collector);
  launchTimetableWorker(job_, stationToStationPage(), stationsAddress("北京", "上海"));
  ASSERT_TRUE(waitUntil([&] { return !calls_.reports.empty(); }));

  const std::string page = demo::timetableStationsPage(site_.host(), "北京", "上海");
  const auto& kind = stationToStationPage();
  const std::vector<TimetableTrainRow> expected = readTimetablePage(kind, page, site_.host());
  ASSERT_EQ(calls_.reports.size(), 1u);
  EXPECT_EQ(calls_.reports[0].kind, TimetableKind::StationToStation);
  EXPECT_FALSE(calls_.reports[0].failed);
  EXPECT_EQ(calls_.reports[0].rows, static_cast<int>(expected.size()));
  QMutexLocker lock(&job_.state->listLock);
  ASSERT_EQ(job_.lists->trains.size(), expected.size());
  EXPECT_GE(expected.size(), 60u);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(fieldsOf(kind, job_.lists->trains[i]), fieldsOf(kind, expected[i]));
  EXPECT_TRUE(job_.lists->stops.empty());
}

TEST_F(TimetableWorkers, TrainQueryFillsStopListAndDropsRowsWithoutTrainNo) {
  Collector collector(calls_);
  job_.target = TimetableTarget::of(&collector);
  launchTimetableWorker(job_, trainStopsPage(), trainAddress("G1"));
  launchTimetableWorker(job_, trainStopsPage(), site_.url("/chaxun/odd.asp"));
  ASSERT_TRUE(waitUntil([&] { return calls_.reports.size() == 2; }));

  const demo::DemoTrain* g1 = demo::demoTrainByNumber("G1");
  const demo::DemoTrain* c2001 = demo::demoTrainByNumber("C2001");
  ASSERT_TRUE(g1 && c2001);
  int rows = 0;
  for (const TimetableReport& report : calls_.reports) {
    EXPECT_EQ(report.kind, TimetableKind::ByTrain);
    EXPECT_FALSE(report.failed);
    rows += report.rows;
  }
  QMutexLocker lock(&job_.state->listLock);
  EXPECT_EQ(rows, static_cast<int>(g1->stops.size() + c2001->stops.size()));
  ASSERT_EQ(job_.lists->stops.size(), static_cast<size_t>(rows));
  for (const TimetableStopRow& r : job_.lists->stops) EXPECT_TRUE(r.trainNo == "G1" || r.trainNo == "C2001");
}

// A station followed by markup reads as the text before it; a row whose key
// field the site would not show is left out and counted, and a page whose
// every row is such is no result page.
TEST_F(TimetableWorkers, ImplausibleRowsAreCountedAndAPageOfThemIsNotRecognised) {
  Collector collector(calls_);
  job_.target = TimetableTarget::of(&collector);
  launchTimetableWorker(job_, trainStopsPage(), site_.url("/chaxun/onestop.asp"));
  ASSERT_TRUE(waitUntil([&] { return calls_.reports.size() == 1; }));
  const int stops = static_cast<int>(demo::demoTrainByNumber("C2001")->stops.size());
  EXPECT_FALSE(calls_.reports[0].failed) << calls_.reports[0].error;
  EXPECT_EQ(calls_.reports[0].rows, stops);
  EXPECT_EQ(calls_.reports[0].dropped, 0);
  {
    QMutexLocker lock(&job_.state->listLock);
    ASSERT_FALSE(job_.lists->stops.empty());
    EXPECT_EQ(job_.lists->stops.front().station,
              utf8ToGbk(demo::demoTrainByNumber("C2001")->stops.front().station));
  }

  launchTimetableWorker(job_, trainStopsPage(), site_.url("/chaxun/garbled.asp"));
  ASSERT_TRUE(waitUntil([&] { return calls_.reports.size() == 2; }));
  EXPECT_TRUE(calls_.reports[1].failed);
  EXPECT_EQ(calls_.reports[1].failure.kind, FetchFailureKind::NotRecognised);
  EXPECT_EQ(calls_.reports[1].dropped, stops);
}

TEST_F(TimetableWorkers, FailedFetchStillHandsOver) {
  Collector collector(calls_);
  job_.target = TimetableTarget::of(&collector);
  launchTimetableWorker(job_, trainStopsPage(),
                        trainStopsAddress(TimetableQuery::ofTrain("G1"), "127.0.0.1:1").url);
  ASSERT_TRUE(waitUntil([&] { return !calls_.reports.empty(); }));
  EXPECT_EQ(calls_.reports[0].kind, TimetableKind::ByTrain);
  EXPECT_TRUE(calls_.reports[0].failed);
  EXPECT_FALSE(calls_.reports[0].error.empty());
  EXPECT_EQ(calls_.reports[0].rows, 0);
}

class SlowTimetableSite : public TimetableWorkers {
 protected:
  int latencyMs() const override { return 300; }
};

TEST_F(SlowTimetableSite, TargetDestroyedFirstIsNotTouched) {
  auto* collector = new Collector(calls_);
  job_.target = TimetableTarget::of(collector);
  launchTimetableWorker(job_, stationToStationPage(), stationsAddress("上海", "杭州"));
  launchTimetableWorker(job_, trainStopsPage(), trainAddress("K599"));
  delete collector;  // the window closes while both fetch

  // Each worker lets go of the lists when it is gone; its rows went there.
  ASSERT_TRUE(waitUntil([&] { return job_.lists.use_count() == 1; }));
  QMutexLocker lock(&job_.state->listLock);
  EXPECT_FALSE(job_.lists->trains.empty());
  EXPECT_FALSE(job_.lists->stops.empty());
  EXPECT_TRUE(calls_.reports.empty());
}

}  // namespace
}  // namespace corvaly
