// SPDX-License-Identifier: GPL-3.0-or-later
// Following a site's change as a user does: the description in effect copied
// into the user's folder, broken and mended, and saved pages checked by it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

#include "pages/remaining_site.h"
#include "pages/resale_sites.h"
#include "pages/timetable_site.h"
#include "support/cli_run.h"
#include "support/env_guard.h"
#include "support/local_server.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

using test::CliRun;

// Runs corvaly-cli on saved or locally served pages and checks that a user's site description
// replaces the built-in one. Each test gets a fresh temporary folder that stands in for the user's
// configuration, so an edited description never reaches the next test. The usual path is to take
// the text `site show` prints, swap one marker, write it under corvaly/sites, and compare what
// `parse` and `site check` then say. Writing the unedited text back must bring the first output
// back. Tests that fetch start a local server first and hand its host to the command in a settings
// file.
class CliSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running as well, so the tests below need no check of
    // their own.
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
    // Set before any command runs, so that descriptions are looked up in this test's folder and
    // not in those of whoever runs the tests.
    env_.set("XDG_CONFIG_HOME", dir_.path().toStdString());
    // An output file stream creates no folders: without this the descriptions written later would
    // be lost without an error.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("corvaly/sites")));
    demo::RemainingRow row;
    row.trainNo = "K123";
    row.seats = {"1", "0", "", "有", "无"};
    page_ = path("page.html");
    // The same row twice, which is why the check below counts 2 rows read and 2 kept. The stream
    // is a temporary, so the file is closed and complete when the statement ends.
    std::ofstream(page_) << demo::remainingResultPage("beijing-shanghai", {row, row}, 1, 1, "/x");
  }

  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  std::string mine() const { return path("corvaly/sites/remaining.yaml"); }

  // The clock is fixed at 2011-01-20 08:00, which puts the queries for 2011-01-21 one day ahead
  // whenever the tests run.
  static CliRun cli(const QStringList& command) {
    return test::runCli(QStringList{QStringLiteral("--now"), QStringLiteral("2011-01-20 08:00:00")} + command);
  }
  CliRun parse() const { return cli({"parse", "yp", QString::fromStdString(page_)}); }
  CliRun check() const { return cli({"site", "check", "remaining", QString::fromStdString(page_)}); }
  // A query of the page as a local site serves it.
  CliRun yp() const {
    // Declared before the server because the handler holds it by reference: locals are destroyed
    // in reverse order, so the page outlives the server.
    const std::string page = readFile(page_);
    test::LocalServer site;
    site.server().Get(R"(/([\w-]+)\.html)", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(page, "text/html; charset=gb2312");
    });
    site.start();
    const std::string config = path("yp.ini");
    std::ofstream(config) << "remainingTicketHost=" << site.host() << "\n";
    // The command has finished before the return destroys the server, so its request is still
    // answered.
    return cli({"--config", QString::fromStdString(config), "yp", "北京", "上海", "2011-01-21"});
  }
  // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives
  // an empty string, not a failure.
  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  QTemporaryDir dir_;
  // Declared after dir_ and so destroyed before it, while the folder its variable names still
  // exists.
  test::EnvGuard env_;
  std::string page_;
};

// Changes the first occurrence only. If there is none the test is marked failed but goes on with
// the text unchanged, so look at this failure before any later one.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

