// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the program with a worker of each kind caught mid-fetch or waiting
// on its hand-over while the interface thread runs no event loop: every one
// ends, none hands over, and a partial update download is gone.

#include "core/leaving.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "core/shared_state.h"
#include "remaining/remaining_query.h"
#include "remaining/remaining_query_state.h"
#include "resale/resale_workers.h"
#include "support/qt_wait.h"
#include "support/raw_server.h"
#include "timetable/timetable_page_kinds.h"
#include "timetable/timetable_worker.h"
#include "update/release_download_worker.h"
#include "update/update_check_worker.h"

namespace corvaly {
namespace {

using namespace std::chrono_literals;
using test::RawServer;

// Every kind of receiver; any call is a hand-over that should not have been.
class Receiver : public QObject, public RemainingReceiver, public TimetableReceiver, public ResaleReceiver {
 public:
  Receiver() {
    QObject::connect(&updateCheck, &UpdateCheck::newerReleaseFound, [this] { ++handOvers; });
  }
  void pageFailed(const RemainingPageReport&) override { ++handOvers; }
  void pageEnded(const RemainingPageReport&) override { ++handOvers; }
  void timetableQueryEnded(const TimetableReport&) override { ++handOvers; }
  void receiveReport(const ResaleReport&) override { ++handOvers; }
  std::atomic<int> handOvers{0};
  UpdateCheck updateCheck;
};

// Starts one worker of a kind against the server.
using Start = std::function<void(const RawServer& server, const SharedStatePtr& state, Receiver& receiver,
                                 const QString& folder)>;

struct Kind {
  const char* name;
  Start start;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

// The first three wait on their hand-over; the update check and the download
// queue their news and do not wait.
constexpr int kHandingOver = 3;

const Kind kKinds[] = {
    {"remaining-ticket page",
     [](const RawServer& server, const SharedStatePtr& state, Receiver& receiver, const QString&) {
       const auto query = std::make_shared<RemainingQueryState>(state);
       const unsigned id = beginRemainingQuery(*query);
       startRemainingQuery(RemainingQueryJob{server.host(), query, id,
                                             RemainingTarget::of(&receiver, state->leaving), FetchLimits{}},
                           server.url("/beijing-shanghai.html?date=2011-01-06&checi=&page="));
     }},
    {"timetable",
     [](const RawServer& server, const SharedStatePtr& state, Receiver& receiver, const QString&) {
       TimetableJob job{state, std::make_shared<TimetableLists>(), server.host(),
                        TimetableTarget::of(&receiver, state->leaving), FetchLimits{}};
       launchTimetableWorker(job, stationToStationPage(), server.url("/chaxun/result.asp"));
     }},
    {"resale board",
     [](const RawServer& server, const SharedStatePtr& state, Receiver& receiver, const QString&) {
       ResaleJob job{std::make_shared<ResaleCollection>(std::make_shared<QMutex>()), Settings::demoDefaults(),
                     Clock(), ResaleTarget::of(&receiver, state->leaving)};
       job.collection->busyFlag(ResaleBoard::Huochepiao).store(true);
       ResaleBoardWorker::launch(resaleSource(ResaleBoard::Huochepiao), job, server.url("/search.asp"));
     }},
    {"update check",
     [](const RawServer& server, const SharedStatePtr& state, Receiver& receiver, const QString&) {
       receiver.updateCheck.start({server.host(), 0, 0, state->leaving, FetchLimits{}});
     }},
    {"update download",
     [](const RawServer& server, const SharedStatePtr& state, Receiver& receiver, const QString& folder) {
       ReleaseDownloadJob job{
           {server.url("/release.exe"), 1, ""}, folder, "release.exe", {}, StreamLimits{}, state->leaving};
       (new ReleaseDownloadWorker(std::move(job), &receiver))->launch();
     }},
};

class LeavingWorkers : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { test::ensureApp(); }

  // Begins leaving as main does and expects every worker to end unheard.
  void leaveAndCheck() {
    EXPECT_TRUE(finishLeaving(*state_->leaving, 20s)) << "a worker still runs";
    EXPECT_EQ(receiver_.handOvers.load(), 0);
    // The partial download would be a hidden file.
    EXPECT_TRUE(QDir(folder_.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "a partial download was left";
  }

  SharedStatePtr state_ = std::make_shared<SharedState>();
  Receiver receiver_;
  QTemporaryDir folder_;
};

TEST_P(LeavingWorkers, AbortsAWorkerMidFetch) {
  // A body announced long, begun and never finished.
  RawServer server(RawServer::replyThenHold("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n<html>"));
  GetParam().start(server, state_, receiver_, folder_.path());
  ASSERT_TRUE(test::waitUntil([&] { return server.connections() >= 1; }));
  leaveAndCheck();
  EXPECT_TRUE(server.allClosed());
}

using LeavingHandOvers = LeavingWorkers;

TEST_P(LeavingHandOvers, EndsAWorkerWaitingOnItsHandOver) {
  RawServer server(RawServer::replyThenClose("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<html>"));
  GetParam().start(server, state_, receiver_, folder_.path());
  // No event loop turns here: once its page is in, the worker waits on its
  // hand-over, as it would after main's loop has ended.
  for (int i = 0; i < 20000 && server.connections() < 1; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_GE(server.connections(), 1);
  EXPECT_TRUE(server.allClosed());
  leaveAndCheck();
}

std::string kindName(const testing::TestParamInfo<Kind>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ' || c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWorker, LeavingWorkers, testing::ValuesIn(kKinds), kindName);
INSTANTIATE_TEST_SUITE_P(EveryWorker, LeavingHandOvers,
                         testing::ValuesIn(std::begin(kKinds), std::begin(kKinds) + kHandingOver), kindName);

}  // namespace
}  // namespace corvaly
