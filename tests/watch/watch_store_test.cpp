// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "core/gbk.h"

namespace corvaly {
namespace {

// Exercises WatchStore on real files in temporary folders: what it reads, what an edit writes, and
// what is left on disk after a fault, an exception or a kill. An edit hands the list to a callback
// and writes back what the callback made of it; the tests then look through a store or at the raw
// bytes. The fixed clock makes the name of a damaged list's copy predictable. The last tests cover
// the list's path and the numbering of taken names.
const Clock kClock(QDateTime(QDate(2026, 12, 20), QTime(8, 0)));

SavedWatch watchNamed(const std::string& name) {
  SavedWatch w;
  w.name = name;
  w.from = utf8ToGbk("北京");
  w.to = utf8ToGbk("上海");
  w.dates = {QDate(2026, 12, 24)};
  w.seatClasses = {2};
  return w;
}

// A file that cannot be opened gives the same empty bytes as an empty one, so compare the result
// with contents known not to be empty.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it; a failure there leaves only this helper, and the
// calling test goes on. The file is closed on return, before a store reads it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

std::vector<std::string> namesIn(const std::vector<SavedWatch>& watches) {
  std::vector<std::string> names;
  for (const SavedWatch& w : watches) names.push_back(w.name);
  return names;
}

TEST(WatchStore, AMissingFileIsAnEmptyListAndAnEditWritesTheVersion) {
  QTemporaryDir dir;
  // The folder "sub" does not exist yet: reading must cope with that, and the first edit has to
  // create it.
  WatchStore store(dir.filePath("sub/watches.json"), kClock);
  const WatchFileRead none = store.read();
  EXPECT_FALSE(none.fault);
  EXPECT_TRUE(none.watches.empty());
  store.edit([](std::vector<SavedWatch>& watches) { watches.push_back(watchNamed("a")); });
  // Parsed from the raw file, so the version is checked as written and not as the store reads it.
  const QJsonObject top = QJsonDocument::fromJson(bytesOf(store.path())).object();
  EXPECT_EQ(top.value("version").toInt(), kWatchListVersion);
  EXPECT_EQ(top.value("watches").toArray().size(), 1);
  EXPECT_EQ(namesIn(store.read().watches), std::vector<std::string>{"a"});
  EXPECT_FALSE(QFile::exists(store.path() + ".lock"));
}

// Two programs on one list: each edit reads the file again first, so an
// edit made in between is kept.
TEST(WatchStore, AnEditKeepsWhatAnotherProgramWroteMeanwhile) {
  QTemporaryDir dir;
  WatchStore desktop(dir.filePath("watches.json"), kClock);
  WatchStore commandLine(dir.filePath("watches.json"), kClock);
  desktop.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("a")); });
  const std::vector<SavedWatch> shown = desktop.read().watches;
  commandLine.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("b")); });
  // By now the file holds a and b, though shown still has only a. The result of findWatch is used
  // unchecked because a is known to be in the list.
  desktop.edit([](std::vector<SavedWatch>& w) { findWatch(w, "a")->paused = true; });
  const std::vector<SavedWatch> now = desktop.read().watches;
  EXPECT_EQ(namesIn(now), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(now[0].paused);
  EXPECT_EQ(shown.size(), 1u);
}

TEST(WatchStore, MembersOfANewerRevisionAreWrittenBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("watches.json");
  // Unknown members stand at both levels, "sound" beside the list and "colour" and "notes" inside
  // a watch. Adding b must carry them along, nested values included.
  writeBytes(path, R"({"version": 1, "sound": "bell",
    "watches": [{"name": "a", "from": "北京", "to": "上海", "dates": ["2026-12-24"], "seats": ["硬卧"],
                 "colour": "red", "notes": {"x": [1, 2]}}]})");
  WatchStore store(path, kClock);
  store.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("b")); });
  const QJsonObject top = QJsonDocument::fromJson(bytesOf(path)).object();
  EXPECT_EQ(top.value("sound").toString(), QStringLiteral("bell"));
  const QJsonObject first = top.value("watches").toArray().at(0).toObject();
  EXPECT_EQ(first.value("colour").toString(), QStringLiteral("red"));
  EXPECT_EQ(first.value("notes").toObject().value("x").toArray().size(), 2);
}

