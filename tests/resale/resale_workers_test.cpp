// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_workers.h"

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/gbk.h"
#include "pages/resale_sites.h"
#include "resale/resale_control.h"
#include "resale/resale_dates.h"
#include "support/local_server.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

using test::ensureApp;
using test::waitUntil;

// Runs the collection control and its board workers against three local HTTP servers that stand
// for the boards. A press or a pass makes the control start workers; a worker fetches and reads
// its page, admits posts to the shared ResaleCollection, clears the board's busy flag and reports
// to the view. Because this happens beside the test, the tests wait for reports and flags before
// they check results. The fixed moment below keeps the demo posts in the future.
const QDateTime kNow(QDate(2011, 1, 6), QTime(10, 5));

// The prefix keeps post ids apart between boards. Both departures lie after kNow, so both rows are
// admitted and three boards give six posts.
std::vector<demo::ResalePost> twoPosts(const char* prefix) {
  const QDateTime posted(QDate(2011, 1, 6), QTime(9, 10));
  return {{std::string(prefix) + "a", "G1", "北京南", "上海虹桥", "二等座", 2, QDate(2011, 1, 20), posted},
          {std::string(prefix) + "b", "K2", "北京", "上海", "硬卧", 1, QDate(2011, 1, 21), posted}};
}

// Stands in for the resale view: the fields, the check box, the states shown
// and every hand-over, all on the test's thread.
class FakeView : public QObject, public ResaleReceiver, public ResaleControlHost {
 public:
  // Reads the public field, so a test changes what the next press sees by assigning to query.
  ResaleQuery currentQuery() const override { return query; }
  bool keepCollecting() const override { return autoCollect; }
  void controlStateChanged(const ResaleControlState& state) override { states.push_back(state); }
  void receiveReport(const ResaleReport& report) override { reports.push_back(report); }

  int reportsFrom(ResaleBoard source) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const ResaleReport& r : reports) n += r.source == source;
    return n;
  }

  ResaleQuery query{utf8ToGbk("北京"), utf8ToGbk("上海"), "", ""};
  bool autoCollect = true;
  std::vector<ResaleControlState> states;
  std::vector<ResaleReport> reports;
};

