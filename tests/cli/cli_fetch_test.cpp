// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli against misbehaving sites: a fetch that does not complete ends
// the command with exit status 1 and the reason on stderr, within the limits
// of its settings; a page cannot forge the records it prints.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <fstream>

#include "pages/remaining_site.h"
#include "pages/resale_sites.h"
#include "pages/timetable_site.h"
#include "support/cli_run.h"
#include "support/local_server.h"
#include "support/process_start.h"
#include "support/raw_server.h"

namespace corvaly {
namespace {

using test::RawServer;

using test::CliRun;

class CliFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  }

  // Runs corvaly-cli with both sites at `host`, short limits and any further
  // settings lines.
  CliRun cli(const std::string& host, const QStringList& command, const std::string& moreSettings = "",
             int pageTimeoutSeconds = 3) {
    const QString config = dir_.filePath(QStringLiteral("corvaly.ini"));
    std::ofstream(config.toStdString())
        << "remainingTicketHost=" << host << "\ntimetableHost=" << host
        << "\nconnectTimeoutSeconds=1\nlowSpeedSeconds=1\npageTimeoutSeconds=" << pageTimeoutSeconds << "\n"
        << moreSettings;
    return test::runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--now"),
                                    QStringLiteral("2011-01-20 08:00:00")} +
                        command);
  }

  QTemporaryDir dir_;
};

const QStringList kCc = {QStringLiteral("cc"), QStringLiteral("C2001")};
const QStringList kZz = {QStringLiteral("zz"), QStringLiteral("北京"), QStringLiteral("上海")};
const QStringList kYp = {QStringLiteral("yp"), QStringLiteral("北京"), QStringLiteral("上海"),
                         QStringLiteral("2011-01-20")};

std::string answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// A page whose second half never comes: the connection closes, or falls silent.
TEST_F(CliFetch, TimetablePageCutOffFails) {
  const std::string page = demo::timetableTrainPage("127.0.0.1", "C2001");
  const std::string head = answer(page).substr(0, answer(page).size() - page.size() / 2);
  {
    RawServer whole(RawServer::replyThenClose(answer(page)));
    const CliRun run = cli(whole.host(), kCc);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("C2001\t"), std::string::npos);
  }
  const std::pair<RawServer::Answer, const char*> cuts[] = {
      {RawServer::replyThenClose(head), "bytes remaining to read"},
      {RawServer::replyThenHold(head), "timed out"},
  };
  for (const auto& [cut, reason] : cuts)
    for (const QStringList& command : {kCc, kZz}) {
      SCOPED_TRACE(command.join(' ').toStdString() + ": " + reason);
      RawServer server(cut);
      const CliRun run = cli(server.host(), command);
      EXPECT_EQ(run.exitCode, 1) << run.err;
      EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
      EXPECT_TRUE(server.allClosed());
    }
}

TEST_F(CliFetch, FetchesFailOnAHostThatNeverAnswersOrTrickles) {
  {
    // The connect timeout of the settings (1 s) ends it, for yp as for fetch:
    // the page limit is past the minute the run is waited for.
    const test::FullListenQueue full;
    const QString address = QString::fromStdString("http://" + full.host() + "/");
    // Told by its kind: libcurl words a connect time-out differently from
    // build to build.
    const std::pair<QStringList, const char*> commands[] = {
        {kYp, "corvaly-cli: 远程数据源连接失败，稍后再试！\n"},
        {{QStringLiteral("fetch"), QStringLiteral("--http"), address}, "corvaly-cli: could not connect: "},
    };
    for (const auto& [command, kind] : commands) {
      const CliRun run = cli(full.host(), command, "", 120);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err.rfind(kind, 0), 0u) << run.err;
    }
  }
  RawServer trickle(RawServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", "x", 300));
  const CliRun run = cli(trickle.host(), kYp);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("too slow"), std::string::npos) << run.err;
  EXPECT_TRUE(trickle.allClosed());
}

