// corvaly-cli against misbehaving sites: a fetch that does not complete ends
// the command with exit status 1 and the reason on stderr, within the limits
// of its settings; a page cannot forge the records it prints.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "pages/remaining_site.h"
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

  // Runs corvaly-cli with both sites at `host` and short limits.
  CliRun cli(const std::string& host, const QStringList& command) {
    const QString config = dir_.filePath(QStringLiteral("corvaly.ini"));
    std::ofstream(config.toStdString())
        << "remainingTicketHost=" << host << "\ntimetableHost=" << host
        << "\nconnectTimeoutSeconds=1\nlowSpeedSeconds=1\npageTimeoutSeconds=3\n";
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
    // The connect timeout of the settings (1 s) ends it, for yp as for fetch.
    const test::FullListenQueue full;
    const QString address = QString::fromStdString("http://" + full.host() + "/");
    for (const QStringList& command :
         {kYp, QStringList{QStringLiteral("fetch"), QStringLiteral("--http"), address}}) {
      const CliRun run = cli(full.host(), command);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find("after 100"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("Timeout was reached"), std::string::npos) << run.err;
    }
  }
  RawServer trickle(RawServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", "x", 300));
  const CliRun run = cli(trickle.host(), kYp);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("too slow"), std::string::npos) << run.err;
  EXPECT_TRUE(trickle.allClosed());
}

// A train cell holding a TAB, line breaks, a zero byte and a backslash prints
// as one record of 13 fields; --json carries the text unchanged.
TEST_F(CliFetch, ForgedRowPrintsAsOneRecord) {
  const std::string forged = std::string("K1\tfake\nK2\r\\x") + '\0' + "y";
  test::LocalServer site;
  site.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    demo::RemainingRow row;
    row.trainNo = forged;
    row.seats = {"1", "0", "", "有", "无"};
    res.set_content(demo::remainingResultPage("t", {row}, 1, 1, "/x?page="), "text/html; charset=gb2312");
  });
  site.start();

  const CliRun tsv = cli(site.host(), kYp);
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  ASSERT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 1) << tsv.out;
  EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\t'), 12) << tsv.out;
  EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\t')), "K1\\tfake\\nK2\\r\\\\x\\0y");

  const CliRun json = cli(site.host(), QStringList{QStringLiteral("--json")} << kYp);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const QJsonArray records = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].toObject().value(QStringLiteral("trainNo")).toString().toStdString(), forged);
}

}  // namespace
}  // namespace corvaly
