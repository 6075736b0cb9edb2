// SPDX-License-Identifier: GPL-3.0-or-later
// Saved resale searches: their checks, and their place in the watch list
// file under the file's rules.
#include "watch/saved_search.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QTemporaryDir>

#include "core/gbk.h"
#include "support/child_holder.h"
#include "support/file_bytes.h"
#include "watch/watch_store.h"

namespace corvaly {
namespace {

// A fixed now, so that 2026-12-19 is past and 2026-12-20 is today whenever the tests run.
const Clock kClock(QDateTime(QDate(2026, 12, 20), QTime(8, 0)));

using test::bytesOf;
using test::writeBytes;

// Goes through the real checks, so the result has the name and seat they fill in. Input they
// refuse makes std::get throw, so the arguments have to form a valid route. They are UTF-8 and are
// converted because searches hold GBK.
SavedSearch searchFor(const char* from, const char* to, const char* date = "") {
  const auto checked = checkSearchInput({.query = {utf8ToGbk(from), utf8ToGbk(to), "", date}}, kClock);
  return std::get<SavedSearch>(checked);
}

// The name is stored as given, without conversion, so callers pass plain ASCII.
SavedWatch watchNamed(const std::string& name) {
  SavedWatch w;
  w.name = name;
  w.from = utf8ToGbk("北京");
  w.to = utf8ToGbk("上海");
  w.dates = {QDate(2026, 12, 24)};
  w.seatClasses = {2};
  return w;
}

// A refusal carries a message for the command line and, for some faults, a hint that names a field
// of the view. A past day has such a hint; a date that is none, an unknown seat and a bad name
// have just the message.
TEST(SearchInput, TheViewsChecksThenTheNameAndTheSeat) {
  const struct {
    const char* name;
    SearchInput input;
    std::optional<ResaleInputField> field;  // the view's hint, if any
    const char* message;                    // the start of the command line's; empty: accepted
  } cases[] = {
      {"no arrival", {.query = {utf8ToGbk("北京"), "", "", ""}}, ResaleInputField::ArriveStation, "give --from"},
      {"nothing", {}, ResaleInputField::StartStation, "give --from"},
      {"past day", {.query = {"", "", "T107", "2026-12-19"}}, ResaleInputField::StartTime, "--date 2026-12-19"},
      {"not a day", {.query = {"", "", "T107", "2026-12-32"}}, std::nullopt, "--date: not a date"},
      {"unknown seat", {.query = {"", "", "T107", ""}, .seat = "beds"}, std::nullopt, "--seat wants one of"},
      {"name on two lines", {.name = "a\nb", .query = {"", "", "T107", ""}}, std::nullopt, "--name wants"},
      {"train alone, today", {.query = {"", "", "T107", "2026-12-20"}}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto checked = checkSearchInput(c.input, kClock);
    // An empty message marks a case that must be accepted: a train without stations is enough, and
    // today is not yet past.
    if (!*c.message) {
      ASSERT_TRUE(std::holds_alternative<SavedSearch>(checked));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<SearchInputProblem>(checked));
    const SearchInputProblem& problem = std::get<SearchInputProblem>(checked);
    EXPECT_TRUE(problem.message.starts_with(c.message)) << problem.message;
    // Brings a missing hint and a hint's field to one optional type, so a hint where none is
    // expected fails as well.
    EXPECT_EQ(problem.hint ? std::optional(problem.hint->field) : std::nullopt, c.field);
  }
}

TEST(SearchInput, AnUnnamedSearchIsNamedForWhatItAsks) {
  EXPECT_EQ(gbkToUtf8(searchFor("北京", "上海", "2026-12-24").name), "北京-上海 2026-12-24");
  // Without stations the train's number becomes the name.
  const auto train = checkSearchInput({.query = {"", "", "T107", ""}, .seat = utf8ToGbk("硬卧")}, kClock);
  EXPECT_EQ(std::get<SavedSearch>(train).name, "T107");
  EXPECT_EQ(gbkToUtf8(std::get<SavedSearch>(train).seat), "硬卧");
  EXPECT_EQ(gbkToUtf8(searchFor("北京", "上海").seat), "全部");
}

// The watches and the searches share the file: an edit of either keeps the
// other, and what this version does not know, as it stands.
TEST(SearchStore, SearchesLiveBesideTheWatchesAndKeepWhatTheyDoNotKnow) {
  QTemporaryDir dir;
  const QString path = dir.filePath("watches.json");
  // "theme" and the search's "alarm" stand for keys that the store does not know.
  writeBytes(path, R"({"version": 1, "theme": "dark",
    "watches": [{"name": "w", "from": "北京", "to": "上海", "dates": ["2026-12-24"], "seats": ["硬卧"]}],
    "searches": [{"name": "s", "from": "北京", "to": "上海", "date": "2026-12-24", "seat": "硬卧",
                  "alarm": {"tone": 3}}]})");
  WatchStore store(path, kClock);
  const WatchFileRead read = store.read();
  ASSERT_FALSE(read.fault) << read.fault->text().toStdString();
  ASSERT_EQ(read.searches.size(), 1u);
  EXPECT_EQ(gbkToUtf8(read.searches[0].query.startStation), "北京");
  EXPECT_EQ(read.searches[0].query.date, "2026-12-24");

  // One edit of each kind, so that both directions are tried: the watches' edit must keep the
  // searches, and the searches' edit the watches.
  store.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("w2")); });
  store.editSearches([](std::vector<SavedSearch>& s) {
    // The search is changed in place and keeps its name; its unknown "alarm" must come through the
    // rewriting.
    s[0].paused = true;
    s.push_back(searchFor("广州", "深圳"));
  });
  // Parsed directly and not read through the store, whose result has no place for the unknown
  // keys.
  const QJsonObject top = QJsonDocument::fromJson(bytesOf(path)).object();
  EXPECT_EQ(top.value("theme").toString(), "dark");
  EXPECT_EQ(top.value("watches").toArray().size(), 2);
  const QJsonArray searches = top.value("searches").toArray();
  ASSERT_EQ(searches.size(), 2);
  EXPECT_EQ(searches.at(0).toObject().value("alarm").toObject().value("tone").toInt(), 3);
  EXPECT_TRUE(searches.at(0).toObject().value("paused").toBool());
  EXPECT_EQ(store.read().searches.at(1).name, utf8ToGbk("广州-深圳"));

  // The last search gone, the file is as a Corvaly without searches writes it.
  store.editSearches([](std::vector<SavedSearch>& s) { s.clear(); });
  // The key itself has to go; an empty list left behind would not do.
  EXPECT_FALSE(QJsonDocument::fromJson(bytesOf(path)).object().contains("searches"));
  EXPECT_EQ(store.read().watches.size(), 2u);
}

