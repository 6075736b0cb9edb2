// SPDX-License-Identifier: GPL-3.0-or-later
// The history file holds the user's routes and days: the file, its log and
// its index, and the folders made for them, are the user's alone, whatever
// the umask lets others have.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "history/history_writer.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(HistoryFileMode, AFileAndItsFoldersAreMadeForTheUserAlone) {
  test::ensureApp();
  const Umask everyoneReads(022);
  QTemporaryDir dir;
  const QString top = dir.filePath(QStringLiteral("data"));
  const QString path = top + QStringLiteral("/corvaly/history.sqlite");
  const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
  HistoryWriter writer(path, 60, now);
  writer.record(SeatPassRecord{{"北京", "上海", "2026-12-24"}, now.toMSecsSinceEpoch(), true, "watch",
                               {{"G1", {{"硬座", "1", false}}}}});
  ASSERT_TRUE(writer.flush(5000));
  // The log and the index are there while the writer holds the file.
  for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
    EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
  for (const QString& folder : {top, top + QStringLiteral("/corvaly")})
    EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
}

}  // namespace
}  // namespace corvaly