// Sets up the three boards, the job that points at them and the view that gets the reports. Tests
// change job_ before they build a control from it, and build the control as a local, so it is gone
// before TearDown waits for the workers.
class ResaleCollecting : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    const std::vector<demo::ResalePost> posts58 = twoPosts("x"), postsHuoche = twoPosts("y"),
                                        postsHuochepiao = twoPosts("z");
    // The posts are captured by value because the handler is called long after SetUp has returned.
    // Through this it reaches the stall flag and the replacement page when a request comes in.
    boards_[0].server().Get(
        R"(/huochepiao/.*)", [this, posts58](const httplib::Request&, httplib::Response& res) {
          // Held before the answer is written, so the worker keeps waiting for its page. Board 1
          // alone can be stalled.
          holdWhileStalled();
          res.set_content(page58_.empty() ? demo::resale58Page("link.test", posts58) : page58_, "text/html");
        });
    boards_[1].server().Get(
        "/piao/ticketsearch.php", [this, postsHuoche](const httplib::Request&, httplib::Response& res) {
          // The links must be on the board's own host or the rows would be dropped. The host is
          // asked for on each request, when the server is already running.
          res.set_content(
              pageHuoche_.empty() ? demo::resaleHuochePage(boards_[1].host(), postsHuoche) : pageHuoche_,
              "text/html");
        });
    boards_[2].server().Get("/search.asp",
                            [postsHuochepiao](const httplib::Request&, httplib::Response& res) {
                              res.set_content(demo::resaleHuochepiaoPage(postsHuochepiao), "text/html");
                            });
    // The routes are in place before the servers start, and the hosts are put into the settings
    // afterwards.
    for (test::LocalServer& board : boards_) board.start();
    job_.collection = std::make_shared<ResaleCollection>(std::make_shared<QMutex>());
    job_.settings.resaleHost58 = boards_[0].host();
    job_.settings.resaleLinkHost58 = "link.test";
    job_.settings.resaleHostHuoche = boards_[1].host();
    job_.settings.resaleHostHuochepiao = boards_[2].host();
    job_.settings.fallbackAddress = boards_[1].url("/");
    job_.clock = Clock(kNow);
    job_.target = ResaleTarget::of(&view_);
  }

  void TearDown() override {
    // Must come first: a handler still stalled would never answer, and its worker would go on
    // holding the collection.
    stalled_ = false;
    // Workers still running hold the collection; let them end before the servers go.
    waitUntil([&] { return job_.collection.use_count() == 1; });
  }

  void holdWhileStalled() {
    while (stalled_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Tells that no worker holds a board, not that its report has arrived, so tests that need both
  // wait for both.
  bool allIdle() const {
    for (ResaleBoard s : kResaleBoards)
      if (job_.collection->busyFlag(s)) return false;
    return true;
  }

  test::LocalServer boards_[3];
  // Written by the test and read by the server's handler threads, hence atomic.
  std::atomic<bool> stalled_{false};
  // Set before a test starts workers: pages in place of the boards' own.
  std::string page58_;
  std::string pageHuoche_;
  ResaleJob job_;
  FakeView view_;
};

TEST_F(ResaleCollecting, OnePassReadsAllThreeBoardsAndEndsIdle) {
  // With the box unchecked, a start makes one pass and then ends by itself.
  view_.autoCollect = false;
  ResaleCollectionControl control(job_, view_, 100);
  // An empty result means the query was accepted; a refusal would return a hint naming the field.
  ASSERT_FALSE(control.startAfreshOrStop().has_value());
  ASSERT_TRUE(waitUntil([&] { return view_.reports.size() == 3 && allIdle(); }));

  for (const ResaleReport& r : view_.reports) {
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.rows.admitted, 2);
  }
  const ResaleRedraw redraw = job_.collection->redraw(utf8ToGbk("全部"), "");
  EXPECT_EQ(redraw.rows.size(), 6u);
  EXPECT_TRUE(redraw.firstShown);
  // Started, then ended after its single pass; 终止搜票 stays enabled.
  ASSERT_EQ(view_.states.size(), 2u);
  // The expected state is worked out from a default one with the same function the control is held
  // to. The picture is 0 for a single pass, while a continuing collection shows 1.
  EXPECT_EQ(view_.states[0], resaleStarted({}, false));
  EXPECT_EQ(view_.states[0].picture, 0);
  const ResaleControlState& idle = view_.states[1];
  EXPECT_EQ(idle.run, ResaleRunState::Idle);
  EXPECT_STREQ(idle.caption, kResaleCaptionIdle);
  EXPECT_FALSE(idle.timerOn);
  EXPECT_TRUE(idle.trayStopEnabled);
  EXPECT_TRUE(idle.inputsEnabled);
  EXPECT_FALSE(control.timer().isActive());
  EXPECT_EQ(control.workersStarted(), 3);
}

// A slow board keeps its busy flag, so passes leave it out and go on with the other two. Once it
// answers, it is read like any other.
TEST_F(ResaleCollecting, AStalledBoardHoldsNeitherTheOthersNorItsOwnLaterPasses) {
  stalled_ = true;
  ResaleCollectionControl control(job_, view_, 20);
  ASSERT_FALSE(control.startOrStop().has_value());
  // The other boards are read pass after pass while board 1 still waits.
  ASSERT_TRUE(waitUntil([&] {
    return view_.reportsFrom(ResaleBoard::Huoche) >= 3 && view_.reportsFrom(ResaleBoard::Huochepiao) >= 3;
  }));
  EXPECT_EQ(view_.reportsFrom(ResaleBoard::S58), 0);
  EXPECT_TRUE(job_.collection->busyFlag(ResaleBoard::S58));
  // Two boards with two posts each. The later passes meet the same addresses again and add
  // nothing.
  EXPECT_EQ(job_.collection->size(), 4u);

  stalled_ = false;
  ASSERT_TRUE(waitUntil([&] { return view_.reportsFrom(ResaleBoard::S58) >= 1; }));
  control.stopFromTray();
  EXPECT_FALSE(control.timer().isActive());
  ASSERT_TRUE(waitUntil([&] { return allIdle(); }));
  EXPECT_EQ(job_.collection->size(), 6u);
  // One worker per board at a time: every one started has reported.
  EXPECT_TRUE(waitUntil([&] { return static_cast<int>(view_.reports.size()) == control.workersStarted(); }));
}