// A site that refuses the query is told apart from one that cannot be
// reached: the status is named and the settings are not blamed.
TEST_F(CliFetch, ARefusalIsSaidAsARefusal) {
  test::LocalServer site;
  site.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
  site.start();
  const CliRun run = cli(site.host(), kYp);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("corvaly-cli: 网站拒绝了请求（状态 429），稍后再试！\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("corvaly-cli: the remaining-ticket site refused the query (status 429): wait a while"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("check remainingTicketHost"), std::string::npos) << run.err;
}

// A page that is no result page of the site fails as not recognised; a
// result page without trains is an answer, not a failure.
TEST_F(CliFetch, APageNotRecognisedFailsWhereAnEmptyResultDoesNot) {
  std::string stray;
  for (int i = 0; i < 4096; ++i) stray += static_cast<char>((i * 7919 + 13) % 251);
  const std::string noTrains = demo::remainingResultPage("t", {}, 1, 1, "/x?page=");
  const std::string noTimetable = demo::timetableStationsPage("127.0.0.1", "北京", "火星", {});
  struct Case {
    const char* name;
    QStringList command;
    std::string page;
    int exitCode;
  };
  const Case cases[] = {
      {"yp, stray bytes", kYp, stray, 1},
      {"yp, a layout without the result table", kYp, "<html><body><div>维护中</div></body></html>", 1},
      {"yp, no trains", kYp, noTrains, 0},
      {"zz, stray bytes", kZz, stray, 1},
      {"zz, no trains", kZz, noTimetable, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server(RawServer::replyThenClose(answer(c.page)));
    const CliRun run = cli(server.host(), c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("页面无法识别，网站可能已改版") != std::string::npos, c.exitCode == 1) << run.err;
  }
}

// An all-day collection meets failures now and then: resale fails only when
// a board never delivered a page, and sums up each board on stderr.
TEST_F(CliFetch, ResaleFailsOnlyForABoardThatNeverDelivered) {
  struct Case {
    const char* name;
    int failedRequests58;  // board 1 answers 500 to this many requests, then its page
    int exitCode;
    const char* summary58;
  };
  const Case cases[] = {
      {"every pass good", 0, 0, "58同城: 2 passes, 2 good\n"},
      {"one pass refused", 1, 0, "58同城: 2 passes, 1 good, failed: refused by the site 1\n"},
      {"never delivered", 2, 1, "58同城: 2 passes, 0 good, failed: refused by the site 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LocalServer boards;
    std::atomic<int> requests58{0};
    boards.server().Get("/huochepiao/.*", [&](const httplib::Request&, httplib::Response& res) {
      if (requests58++ < c.failedRequests58) {
        res.status = 500;  // a failure, not a refusal that would cool the site down
        return;
      }
      res.set_content(demo::resale58Page("link.test", {}), "text/html");
    });
    boards.server().Get("/piao/ticketsearch.php", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(demo::resaleHuochePage(boards.host(), {}), "text/html");
    });
    boards.server().Get("/search.asp", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(demo::resaleHuochepiaoPage({}), "text/html");
    });
    boards.start();
    const std::string h = boards.host();
    const CliRun run = cli(h,
                           {QStringLiteral("resale"), QStringLiteral("--from"), QStringLiteral("北京"),
                            QStringLiteral("--to"), QStringLiteral("上海"), QStringLiteral("--passes"),
                            QStringLiteral("2"), QStringLiteral("--interval"), QStringLiteral("300")},
                           "resaleHost58=" + h + "\nresaleLinkHost58=link.test\nresaleHostHuoche=" + h +
                               "\nresaleHostHuochepiao=" + h + "\nmaxRequestsPerMinute=600\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(std::string("corvaly-cli: ") + c.summary58), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("corvaly-cli: 火车网: 2 passes, 2 good\n"), std::string::npos) << run.err;
  }
}

// A train cell holding a TAB, line breaks, a zero byte and a backslash is no
// train number: its row is left out with a note, the other row prints as one
// record of 13 fields, in TSV and in --json alike.
TEST_F(CliFetch, ForgedRowIsLeftOutWithANote) {
  const std::string forged = std::string("K1\tfake\nK2\r\\x") + '\0' + "y";
  test::LocalServer site;
  site.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    std::vector<demo::RemainingRow> rows(2);
    rows[0].trainNo = forged;
    rows[1].trainNo = "K2";
    for (demo::RemainingRow& row : rows) row.seats = {"1", "0", "", "有", "无"};
    res.set_content(demo::remainingResultPage("t", rows, 1, 1, "/x?page="), "text/html; charset=gb2312");
  });
  site.start();

  const std::string note = "corvaly-cli: 1 row left out: ";
  const CliRun tsv = cli(site.host(), kYp);
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  ASSERT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 1) << tsv.out;
  EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\t'), 12) << tsv.out;
  EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\t')), "K2");
  EXPECT_NE(tsv.err.find(note), std::string::npos) << tsv.err;

  const CliRun json = cli(site.host(), QStringList{QStringLiteral("--json")} << kYp);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const QJsonArray records = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].toObject().value(QStringLiteral("trainNo")).toString(), QStringLiteral("K2"));
  EXPECT_NE(json.err.find(note), std::string::npos) << json.err;
}

}  // namespace
}  // namespace corvaly
