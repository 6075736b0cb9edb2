// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "sites/built_in_sites.h"
#include "sites/site_catalog.h"
#include "sites/site_host.h"
#include "sites/site_loader.h"
#include "sites/site_reader.h"

namespace corvaly {
namespace {

// A small site: rows open with <tr class="r"> and a line feed, the train in <b>, the
// station in <i>.
const std::string kSmall = R"(id: small
label: 小站
format: 1
kind: remaining
frame: ['<table class="t">']
empty: [没有车次]
rows:
  marker: '<tr class="r">'
fields:
  - name: trainNo
    key: true
    check: {shape: train-number, max: 6}
    steps:
      - between: ["<b>", "</b>"]
  - name: station
    steps:
      - between: ["<i>", "</i>"]
)";

// Replaces the first match in a copy, so kSmall stays whole. If the text is not found, the check
// fails and replace then throws std::out_of_range, so a stale edit cannot pass as an unchanged
// description.
std::string withLine(std::string text, const std::string& line, const std::string& replacement) {
  const size_t at = text.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  return text.replace(at, line.size(), replacement);
}

// Turns the outcome into one string to compare: the message of a SiteLoadError, or "loaded". Any
// other exception goes through to the test.
std::string loadError(const std::string& yaml) {
  try {
    loadSiteDescription(yaml, "small.yaml");
  } catch (const SiteLoadError& e) {
    return e.what();
  }
  return "loaded";
}

TEST(SiteDescriptions, EveryBuiltInOneLoads) {
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(builtInSites().empty());
  for (const BuiltInSite& site : builtInSites()) {
    const SiteDescription d = loadSiteDescription(site.text, std::string(site.file));
    EXPECT_EQ(std::string(site.file), d.id + ".yaml");
    EXPECT_EQ(builtInSite(d.id)->source, "built in");
  }
}

// Typos never pass: every refusal names the file, the line and column from 1
// and what is wrong.
TEST(SiteDescriptions, AFileThatDoesNotLoadSaysWhereAndWhy) {
  // Each case breaks one spot of kSmall, and the position follows from its text. In "max: six" the
  // value starts at column 39 of the twelfth line, after four blanks, "check: {", the shape and
  // "max: ". A missing member has no place of its own, so the start of the mapping that lacks it
  // is named.
  const struct {
    std::string yaml;
    std::string error;
  } cases[] = {
      {withLine(kSmall, "rows:", "rowz:"), "small.yaml:7:1: unknown member \"rowz\" in the description"},
      {withLine(kSmall, "      - between: [\"<i>\", \"</i>\"]", "      - betwen: [\"<i>\", \"</i>\"]"),
       "small.yaml:17:9: unknown step \"betwen\""},
      {withLine(kSmall, "  marker: '<tr class=\"r\">'\n", "  cap: 5\n"),
       "small.yaml:8:3: missing member \"marker\" in rows"},
      {withLine(kSmall, "    check: {shape: train-number, max: 6}\n", ""),
       "small.yaml:10:5: key field \"trainNo\" has no check"},
      {withLine(kSmall, "format: 1", "format: 2"), "small.yaml:3:9: format 2 is newer than this program reads (1)"},
      {withLine(kSmall, "max: 6", "max: six"), "small.yaml:12:39: a whole number from 1 to 10000"},
      {withLine(kSmall, "      - between: [\"<i>\", \"</i>\"]", "      - dates: post-age"),
       "small.yaml:17:16: unknown date step \"post-age\""},
      {withLine(kSmall, "      - between: [\"<i>\", \"</i>\"]", "      - if: {test: [], then: []}"),
       "small.yaml:17:13: missing member \"has\" in if"},
      {"id: [", "small.yaml:1:"},
  };
  for (const auto& c : cases) {
    const std::string error = loadError(c.yaml);
    // Only the start is compared, since for "id: [" just the file and line are fixed, not the rest
    // of the message.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
  // The unedited text loads, so each refusal above comes from its edit.
  EXPECT_EQ(loadError(kSmall), "loaded");
}

// dir_ plays the user's folder of descriptions. Each file is closed when write returns, so
// chooseSite, called afterwards, reads it complete.
class UserSites : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) {
    QFile file(dir_.filePath(QString::fromStdString(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  std::string folder() const { return dir_.path().toStdString(); }

  QTemporaryDir dir_;
};

TEST_F(UserSites, AFileWithTheSameIdReplacesTheBuiltInOne) {
  const std::string builtIn(builtInSite("remaining")->rowMarker);
  std::string mine = std::string(builtInSites().front().text);
  // The edit assumes that the first built-in site is the remaining one; this stops the test if
  // that order changes.
  ASSERT_NE(mine.find("id: remaining"), std::string::npos);
  mine = withLine(mine, "marker: '<tr class=\"th2\">'", "marker: '<tr class=\"row\">'");
  // The file name differs from the id on purpose: a file that loads is matched by the id inside
  // it. The changed row marker then shows which description was chosen.
  write("mine.yaml", mine);
  write("small.yaml", kSmall);  // another id: no say over this one
  const SiteChoice choice = chooseSite("remaining", folder());
  EXPECT_EQ(choice.problem, "");
  EXPECT_EQ(choice.site->rowMarker, "<tr class=\"row\">");
  EXPECT_EQ(choice.site->source, dir_.filePath("mine.yaml").toStdString());
  EXPECT_EQ(chooseSite("small", folder()).site->label, "小站");
}

TEST_F(UserSites, AFileThatDoesNotLoadIsReportedAndTheBuiltInOneUsed) {
  write("remaining.yaml", withLine(std::string(builtInSites().front().text), "rows:", "rowz:"));
  write("other.yaml", "id: [");  // unreadable, and by its name about another site
  const SiteChoice choice = chooseSite("remaining", folder());
  EXPECT_EQ(choice.site, builtInSite("remaining"));
  // The problem must begin with the path of the broken file itself, so other.yaml, whose id cannot
  // be read, may not be reported in its place.
  const std::string where = dir_.filePath("remaining.yaml").toStdString() + ":";
  EXPECT_EQ(choice.problem.substr(0, where.size()), where) << choice.problem;
  EXPECT_NE(choice.problem.find("unknown member \"rowz\""), std::string::npos) << choice.problem;
  EXPECT_NE(choice.problem.find("using the built-in description"), std::string::npos) << choice.problem;
}

// One page and what its reading must report. Dropped rows count from 1, so a bad second row is {2,
// "trainNo", "train-number"}. An empty recognisedBy goes with a page that is not recognised, and
// emptied counts fields cleared in rows that were kept.
struct ReadCase {
  const char* what;
  std::string page;  // UTF-8
  const char* recognisedBy;
  int kept;
  std::vector<DroppedSiteRow> dropped;
  int emptied;
};

// What a page reading tells `site check`: the marker that recognised the
// page, rows kept, rows dropped with their key field and check, fields emptied.
TEST(SiteReader, TellsWhatItFound) {
  const SiteDescription site = loadSiteDescription(kSmall, "small.yaml");
  // A bad key drops its row, as with the control character after G, while a bad station is only
  // emptied and the row stays. A row with no train number at all is neither kept nor listed as
  // dropped. The frame needs rows or the words for none, but those words are enough without the
  // frame.
  const ReadCase cases[] = {
      {"rows", "<tr class=\"r\">\n<b>G1</b><i>北京</i><tr class=\"r\">\n<b>G\x01</b><i>x</i>", "row marker", 1,
       {{2, "trainNo", "train-number"}}, 0},
      {"a frame that says there is nothing", "<table class=\"t\"><p>没有车次</p></table>", "frame marker", 0, {}, 0},
      {"a frame without rows or the words for none", "<table class=\"t\"></table>", "", 0, {}, 0},
      {"an empty page without the frame", "<p>没有车次</p>", "empty marker", 0, {}, 0},
      {"neither", "<p>maintenance</p>", "", 0, {}, 0},
      {"a station spliced with what follows", "<tr class=\"r\">\n<b>G1</b><i>" + std::string(70, 'x') + "</i>",
       "row marker", 1, {}, 1},
      {"no train number", "<tr class=\"r\">\n<i>x</i>", "row marker", 0, {}, 0},
  };
  for (const ReadCase& c : cases) {
    const std::string page = utf8ToGbk(c.page);
    // The callback gives -1 for these recognised pages, so a start value of -2 shows that it did
    // not run for the others.
    int pages = -2;
    const SitePageReading r = readSitePage(site, page, {}, [&](int n) { pages = n; }, {});
    EXPECT_EQ(r.recognisedBy, c.recognisedBy) << c.what;
    EXPECT_EQ(r.kept, c.kept) << c.what;
    // Equal sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(r.dropped.size(), c.dropped.size()) << c.what;
    for (size_t i = 0; i < r.dropped.size(); ++i) {
      EXPECT_EQ(r.dropped[i].row, c.dropped[i].row) << c.what;
      EXPECT_EQ(r.dropped[i].field, c.dropped[i].field) << c.what;
      EXPECT_EQ(r.dropped[i].check, c.dropped[i].check) << c.what;
    }
    EXPECT_EQ(r.emptiedFields(), c.emptied) << c.what;
    if (c.emptied) EXPECT_EQ(r.emptied.at("station"), c.emptied) << c.what;
    EXPECT_EQ(pages, r.recognised() ? -1 : -2) << c.what;
    // requireReadPage goes by recognition, not by rows: an empty but recognised page passes, and
    // an unrecognised one throws PageNotRecognised.
    if (r.recognised())
      EXPECT_NO_THROW(requireReadPage(r, page)) << c.what;
    else
      EXPECT_THROW(requireReadPage(r, page), PageNotRecognised) << c.what;
  }
  // A site whose empty page has no words for it: its frame alone is a page
  // without rows.
  const SiteDescription wordless = loadSiteDescription(withLine(kSmall, "empty: [没有车次]\n", ""), "small.yaml");
  // The same page is refused above, where the description lists words for an empty result that the
  // page lacks.
  EXPECT_EQ(readSitePage(wordless, "<table class=\"t\"></table>", {}, {}, {}).recognisedBy, "frame marker");
}

// The steps that keep a count of cells within a row, choose a layout, and
// name the site's host, as a description writes them.
TEST(SiteSteps, ReadARowAsWritten) {
  // Steps run left to right, each on what the one before left. Skipping two <u> in a row that
  // holds two leaves "b</u>", so between finds nothing; without until it would run on and return
  // "next". An if tests a copy: then and else start from the value before the test, which is why
  // skipping one <u> there yields "b".
  const struct {
    const char* what;
    const char* steps;  // YAML, after "steps:"
    const char* row;
    const char* value;
  } cases[] = {
      {"from, found", "[from: '<u>', between: ['<u>', '</u>']]", "<u>a</u>", "a"},
      {"from, missing: nothing, not the whole row", "[from: '<q>', skip: '<u>', between: ['<u>', '</u>']]",
       "<u>a</u><u>b</u>", ""},
      {"until keeps the count within the row", "[until: '</tr>', skip: {mark: '<u>', times: 2}, between: ['<u>', '</u>']]",
       "<u>a</u><u>b</u></tr><u>next</u>", ""},
      {"until without its text", "[until: '</tr>', skip: {mark: '<u>', times: 1}, between: ['<u>', '</u>']]",
       "<u>a</u><u>b</u>", "b"},
      {"if, test holds a text", "[if: {test: [between: ['<i>', '</i>']], has: [D, C], then: [constant: motor], else: [constant: usual]}]",
       "<i>2小时(CRH2C)</i>", "motor"},
      {"if, test holds none", "[if: {test: [between: ['<i>', '</i>']], has: [D, C], then: [constant: motor], else: [constant: usual]}]",
       "<i>2小时</i>", "usual"},
      {"if, the branch goes on from the value before the test",
       "[if: {test: [between: ['<i>', '</i>']], has: [x], then: [skip: '<u>']}, between: ['<u>', '</u>']]",
       "<i>x</i><u>a</u><u>b</u>", "b"},
      {"the host", "[from: '{host}/', between: ['\">', '</a>']]",
       "<a href=\"http://other.test/\">旁</a><a href=\"http://kb.test/\">北京</a>", "北京"},
      {"the host without its first character", "[from: '{host.tail}/', between: ['\">', '</a>']]",
       "<a href=\"http://www.b.test/\">旁站</a>", "旁站"},
  };
  for (const auto& c : cases) {
    // Takes out the station's own step, then puts the case's steps on the same line as "steps:",
    // as a YAML flow list.
    const std::string yaml = withLine(kSmall, "      - between: [\"<i>\", \"</i>\"]\n", "") ;
    const SiteDescription site =
        bindSiteHost(loadSiteDescription(withLine(yaml, "  - name: station\n    steps:\n",
                                                  std::string("  - name: station\n    steps: ") + c.steps + "\n"),
                                         "small.yaml"),
                     "kb.test");
    // fields[1] is the station, the second field of kSmall. It is read straight from the row, in
    // GBK, without looking for the row marker first.
    EXPECT_EQ(gbkToUtf8(readSiteField(site.fields[1], utf8ToGbk(c.row))), c.value) << c.what;
  }
}

}  // namespace
}  // namespace corvaly