TEST_F(ResaleCollecting, GarbageIllFormedTextAndNoServerStillHandOverAndClearFlags) {
  // Board 1: its rows, then a byte that is no UTF-8. Board 2: bytes of every
  // value around a row marker. Both are no UTF-8, which leaves no page to
  // recognise. Board 3: nobody listens.
  page58_ = demo::resale58Page("link.test", twoPosts("q")) + "\xFF";
  std::string garbage;
  // 7919 is odd, so its multiples run through all 256 byte values before they repeat; 5000 steps
  // cover them 19 times. The sequence is the same on every run.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  pageHuoche_ = garbage + "class=\"cspiaorenli1\"" + garbage;
  // Set before the control is built, like the replacement pages, so that the first and only pass
  // finds it.
  job_.settings.resaleHostHuochepiao = "127.0.0.1:1";

  view_.autoCollect = false;
  ResaleCollectionControl control(job_, view_, 100);
  control.startOrStop();
  ASSERT_TRUE(waitUntil([&] { return view_.reports.size() == 3 && allIdle(); }));
  EXPECT_EQ(job_.collection->size(), 0u);
  // Indexed by the numeric value of ResaleBoard, so the order here must follow that of the enum.
  const FetchFailureKind expected[] = {FetchFailureKind::NotRecognised, FetchFailureKind::NotRecognised,
                                       FetchFailureKind::CouldNotConnect};
  for (const ResaleReport& r : view_.reports) {
    const FetchFailureKind kind = expected[static_cast<int>(r.source)];
    EXPECT_EQ(r.rows.admitted, 0);
    EXPECT_TRUE(r.failed) << static_cast<int>(r.source);
    EXPECT_EQ(r.failure.kind, kind) << static_cast<int>(r.source) << " " << r.error;
    // The board's health says the same.
    const ResaleBoardHealth health = job_.collection->boardHealth(r.source);
    EXPECT_EQ(health.passes, 1);
    EXPECT_EQ(health.good, 0);
    EXPECT_EQ(health.failedByKind[static_cast<size_t>(kind)], 1);
  }
  // The lock is free again: the interface thread can take it at once.
  EXPECT_TRUE(job_.collection->listLock().tryLock());
  job_.collection->listLock().unlock();
}

TEST_F(ResaleCollecting, AWorkerWhoseViewIsGoneStillAdmitsAndClearsItsFlag) {
  // On the heap so that it can be deleted while the worker may still be running.
  auto* gone = new FakeView;
  job_.target = ResaleTarget::of(gone);
  // The flag is set before the launch, as the worker clears it but the test starts it without the
  // control. Otherwise allIdle() would be true at once and the size could be checked before the
  // page was read.
  job_.collection->busyFlag(ResaleBoard::Huochepiao) = true;
  ResaleBoardWorker::launch(resaleSource(ResaleBoard::Huochepiao), job_,
                            searchAddressHuochepiao("a", "b", "", job_.settings));
  delete gone;
  ASSERT_TRUE(waitUntil([&] { return allIdle(); }));
  EXPECT_EQ(job_.collection->size(), 2u);
  EXPECT_TRUE(view_.reports.empty());
}

TEST_F(ResaleCollecting, APassSkipsBoardsWhoseWorkerStillRuns) {
  ResaleCollectionControl control(job_, view_, 100);
  // No worker stands behind these two flags; they are set by hand to look like running ones, and
  // the test has to clear them itself at the end.
  job_.collection->busyFlag(ResaleBoard::S58) = true;
  job_.collection->busyFlag(ResaleBoard::Huochepiao) = true;
  control.runPass();
  EXPECT_EQ(control.workersStarted(), 1);
  // After a pass the timer runs at the interval given to the control. Right after a start it has
  // kResaleFirstTickMs instead, as the test of the three ways to stop shows.
  EXPECT_EQ(control.timer().interval(), 100);
  ASSERT_TRUE(waitUntil([&] { return view_.reports.size() == 1; }));
  EXPECT_EQ(view_.reports[0].source, ResaleBoard::Huoche);
  job_.collection->busyFlag(ResaleBoard::S58) = false;
  job_.collection->busyFlag(ResaleBoard::Huochepiao) = false;
}

