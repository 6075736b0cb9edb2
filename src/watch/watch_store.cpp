// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace corvaly {

namespace {

// Reads the watch list strictly and rewrites it whole under a lock. read stops at the first fault
// and returns it as a value with an empty list, while edit throws WatchStoreError when the lock,
// the copy or the write fails. edit locks, reads again, applies the change, copies an unreadable
// file aside and only then commits, so a throw before the commit leaves the old file in place.
// read takes no lock: the new file arrives by a rename, so a reader meets the old list or the new
// one.
constexpr int kLockWaitMs = 10000;
constexpr int kLockRetryMs = 15;
constexpr int kStaleLockMs = 3000;

// Tries again at short steady steps: QLockFile's own wait grows with each
// try, so that among many programs at once one may wait far longer than
// the others.
bool takeLock(QLockFile& lock) {
  QElapsedTimer waited;
  waited.start();
  while (!lock.tryLock(0)) {
    // Only a lock held by someone else is worth waiting for; an error such as a missing permission
    // ends the loop at once. The caller reads lock.error() to tell the two apart.
    if (lock.error() != QLockFile::LockFailedError || waited.elapsed() > kLockWaitMs) return false;
    QThread::msleep(kLockRetryMs);
  }
  return true;
}

QString lineAndColumn(const QByteArray& bytes, int offset) {
  int line = 1, column = 1;
  for (int i = 0; i < std::min<int>(offset, static_cast<int>(bytes.size())); ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
      ++column;  // characters, not the bytes of one
    }
  }
  return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

WatchFileRead faulty(const QString& file, QString place, QString what) {
  WatchFileRead read;
  read.fault = WatchFileFault{file, std::move(place), std::move(what)};
  return read;
}

}  // namespace

QString WatchFileFault::text() const {
  return file + QStringLiteral(": ") + place + QStringLiteral(": ") + what;
}

QString watchListPath(const Settings& settings) {
  const QString dir = settings.file.isEmpty()
                          ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                QStringLiteral("/corvaly")
                          : QFileInfo(settings.file).absolutePath();
  return dir + QStringLiteral("/watches.json");
}

WatchFileRead WatchStore::read() const {
  QFile file(path_);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) return faulty(path_, QStringLiteral("opening"), file.errorString());
  const QByteArray bytes = file.readAll();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return faulty(path_, lineAndColumn(bytes, error.offset), error.errorString());
  if (!document.isObject())
    return faulty(path_, QStringLiteral("line 1, column 1"), QStringLiteral("not a JSON object"));
  const QJsonObject top = document.object();
  const QJsonValue version = top.value(QStringLiteral("version"));
  // toInt gives 0 for a number that is not whole, so 1.5 is refused here just as 0 is.
  if (!version.isDouble() || version.toInt() < 1)
    return faulty(path_, QStringLiteral("version"), QStringLiteral("wants a whole number from 1 up"));
  if (version.toInt() > kWatchListVersion)
    return faulty(path_, QStringLiteral("version"),
                  QStringLiteral("%1 is of a newer Corvaly, this one reads %2")
                      .arg(version.toInt())
                      .arg(kWatchListVersion));
  const QJsonValue list = top.value(QStringLiteral("watches"));
  if (!list.isArray()) return faulty(path_, QStringLiteral("watches"), QStringLiteral("wants a list"));

  WatchFileRead read;
  // The two known members are left out because edit writes them anew; the rest is carried through
  // to the next write.
  for (auto it = top.begin(); it != top.end(); ++it)
    if (it.key() != QLatin1String("version") && it.key() != QLatin1String("watches"))
      read.unknown.insert(it.key(), it.value());
  const QJsonArray watches = list.toArray();
  for (int i = 0; i < watches.size(); ++i) {
    const QString place = QStringLiteral("watches[%1]").arg(i);
    if (!watches.at(i).isObject()) return faulty(path_, place, QStringLiteral("wants an object"));
    auto watch = watchFromJson(watches.at(i).toObject());
    if (const auto* why = std::get_if<std::string>(&watch)) {
      const QString text = QString::fromStdString(*why);
      // The reason must come as "PLACE: WHAT". It is split at the first colon and space, so
      // "dates[0]: no such day" in the second watch gives the place "watches[1].dates[0]" and the
      // text "no such day".
      const qsizetype colon = text.indexOf(QStringLiteral(": "));
      return faulty(path_, place + QLatin1Char('.') + text.left(colon), text.mid(colon + 2));
    }
    SavedWatch& saved = std::get<SavedWatch>(watch);
    // Names must be unique because WatchRunner keys its running watches, and stops their jobs, by
    // name alone.
    if (findWatch(read.watches, saved.name))
      return faulty(path_, place + QStringLiteral(".name"), QStringLiteral("a second watch of that name"));
    read.watches.push_back(std::move(saved));
  }
  return read;
}

QString WatchStore::setAside() const {
  const QString stamp = clock_.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString copy = path_ + QStringLiteral(".damaged-") + stamp;
  // The stamp counts whole seconds, so a second copy within one second would meet the first, and
  // QFile::copy does not overwrite. The names then go on with -2, -3 and so forth.
  for (int n = 2; QFile::exists(copy); ++n) copy = path_ + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
  if (!QFile::copy(path_, copy))
    throw WatchStoreError(
        QStringLiteral(
            "%1: cannot set the unreadable list aside as %2: check the folder's permissions and the "
            "free space")
            .arg(path_, copy)
            .toStdString());
  return copy;
}

WatchStore::Edited WatchStore::edit(const std::function<void(std::vector<SavedWatch>&)>& change) {
  // The folder must exist before the lock file can be made in it, which matters on the first edit
  // ever.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QLockFile lock(path_ + QStringLiteral(".lock"));
  // A holder that is alive keeps its lock however long; this age only
  // frees a lock file left empty by a program killed as it made it.
  lock.setStaleLockTime(kStaleLockMs);
  if (!takeLock(lock))
    throw WatchStoreError(
        (lock.error() == QLockFile::LockFailedError
             ? QStringLiteral("%1.lock: another Corvaly is changing the watch list; try again")
             : QStringLiteral("%1.lock: cannot make the lock file: check the folder's permissions"))
            .arg(path_)
            .toStdString());
  WatchFileRead read = this->read();
  Edited edited;
  // Runs before anything is copied or written, so a throw from it leaves no .damaged copy behind.
  // After a fault it is given an empty list, and the new file holds only what it adds.
  change(read.watches);
  if (read.fault) edited.setAside = setAside();

  QJsonArray watches;
  for (const SavedWatch& watch : read.watches) watches.append(watchToJson(watch));
  // Starts from the unknown members and sets the two known ones over them. After a fault there are
  // none to keep, as read gave up before or without handing them on.
  QJsonObject top = read.unknown;
  top.insert(QStringLiteral("version"), kWatchListVersion);
  top.insert(QStringLiteral("watches"), watches);
  QSaveFile file(path_);
  // The bytes go to a temporary file that takes the old one's place only in commit. If open or
  // write fails, commit is not reached and the temporary file is dropped with the QSaveFile.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QJsonDocument(top).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
    throw WatchStoreError(
        QStringLiteral("%1: cannot write: %2: check the folder's permissions and the free space")
            .arg(path_, file.errorString())
            .toStdString());
  // Moved out only after the commit, so the caller gets a list that is on the disk. The lock is
  // let go when edit returns.
  edited.watches = std::move(read.watches);
  return edited;
}

}  // namespace corvaly