// The window's edits never wait: while another program holds the list's
// lock, trying gives up at once and leaves the file as it was; once the
// lock is free the edit goes through.
TEST(SearchStore, TryingAnEditWhileAnotherProgramHoldsTheLockGivesUpAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("watches.json");
  WatchStore store(path, kClock);
  // Gives the file a first content, so that an edit let through by mistake would show in its
  // bytes.
  store.editSearches([](std::vector<SavedSearch>& s) { s.push_back(searchFor("北京", "上海")); });
  const QByteArray before = bytesOf(path);
  test::ChildHolder holder(
      [&] {
        // Static, so the lock outlives this lambda; a local QLockFile would release it on return.
        static QLockFile lock(path + ".lock");
        return lock.tryLock(0);
      },
      10000);
  // Without a lock really held, the refusal below would prove nothing.
  ASSERT_TRUE(holder.holding());
  bool ran = false;
  // False means that the edit was not made, and the callback must not have been run either.
  EXPECT_FALSE(store.trySearchEdit([&](std::vector<SavedSearch>&) { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ(bytesOf(path), before);
  holder.release();
  EXPECT_TRUE(store.trySearchEdit([](std::vector<SavedSearch>& s) { s.clear(); }));
  EXPECT_TRUE(store.read().searches.empty());
}

// A search the file cannot hold as the checks would make it damages the
// list, as a bad watch does: reported with its place, left as it is, and
// copied aside by the first edit, of the searches as of the watches.
TEST(SearchStore, ADamagedSearchIsReportedKeptAndSetAside) {
  // Each place is the start of the fault's text after the path, and its index counts from 0: the
  // second of two searches with one name is searches[1].
  const struct {
    const char* name;
    QByteArray searches;
    const char* place;
  } cases[] = {
      {"not a list", R"({"name": "s"})", "searches: wants a list"},
      {"not an object", R"([1])", "searches[0]: wants an object"},
      {"no route", R"([{"name": "s", "from": "北京"}])", "searches[0].to"},
      {"bad day", R"([{"name": "s", "train": "T107", "date": "2026-13-01"}])", "searches[0].date"},
      {"unknown seat", R"([{"name": "s", "train": "T107", "seat": "卧"}])", "searches[0].seat"},
      {"name on two lines", R"([{"name": "a\r\nforged", "train": "T107"}])", "searches[0].name"},
      {"two of a name", R"([{"name": "s", "train": "T107"}, {"name": "s", "train": "K1"}])",
       "searches[1].name: a second search"},
      {"paused is no flag", R"([{"name": "s", "train": "T107", "paused": "yes"}])", "searches[0].paused"},
  };
  // The damage is in the searches, yet an edit of the watches rewrites the same file, so both
  // kinds of edit have to save the old bytes first.
  for (const bool editSearches : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (editSearches ? ", searches edited" : ", watches edited"));
      QTemporaryDir dir;
      const QString path = dir.filePath("watches.json");
      const QByteArray bytes = R"({"version": 1, "watches": [], "searches": )" + c.searches + "}";
      writeBytes(path, bytes);
      WatchStore store(path, kClock);
      const WatchFileRead read = store.read();
      ASSERT_TRUE(read.fault);
      // A damaged list may still be edited, unlike one of a newer version, whose edit throws
      // WatchListReadOnly.
      EXPECT_FALSE(read.fault->readOnly);
      EXPECT_TRUE(read.fault->text().startsWith(path + ": " + c.place)) << read.fault->text().toStdString();
      // Reading alone must not repair or rewrite anything.
      EXPECT_EQ(bytesOf(path), bytes);

      const WatchStore::Edited edited =
          editSearches ? store.editSearches([](std::vector<SavedSearch>& s) { s.push_back(searchFor("北京", "上海")); })
                       : store.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("new")); });
      EXPECT_EQ(bytesOf(edited.setAside), bytes);
      EXPECT_FALSE(store.read().fault);
      // The new file starts without the damaged list's searches, even those that were sound, such
      // as the first of two with one name: an edit of the searches leaves just the one it added,
      // an edit of the watches none.
      EXPECT_EQ(store.read().searches.size(), editSearches ? 1u : 0u);
    }
  }
}

TEST(SearchStore, AListOfANewerVersionKeepsItsSearches) {
  QTemporaryDir dir;
  const QString path = dir.filePath("watches.json");
  // This search has no route, which would be damage in version 1; the newer version has to be
  // noticed first.
  const QByteArray newer = R"({"version": 2, "watches": [], "searches": [{"name": "s", "boards": []}]})";
  writeBytes(path, newer);
  WatchStore store(path, kClock);
  bool changed = false;
  // The throw has to come before the callback is run, which the flag checks.
  EXPECT_THROW(store.editSearches([&](std::vector<SavedSearch>& s) {
    changed = true;
    s.clear();
  }),
               WatchListReadOnly);
  EXPECT_FALSE(changed);
  EXPECT_EQ(bytesOf(path), newer);
  // Hidden files are counted too, so neither a copy set aside nor a lock file may remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"watches.json"});
}

}  // namespace
}  // namespace corvaly