TEST_F(ResaleCollecting, TheThreeWaysToStop) {
  ResaleCollectionControl control(job_, view_, 60000);

  // The button again while collecting: idle, fields enabled, 终止搜票 off.
  ASSERT_FALSE(control.startOrStop().has_value());
  // Kept as a copy, because the state after the stop is compared with what resaleStopped makes of
  // this one.
  const ResaleControlState collecting = control.state();
  EXPECT_EQ(collecting.run, ResaleRunState::Collecting);
  EXPECT_STREQ(collecting.caption, kResaleCaptionCollecting);
  EXPECT_EQ(collecting.picture, 1);
  EXPECT_TRUE(collecting.trayStopEnabled);
  EXPECT_FALSE(collecting.inputsEnabled);
  EXPECT_TRUE(control.timer().isActive());
  EXPECT_EQ(control.timer().interval(), kResaleFirstTickMs);
  control.startOrStop();
  EXPECT_EQ(control.state(), resaleStopped(collecting));
  EXPECT_STREQ(control.state().caption, kResaleCaptionIdle);
  EXPECT_FALSE(control.timer().isActive());

  // The tray: no more passes, but the button and the fields stay as they were.
  control.startOrStop();
  control.stopFromTray();
  // The run state is Idle although the caption still says collecting. The next press goes by the
  // run state, so it starts a collection rather than stopping one.
  const ResaleControlState tray = control.state();
  EXPECT_EQ(tray.run, ResaleRunState::Idle);
  EXPECT_EQ(tray.picture, 2);
  EXPECT_STREQ(tray.caption, kResaleCaptionCollecting);
  EXPECT_FALSE(tray.inputsEnabled);
  EXPECT_FALSE(tray.trayStopEnabled);
  EXPECT_FALSE(control.timer().isActive());
  // The next press starts again.
  control.startAfreshOrStop();
  EXPECT_EQ(control.state(), resaleStarted(tray, true));
  control.startOrStop();
  EXPECT_EQ(control.workersStarted(), 0);  // no tick came between
}

TEST_F(ResaleCollecting, StartChecks) {
  ResaleCollectionControl control(job_, view_, 60000);
  const struct {
    ResaleQuery query;
    // Empty when the query is accepted. With focusOnly the cursor is to go to the field and the
    // text is empty; otherwise the text is shown.
    std::optional<ResaleInputField> field;
    bool focusOnly;
    const char* text;
  } cases[] = {
      {{utf8ToGbk("北京"), "", "", ""}, ResaleInputField::ArriveStation, false, "请输入到达站，或者车次！"},
      {{"", "", "", ""}, ResaleInputField::StartStation, true, ""},
      {{"", utf8ToGbk("上海"), "", ""}, ResaleInputField::StartStation, true, ""},
      {{"", "", "G1", ""}, std::nullopt, false, ""},
      {{"a", "b", "", "2011-01-05"}, ResaleInputField::StartTime, false, "发车日期已过，莫非您想回到过去？"},
      {{"a", "b", "", "2011-01-06"}, std::nullopt, false, ""},
  };
  // The start station is asked for before the arrival station, and a train number alone is enough.
  // The date is compared by day with the clock: 5 January is refused on the 6th, while the 6th
  // itself passes.
  for (const auto& c : cases) {
    const std::optional<ResaleInputHint> hint = checkResaleQuery(c.query, job_.clock);
    ASSERT_EQ(hint.has_value(), c.field.has_value()) << gbkToUtf8(c.query.startStation) << c.query.date;
    if (!hint) continue;
    EXPECT_EQ(hint->field, *c.field);
    EXPECT_EQ(hint->focusOnly, c.focusOnly);
    EXPECT_EQ(gbkToUtf8(hint->text), c.text);
  }
  // The date must have two-digit months and days here, although readResaleDate takes "2011-1-6".
  // Such a text raises an exception instead of giving a hint.
  EXPECT_THROW(checkResaleQuery({"a", "b", "", "2011-1-6"}, job_.clock), ResaleDateError);

  // A refused start by the button changes nothing shown.
  view_.query = {"", "", "", ""};
  EXPECT_TRUE(control.startAfreshOrStop().has_value());
  // The refused start neither alters the state nor tells the view of one, so the list of states
  // stays empty.
  EXPECT_EQ(control.state(), ResaleControlState{});
  EXPECT_TRUE(view_.states.empty());
}

