// SPDX-License-Identifier: GPL-3.0-or-later
// Remembering the release fetched last: where the state file lives, that it
// reads back, and that a damaged one counts as none.

#include "update/fetched_release.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/env_guard.h"
#include "support/file_size_limit.h"

namespace corvaly {
namespace {

TEST(FetchedRelease, TheStateFileFollowsXdgStateHome) {
  test::EnvGuard env;
  const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/corvaly/fetched-release.json");
  struct Case {
    std::optional<std::string> value;  // nothing: unset
    QString file;
  };
  const Case cases[] = {
      {"/var/tmp/state", QStringLiteral("/var/tmp/state/corvaly/fetched-release.json")},
      {std::nullopt, fallback},
      {"", fallback},
      {"relative/state", fallback},  // only an absolute path counts
  };
  for (const Case& c : cases) {
    c.value ? env.set("XDG_STATE_HOME", *c.value) : env.unset("XDG_STATE_HOME");
    EXPECT_EQ(fetchedReleaseStateFile(), c.file) << c.value.value_or("<unset>");
  }
}

TEST(FetchedRelease, ARememberedReleaseReadsBackAndReplacesTheOlderOne) {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("not/yet/made/fetched-release.json"));
  EXPECT_EQ(fetchedVersionDate(state), 0);
  ASSERT_TRUE(
      rememberFetchedRelease(state, {"http://u.example/a.bin", 201102011200, ""}, dir.filePath("a.bin")));
  EXPECT_EQ(fetchedVersionDate(state), 201102011200);
  // An address that is not UTF-8 is still remembered.
  ASSERT_TRUE(
      rememberFetchedRelease(state, {"http://u.example/\xB1\xB1.bin", 201103011200, ""}, dir.filePath("b")));
  EXPECT_EQ(fetchedVersionDate(state), 201103011200);
  EXPECT_EQ(QDir(QFileInfo(state).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("fetched-release.json")});
}

TEST(FetchedRelease, ADamagedStateFileCountsAsNone) {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("fetched-release.json"));
  const std::string cases[] = {
      "",
      "{\"versionDate\":2011020",              // cut off
      "[201102011200]",                        // not an object
      "{\"url\":\"http://u.example/a.bin\"}",  // no date
      "{\"versionDate\":\"201102011200\"}",    // a text, not a number
      "{\"versionDate\":2011020112.5}",
      "{\"versionDate\":99999999999999999999}",                         // past 64 bits
      std::string(100 * 1024, ' ') + "{\"versionDate\":201102011200}",  // far too large for ours
  };
  for (const std::string& text : cases) {
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    EXPECT_EQ(fetchedVersionDate(state), 0) << text.substr(0, 60);
  }
}

// On a full disk the note says it was not written and keeps the one before.
TEST(FetchedRelease, ANoteThatDoesNotFitKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("fetched-release.json"));
  ASSERT_TRUE(rememberFetchedRelease(state, {"http://u.example/a.bin", 201102011200, ""}, dir.filePath("a")));
  const test::LimitedWrite written = test::writeUnderFileSizeLimit(20, [&] {
    return rememberFetchedRelease(state, {"http://u.example/b.bin", 201103011200, ""}, dir.filePath("b"));
  });
  EXPECT_EQ(written, test::LimitedWrite::Refused);
  EXPECT_EQ(fetchedVersionDate(state), 201102011200);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fetched-release.json"});
}

}  // namespace
}  // namespace corvaly