// A list that cannot be read is named with the place of its fault and left
// as it is; the first edit keeps a copy of it before writing a new list.
TEST(WatchStore, AnUnreadableListIsReportedAndKept) {
  // place is what must follow the path and ": " in the message. Broken JSON is located by line and
  // column, a bad value by its member with indices from 0: "watches[0].dates[1]" is the first
  // watch's second day, 32 December.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* place;
  } cases[] = {
      {"cut short", "{\n  \"version\": 1,\n  \"watches\": [ {\"name\": ", "line 3, column"},
      {"not an object", "[1, 2]", "line 1, column 1"},
      {"no version", R"({"watches": []})", "version"},
      {"newer version", R"({"version": 7, "watches": []})", "version"},
      {"bad day", R"({"version": 1, "watches": [{"name": "a", "from": "北京", "to": "上海",
                       "dates": ["2026-12-24", "2026-12-32"], "seats": ["硬卧"]}]})",
       "watches[0].dates[1]"},
      {"two of a name",
       R"({"version": 1, "watches": [{"name": "a", "from": "北京", "to": "上海", "dates": ["2026-12-24"], "seats": ["硬卧"]},
                                    {"name": "a", "from": "北京", "to": "上海", "dates": ["2026-12-24"], "seats": ["硬卧"]}]})",
       "watches[1].name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("watches.json");
    writeBytes(path, c.bytes);
    WatchStore store(path, kClock);
    const WatchFileRead read = store.read();
    // Has to be an ASSERT, since the fault is dereferenced below.
    ASSERT_TRUE(read.fault);
    EXPECT_TRUE(read.watches.empty());
    EXPECT_TRUE(read.fault->text().startsWith(path + ": " + c.place)) << read.fault->text().toStdString();
    EXPECT_EQ(bytesOf(path), c.bytes);

    const WatchStore::Edited edited =
        store.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("new")); });
    // The suffix is kClock's time, 2026-12-20 08:00:00.
    EXPECT_EQ(edited.setAside, path + ".damaged-20261220-080000");
    EXPECT_EQ(bytesOf(edited.setAside), c.bytes);
    // The new list starts empty: even the readable watch named a in some of the cases is not
    // carried over.
    EXPECT_EQ(namesIn(store.read().watches), std::vector<std::string>{"new"});
  }
}

TEST(WatchStore, AnEditThatThrowsWritesNothing) {
  QTemporaryDir dir;
  WatchStore store(dir.filePath("watches.json"), kClock);
  store.edit([](std::vector<SavedWatch>& w) { w.push_back(watchNamed("a")); });
  const QByteArray before = bytesOf(store.path());
  // The callback empties the list before it throws, so a store that wrote the list anyway would
  // change the file's bytes.
  EXPECT_THROW(store.edit([](std::vector<SavedWatch>& w) {
    w.clear();
    throw std::runtime_error("refused");
  }),
               std::runtime_error);
  EXPECT_EQ(bytesOf(store.path()), before);
  EXPECT_FALSE(QFile::exists(store.path() + ".lock"));
}

// A program killed while it writes leaves the old list or the new one,
// never a mix of both: the list is written beside the old one and renamed.
TEST(WatchStore, AKillInTheMiddleOfAWriteLeavesTheOldListOrTheNew) {
  QTemporaryDir dir;
  const QString path = dir.filePath("watches.json");
  std::vector<SavedWatch> small, large;
  // The first 200 go to small and the next 200 to large, which then gets small's in front: 200
  // watches against 400, so the size alone tells which list was read.
  for (int i = 0; i < 400; ++i) (i < 200 ? small : large).push_back(watchNamed("w" + std::to_string(i)));
  large.insert(large.begin(), small.begin(), small.end());
  WatchStore(path, kClock).edit([&](std::vector<SavedWatch>& w) { w = small; });
  for (int round = 0; round < 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WatchStore store(path, kClock);
      // Never returns, so the child leaves only by the kill and runs none of the parent's checks
      // or clean-up. It writes large when i is even and small when it is odd.
      for (int i = 0;; ++i) store.edit([&](std::vector<SavedWatch>& w) { w = i % 2 ? small : large; });
    }
    // From 2 ms in the first round to 51.3 ms in the last, so that the kills fall at different
    // points of a write.
    usleep(static_cast<useconds_t>(2000 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing writes while the list is read.
    waitpid(child, &status, 0);
    const WatchFileRead read = WatchStore(path, kClock).read();
    ASSERT_FALSE(read.fault) << read.fault->text().toStdString();
    ASSERT_TRUE(read.watches.size() == small.size() || read.watches.size() == large.size())
        << read.watches.size();
  }
  // The lock a killed program left behind is taken as stale.
  WatchStore(path, kClock).edit([](std::vector<SavedWatch>& w) { w.resize(1); });
  // One watch left shows that the edit got through and cut the list down.
  EXPECT_EQ(WatchStore(path, kClock).read().watches.size(), 1u);
}

TEST(WatchStore, TheListLivesBesideTheSettingsFile) {
  Settings settings;
  settings.file = "/home/me/trips/demo.ini";
  EXPECT_EQ(watchListPath(settings), QStringLiteral("/home/me/trips/watches.json"));
}

// The number is the first free one from 2 up: "a (2)" is taken, so a becomes "a (3)", while b
// becomes "b (2)". A free name such as c comes back unchanged.
TEST(WatchNames, ATakenNameGetsANumber) {
  const std::vector<SavedWatch> watches{watchNamed("a"), watchNamed("a (2)"), watchNamed("b")};
  EXPECT_EQ(freeWatchName(watches, "c"), "c");
  EXPECT_EQ(freeWatchName(watches, "a"), "a (3)");
  EXPECT_EQ(freeWatchName(watches, "b"), "b (2)");
}

}  // namespace
}  // namespace corvaly