// The button empties the lists only for a collection it starts: a stop, a
// refused start and Enter keep every post and every known address.
TEST_F(ResaleCollecting, OnlyAStartByTheButtonEmptiesTheLists) {
  const ResaleQuery route{"a", "b", "", ""};
  const struct {
    const char* what;
    bool collecting;  // before the press
    ResaleQuery query;
    bool afresh;  // the button rather than Enter
    bool emptied;
  } cases[] = {
      {"the button starts", false, route, true, true},
      {"the button stops", true, route, true, false},
      {"the button is refused", false, {"", "", "", ""}, true, false},
      {"Enter starts", false, route, false, false},
      {"Enter stops", true, route, false, false},
  };
  for (const auto& c : cases) {
    ResaleCollectionControl control(job_, view_, 60000);
    // A full route, so that the first start is accepted; the query of the case itself is set after
    // it.
    view_.query = route;
    if (c.collecting) {
      ASSERT_FALSE(control.startOrStop().has_value()) << c.what;
    }
    {
      // The post goes in after that first start and right before the press under test, so an empty
      // list can come from that press alone. The block gives the lock back before the press.
      QMutexLocker lock(&job_.collection->listLock());
      ResalePost r;
      r.trainNo = "G1";
      r.departDate = "2011-01-20";
      r.postURL = "http://a/1";
      job_.collection->admit(r, job_.clock);
    }
    view_.query = c.query;
    if (c.afresh)
      control.startAfreshOrStop();
    else
      control.startOrStop();
    EXPECT_EQ(job_.collection->size(), c.emptied ? 0u : 1u) << c.what;
    EXPECT_EQ(job_.collection->isKnownAddress("http://a/1"), !c.emptied) << c.what;
    // The cases share one collection. Without this the address would still be known in the next
    // case.
    job_.collection->clearLists();
  }
}

// With the scheduler, a board's fetch waits for its turn at the board's
// site: quiet hours hold all three, a stop gives the turns up, and a board
// whose site refused waits out the cool-down while the others go on.
TEST_F(ResaleCollecting, BoardsWaitTheirTurnAtTheirSites) {
  // This clock goes to the scheduler, while job_.clock stays at 10:05. Quiet hours can thus be
  // tested without changing how departure days are judged.
  Clock clock(QDateTime(QDate(2011, 1, 6), QTime(23, 30)));
  FetchScheduler scheduler(20, QuietHours::read(QStringLiteral("23:00-06:00")), clock);
  job_.scheduler = &scheduler;
  {
    ResaleCollectionControl control(job_, view_, 60000);
    ASSERT_FALSE(control.startAfreshOrStop().has_value());
    ASSERT_TRUE(waitUntil([&] { return control.passes() == 1; }));
    // The condition is never true, so this simply lets 200 ms pass, time in which a worker started
    // against the quiet hours would show up.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(control.workersStarted(), 0);
    EXPECT_EQ(control.turnsWaiting(), 3);
    ASSERT_FALSE(control.startOrStop().has_value());  // the stop
    // The stop must withdraw the three turns still waiting, or they would start fetches once the
    // quiet hours end.
    EXPECT_EQ(control.turnsWaiting(), 0);
  }

  // Seven hours after 23:30 is 06:30 on the next day, past the end of the quiet hours at 06:00.
  clock.advance(7 * 3600 * 1000);  // 06:30
  // Tells the scheduler of a refusal before the pass begins, so board 2 starts in its cool-down
  // and two of the three reports come in.
  scheduler.answered(job_.settings.resaleHostHuoche, FetchFailure{FetchFailureKind::RefusedBySite, 429});
  view_.autoCollect = false;
  ResaleCollectionControl control(job_, view_, 60000);
  ASSERT_FALSE(control.startAfreshOrStop().has_value());
  ASSERT_TRUE(waitUntil([&] { return view_.reports.size() == 2; }));
  EXPECT_EQ(view_.reportsFrom(ResaleBoard::Huoche), 0);
  EXPECT_EQ(control.turnsWaiting(), 1);
  // A minute later the cool-down has run out. The single pass is long over, but board 2's turn was
  // kept and now gets its fetch.
  clock.advance(60'000);
  scheduler.step();
  ASSERT_TRUE(waitUntil([&] { return view_.reportsFrom(ResaleBoard::Huoche) == 1 && allIdle(); }));
  // Its page ended the cool-down.
  EXPECT_TRUE(scheduler.coolDowns().empty());
}

}  // namespace
}  // namespace corvaly