TEST_F(CliSite, AUsersFixWinsAndACheckNamesTheMarker) {
  // Taken while the user's folder is still empty, so this is the built-in text.
  const CliRun shown = cli({"site", "show", "remaining"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const CliRun before = parse();
  ASSERT_EQ(before.exitCode, 0) << before.err;

  std::ofstream(mine()) << replaced(shown.out, "marker: '<tr class=\"th2\">'", "marker: '<tr class=\"row\">'");
  const CliRun listed = cli({"site", "list"});
  // The whole list is compared, so the order of the sites counts too. Only the edited site names a
  // file; the other five stay built in.
  EXPECT_EQ(listed.out, "remaining\t余票查询\t1\t" + mine() +
                            "\nsp58\t58同城\t1\tbuilt in\nsphuoche\t火车网\t1\tbuilt in\nsphuochepiao\t火车票网\t1\tbuilt in"
                            "\ntimetable-stations\t站站查询\t1\tbuilt in\ntimetable-train\t车次查询\t1\tbuilt in\n");
  // The page holds its frame but neither a row nor the site's words for no
  // trains: not recognised, by the query as by the check, which names the
  // marker it found and those it did not.
  const CliRun brokenParse = parse();
  EXPECT_EQ(brokenParse.exitCode, 1) << brokenParse.err;
  EXPECT_EQ(brokenParse.out, "");
  EXPECT_NE(brokenParse.err.find("页面无法识别"), std::string::npos) << brokenParse.err;
  const CliRun brokenQuery = yp();
  EXPECT_EQ(brokenQuery.exitCode, 1) << brokenQuery.err;
  EXPECT_NE(brokenQuery.err.find("页面无法识别"), std::string::npos) << brokenQuery.err;
  const CliRun broken = check();
  EXPECT_EQ(broken.exitCode, 1) << broken.out;
  EXPECT_NE(broken.out.find("not recognised: the frame marker \"<tr class=\"th1\">\" is on the page, but neither "
                            "the row marker \"<tr class=\"row\">\" nor an empty-page text (\"没有找到符合条件的车次\")"),
            std::string::npos)
      << broken.out;

  // Opening the stream empties the file first, so nothing of the broken text remains. The user's
  // file is still there, now with the built-in text.
  std::ofstream(mine()) << shown.out;
  EXPECT_EQ(parse().out, before.out);
  EXPECT_EQ(yp().exitCode, 0);
  const CliRun mended = check();
  EXPECT_EQ(mended.exitCode, 0) << mended.out;
  EXPECT_NE(mended.out.find("recognised by the row marker \"<tr class=\"th2\">\""), std::string::npos);
  EXPECT_NE(mended.out.find("2 rows read, 2 kept, 0 dropped"), std::string::npos) << mended.out;
}

TEST_F(CliSite, AFileWithATypoIsRefusedWithItsPlaceAndTheBuiltInOneUsed) {
  const CliRun before = parse();
  // The line break in the search text ties the match to a key at the very start of a line, so an
  // indented key of that name is left alone.
  std::ofstream(mine()) << replaced(cli({"site", "show", "remaining"}).out, "\nrows:", "\nrowz:");
  const CliRun after = parse();
  // A refused description does not fail the command: the status and output stay as before, and
  // only stderr tells of it.
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.out, before.out);
  EXPECT_NE(after.err.find(mine() + ":"), std::string::npos) << after.err;
  EXPECT_NE(after.err.find(": unknown member \"rowz\" in the description (using the built-in description"),
            std::string::npos)
      << after.err;
}

TEST_F(CliSite, ACheckFailsForAPageNoMarkerRecognises) {
  // This page lacks the frame marker too, so the message begins "none of" where a page with its
  // frame gets "neither".
  std::ofstream(path("other.html")) << "<html>maintenance</html>";
  const CliRun run = cli({"site", "check", "remaining", QString::fromStdString(path("other.html"))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("not recognised: none of the row marker \"<tr class=\"th2\">\""), std::string::npos)
      << run.out;
}

// The timetable's by-train page follows the same rule: its frame without a
// stop or its words for an unknown train is a changed layout; a user's
// description of it wins.
TEST_F(CliSite, ATimetablePageWithItsFrameButNoStopIsNotRecognised) {
  const std::string page = path("train.html");
  std::ofstream(page) << demo::timetableTrainPage("skb.test", "K599");
  // Runs the command anew at each call, so the result follows whichever description is in the
  // folder at that moment.
  const auto parseCc = [&] { return cli({"parse", "cc", QString::fromStdString(page)}); };
  const CliRun before = parseCc();
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // Without this, two empty outputs would satisfy the comparison at the end.
  ASSERT_NE(before.out, "");
  const CliRun shown = cli({"site", "show", "timetable-train"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // The file is called train.yaml while the site is timetable-train, yet it takes effect: the file
  // name need not be the id.
  std::ofstream(path("corvaly/sites/train.yaml"))
      << replaced(shown.out, "marker: '<tr bgcolor=\"#ffffff\" onMouseOver'", "marker: '<tr class=\"stop\">'");
  const CliRun broken = parseCc();
  EXPECT_EQ(broken.exitCode, 1) << broken.err;
  EXPECT_NE(broken.err.find("页面无法识别"), std::string::npos) << broken.err;
  const CliRun checked = cli({"site", "check", "timetable-train", QString::fromStdString(page)});
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_NE(checked.out.find("neither the row marker \"<tr class=\"stop\">\""), std::string::npos) << checked.out;
  std::ofstream(path("corvaly/sites/train.yaml")) << shown.out;
  EXPECT_EQ(parseCc().out, before.out);
}

// A board is read by its description in effect too: a user's file of its id
// wins, and the check reads the board's page as a collection does.
TEST_F(CliSite, ABoardIsReadByTheUsersDescription) {
  demo::ResalePost post;
  post.id = "p1";
  post.trainNo = "K599";
  post.from = "上海";
  post.to = "杭州";
  post.seat = "硬卧";
  post.departDate = QDate(2011, 1, 25);
  // Half an hour before the fixed clock, with the departure five days after it.
  post.postTime = QDateTime(QDate(2011, 1, 20), QTime(7, 30));
  const std::string page = path("board.html");
  std::ofstream(page) << demo::resaleHuochepiaoPage({post});
  const auto parseBoard = [&] { return cli({"parse", "sphuochepiao", QString::fromStdString(page)}); };
  const CliRun before = parseBoard();
  ASSERT_EQ(before.exitCode, 0) << before.err;
  ASSERT_NE(before.out.find("K599"), std::string::npos) << before.out;
  const CliRun checked = cli({"site", "check", "sphuochepiao", QString::fromStdString(page)});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  EXPECT_NE(checked.out.find("1 rows read, 1 kept, 0 dropped"), std::string::npos) << checked.out;

  const CliRun shown = cli({"site", "show", "sphuochepiao"});
  std::ofstream(path("corvaly/sites/board.yaml"))
      << replaced(shown.out, "marker: '<li class=\"c1\">'", "marker: '<li class=\"first\">'");
  // The board's page without posts has no words for it: its frame alone is
  // a page without posts.
  const CliRun broken = parseBoard();
  // Unlike the two sites above, the status stays 0 here, so the missing K599 is what shows that
  // the user's marker was used.
  EXPECT_EQ(broken.exitCode, 0) << broken.err;
  EXPECT_EQ(broken.out.find("K599"), std::string::npos) << broken.out;
  std::ofstream(path("corvaly/sites/board.yaml")) << shown.out;
  EXPECT_EQ(parseBoard().out, before.out);
}

// The page a query would fetch, saved as it came, checks as the query reads it.
TEST_F(CliSite, ASavedPageIsThePageAsFetched) {
  std::ifstream in(page_, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  test::LocalServer site;
  std::string asked;
  // The target is the path with its query, kept so that the test can compare exactly what was
  // asked.
  site.server().Get(R"(/([\w-]+)\.html)", [&](const httplib::Request& req, httplib::Response& res) {
    asked = req.target;
    res.set_content(page, "text/html; charset=gb2312");
  });
  site.start();
  const std::string config = path("corvaly.ini");
  std::ofstream(config) << "remainingTicketHost=" << site.host() << "\n";
  const std::string saved = path("saved.html");
  const CliRun run = cli({"--config", QString::fromStdString(config), "site", "save", "remaining", "北京", "上海",
                          "2011-01-21", QString::fromStdString(saved)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(asked, "/beijing-shanghai.html?date=2011-01-21&checi=&page=");
  std::ifstream back(saved, std::ios::binary);
  // Compared byte by byte, so a page converted to another encoding on its way to the file would
  // fail.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), page);
  EXPECT_EQ(cli({"site", "check", "remaining", QString::fromStdString(saved)}).exitCode, 0);
}

// Every site whose query site save makes saves the page that query fetches.
TEST_F(CliSite, APageOfEachSiteIsSavedAsFetched) {
  test::LocalServer site;
  std::string asked;
  site.server().Get(R"(/chaxun/(\w+)\.asp)", [&](const httplib::Request& req, httplib::Response& res) {
    asked = req.target;
    // The path comes without the query, so it can be compared whole. Any other page under /chaxun/
    // is answered as a station search.
    res.set_content(req.path == "/chaxun/resultc.asp" ? demo::timetableTrainPage(site.host(), "K599")
                                                      : demo::timetableStationsPage(site.host(), "上海", "杭州", {}),
                    "text/html; charset=gb2312");
  });
  site.server().Get("/search.asp", [&](const httplib::Request& req, httplib::Response& res) {
    asked = req.target;
    res.set_content(demo::resaleHuochepiaoPage({}), "text/html");
  });
  site.start();
  const std::string config = path("corvaly.ini");
  // One server plays both hosts, which works because their paths differ.
  std::ofstream(config) << "timetableHost=" << site.host() << "\nresaleHostHuochepiao=" << site.host() << "\n";
  const struct {
    // The site's id comes first, then the words of its query; the id is used again for the check.
    QStringList query;
    // Station names go out as percent-encoded GBK: 上海 is the four bytes C9 CF BA A3.
    const char* asked;
  } cases[] = {
      {{"timetable-train", "K599"}, "/chaxun/resultc.asp?txtCheCi=K599"},
      {{"timetable-stations", "上海", "杭州"}, "/chaxun/result.asp?txtChuFa=%C9%CF%BA%A3&txtDaoDa=%BA%BC%D6%DD"},
      {{"sphuochepiao", "上海", "杭州"}, "/search.asp?chufa=%C9%CF%BA%A3&daoda=%BA%BC%D6%DD"},
  };
  // The value asked is not cleared between rounds, but each case expects a different one, so a
  // request that never came still fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const std::string saved = path("saved.html");
    const CliRun run =
        cli(QStringList{"--config", QString::fromStdString(config), "site", "save"} + c.query + QStringList{QString::fromStdString(saved)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(asked, c.asked);
    const CliRun checked =
        cli({"--config", QString::fromStdString(config), "site", "check", c.query[0], QString::fromStdString(saved)});
    EXPECT_EQ(checked.exitCode, 0) << checked.out;
  }
  // An empty train number must be refused before the output file is created.
  const CliRun refused = cli({"--config", QString::fromStdString(config), "site", "save", "timetable-train", "", path("x.html").c_str()});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.html"))));
}

}  // namespace
}  // namespace corvaly
