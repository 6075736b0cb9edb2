// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <unordered_set>

#include "core/atomic_file.h"

namespace corvaly {

namespace {

// Reads and changes the JSON file that holds the saved watches and searches. A read takes no lock
// and returns either the complete lists or the first fault found, with its place. Every change
// goes through editBoth, which takes a lock file, loads the list afresh, applies the caller's
// function in memory and writes the entire file anew. A damaged list is copied aside before it is
// replaced, while a read-only or partly read one makes the edit throw and stays untouched.
constexpr int kLockWaitMs = 10000;
// A full wait of 10000 ms comes to at most about 667 tries at this step.
constexpr int kLockRetryMs = 15;
constexpr int kStaleLockMs = 3000;

// Tries again at short steady steps: QLockFile's own wait grows with each
// try, so that among many programs at once one may wait far longer than
// the others.
bool takeLock(QLockFile& lock, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  while (!lock.tryLock(0)) {
    // Only a lock held by someone else is worth another try; a missing permission, say, ends the
    // loop at once. With waitMs 0 the first failure is final. The caller reads lock.error()
    // afterwards to tell the cases apart.
    if (lock.error() != QLockFile::LockFailedError || waited.elapsed() >= waitMs) return false;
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

// The result carries no watches, searches or unknown keys, so an edit of a damaged list starts
// from an empty one. With readOnly set, editBoth refuses the edit instead.
WatchFileRead faulty(const QString& file, QString place, QString what, bool readOnly = false) {
  WatchFileRead read;
  read.fault = WatchFileFault{file, std::move(place), std::move(what), readOnly};
  return read;
}

// The owner of the file a link at `path` points at, when that is another user.
std::optional<uid_t> foreignLinkTarget(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  struct stat link = {};
  struct stat target = {};
  // lstat looks at the link itself and stat at what it leads to. A plain file, a missing one, a
  // link that leads nowhere and a link to this user's own file all give nullopt.
  if (::lstat(local.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
  if (::stat(local.constData(), &target) != 0 || target.st_uid == ::geteuid()) return std::nullopt;
  return target.st_uid;
}

WatchFileRead readList(const QString& path, const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return faulty(path, lineAndColumn(bytes, error.offset), error.errorString());
  if (!document.isObject())
    return faulty(path, QStringLiteral("line 1, column 1"), QStringLiteral("not a JSON object"));
  const QJsonObject top = document.object();
  const QJsonValue version = top.value(QStringLiteral("version"));
  // toInt gives 0 for a number with a fraction, so 1.5 is turned down here just as 0 is.
  if (!version.isDouble() || version.toInt() < 1)
    return faulty(path, QStringLiteral("version"), QStringLiteral("wants a whole number from 1 up"));
  // Tested before the lists are looked at: a newer layout must count as read-only, not as damage
  // that an edit would set aside and replace.
  if (version.toInt() > kWatchListVersion)
    return faulty(path, QStringLiteral("version"),
                  QStringLiteral("%1 is of a newer Corvaly, this one reads %2: the list is read-only to it; "
                                 "changing it needs a Corvaly that reads version %1")
                      .arg(version.toInt())
                      .arg(kWatchListVersion),
                  true);
  const QJsonValue list = top.value(QStringLiteral("watches"));
  if (!list.isArray()) return faulty(path, QStringLiteral("watches"), QStringLiteral("wants a list"));

  const QJsonValue searchList = top.value(QStringLiteral("searches"));
  // The key may be absent, which reads as no searches; an explicit null is not absent and is a
  // fault.
  if (!searchList.isUndefined() && !searchList.isArray())
    return faulty(path, QStringLiteral("searches"), QStringLiteral("wants a list"));

  WatchFileRead read;
  // Unknown top-level keys are kept so that editBoth can write them back instead of losing them.
  for (auto it = top.begin(); it != top.end(); ++it)
    if (it.key() != QLatin1String("version") && it.key() != QLatin1String("watches") &&
        it.key() != QLatin1String("searches"))
      read.unknown.insert(it.key(), it.value());
  const QJsonArray watches = list.toArray();
  std::unordered_set<std::string> names;
  for (int i = 0; i < watches.size(); ++i) {
    const QString place = QStringLiteral("watches[%1]").arg(i);
    if (!watches.at(i).isObject()) return faulty(path, place, QStringLiteral("wants an object"));
    auto watch = watchFromJson(watches.at(i).toObject());
    if (const auto* why = std::get_if<std::string>(&watch)) {
      const QString text = QString::fromStdString(*why);
      // The message has the form "field: reason". For the third watch, "from: unknown" becomes the
      // place watches[2].from and the reason "unknown".
      const qsizetype colon = text.indexOf(QStringLiteral(": "));
      return faulty(path, place + QLatin1Char('.') + text.left(colon), text.mid(colon + 2));
    }
    SavedWatch& saved = std::get<SavedWatch>(watch);
    // Names must be unique because the runner finds a watch, its jobs and its progress by name
    // alone.
    if (!names.insert(saved.name).second)
      return faulty(path, place + QStringLiteral(".name"), QStringLiteral("a second watch of that name"));
    read.watches.push_back(std::move(saved));
  }
  const QJsonArray searches = searchList.toArray();
  // A set of its own: a search may bear the same name as a watch.
  std::unordered_set<std::string> searchNames;
  for (int i = 0; i < searches.size(); ++i) {
    const QString place = QStringLiteral("searches[%1]").arg(i);
    if (!searches.at(i).isObject()) return faulty(path, place, QStringLiteral("wants an object"));
    auto search = searchFromJson(searches.at(i).toObject());
    if (const auto* why = std::get_if<std::string>(&search)) {
      const QString text = QString::fromStdString(*why);
      const qsizetype colon = text.indexOf(QStringLiteral(": "));
      return faulty(path, place + QLatin1Char('.') + text.left(colon), text.mid(colon + 2));
    }
    SavedSearch& saved = std::get<SavedSearch>(search);
    if (!searchNames.insert(saved.name).second)
      return faulty(path, place + QStringLiteral(".name"), QStringLiteral("a second search of that name"));
    read.searches.push_back(std::move(saved));
  }
  return read;
}

}  // namespace

QString WatchFileFault::text() const {
  return file + QStringLiteral(": ") + place + QStringLiteral(": ") + what;
}

// The list lies beside the settings file when one is named, so /tmp/a/my.conf leads to
// /tmp/a/watches.json; otherwise it goes in the user's configuration folder.
QString watchListPath(const Settings& settings) {
  const QString dir = settings.file.isEmpty()
                          ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                QStringLiteral("/corvaly")
                          : QFileInfo(settings.file).absolutePath();
  return dir + QStringLiteral("/watches.json");
}

// The file's bytes as read, and what they hold.
struct WatchStore::Loaded {
  QByteArray bytes;
  bool whole = true;  // false: the file could not be read to its end, and bytes are not all of it
  WatchFileRead read;
};

WatchStore::Loaded WatchStore::load() const {
  Loaded loaded;
  if (const std::optional<uid_t> owner = foreignLinkTarget(path_)) {
    loaded.read =
        faulty(path_, QStringLiteral("opening"),
               QStringLiteral("a link to a file of another user (uid %1), which Corvaly does not "
                              "follow: the list is read-only to it; put your own list in the link's place")
                   .arg(*owner),
               true);
    return loaded;
  }
  QFile file(path_);
  // No file is an empty list without a fault, so the first edit simply creates it.
  if (!file.exists()) return loaded;
  if (file.open(QIODevice::ReadOnly)) loaded.bytes = file.readAll();
  // The error is checked after reading as well, since readAll returns what it got when a read
  // breaks off. Such bytes must not pass for a damaged list: whole = false makes editBoth leave
  // the file alone.
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    loaded.whole = false;
    loaded.read = faulty(path_, QStringLiteral("opening"), file.errorString());
    return loaded;
  }
  loaded.read = readList(path_, loaded.bytes);
  return loaded;
}

WatchFileRead WatchStore::read() const { return load().read; }

// The copy holds the very bytes that were read, whole, or the edit fails.
QString WatchStore::setAside(const QByteArray& bytes) const {
  const QString stamp = clock_.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  try {
    AtomicFile file(path_ + QStringLiteral(".damaged-") + stamp);
    file.write(bytes);
    QString copy = path_ + QStringLiteral(".damaged-") + stamp;
    // The stamp goes down to the second only, so a name may be taken already; the next tries end
    // in -2, -3 and so on, and no earlier copy is overwritten.
    for (int n = 2; !file.placeAsNew(copy); ++n)
      copy = path_ + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    return copy;
  } catch (const FileWriteError& e) {
    // Thrown before editBoth writes, so the list that could not be copied is still in place.
    throw WatchStoreError(QStringLiteral("%1: cannot set the unreadable list aside: %2: check the folder's "
                                         "permissions and the free space")
                              .arg(path_, QString::fromStdString(e.what()))
                              .toStdString());
  }
}

// Returns whether the lists can be used. The caller keeps the fault text between calls: the same
// fault read ten times is told once, a different place or reason is told again, and so is an old
// fault that returns after a good read. The text and the flag are set before tellNew runs, so it
// can use both.
bool followRead(const WatchFileRead& read, QString& fault, bool& readOnly, const std::function<void()>& tellNew) {
  readOnly = read.fault && read.fault->readOnly;
  if (!read.fault) {
    fault.clear();
    return true;
  }
  const QString seen = read.fault->text();
  const bool fresh = seen != fault;
  fault = seen;
  if (fresh) tellNew();
  return false;
}

WatchStore::Edited WatchStore::edit(const std::function<void(std::vector<SavedWatch>&)>& change) {
  // The dereference holds because editBoth returns nullopt only when waitMs is 0; with a real wait
  // it returns a result or throws.
  return *editBoth(kLockWaitMs,
                   [&](std::vector<SavedWatch>& watches, std::vector<SavedSearch>&) { change(watches); });
}

std::optional<WatchStore::Edited> WatchStore::tryEdit(
    const std::function<void(std::vector<SavedWatch>&)>& change) {
  // One try without waiting: nullopt means another program holds the lock, while every other
  // failure still throws.
  return editBoth(0, [&](std::vector<SavedWatch>& watches, std::vector<SavedSearch>&) { change(watches); });
}

WatchStore::Edited WatchStore::editSearches(const std::function<void(std::vector<SavedSearch>&)>& change) {
  return *editBoth(kLockWaitMs,
                   [&](std::vector<SavedWatch>&, std::vector<SavedSearch>& searches) { change(searches); });
}

std::optional<WatchStore::Edited> WatchStore::trySearchEdit(
    const std::function<void(std::vector<SavedSearch>&)>& change) {
  return editBoth(0, [&](std::vector<SavedWatch>&, std::vector<SavedSearch>& searches) { change(searches); });
}

std::optional<WatchStore::Edited> WatchStore::editBoth(
    int waitMs, const std::function<void(std::vector<SavedWatch>&, std::vector<SavedSearch>&)>& change) {
  // The lock file lies in this folder, so the folder has to exist first.
  makePrivateFolder(QFileInfo(path_).absolutePath());
  QLockFile lock(path_ + QStringLiteral(".lock"));
  // A holder that is alive keeps its lock however long; this age only
  // frees a lock file left empty by a program killed as it made it.
  lock.setStaleLockTime(kStaleLockMs);
  if (!takeLock(lock, waitMs)) {
    if (waitMs == 0 && lock.error() == QLockFile::LockFailedError) return std::nullopt;
    throw WatchStoreError(
        (lock.error() == QLockFile::LockFailedError
             ? QStringLiteral("%1.lock: another Corvaly is changing the watch list; try again")
             : QStringLiteral(
                   "%1.lock: cannot make the lock file: check the folder's permissions and the free space"))
            .arg(path_)
            .toStdString());
  }
  // Loaded under the lock, so the change applies to what the file holds now and not to what the
  // caller read earlier; otherwise two programs adding a watch each could lose one. The lock is
  // held until this function returns or throws.
  Loaded loaded = load();
  WatchFileRead& read = loaded.read;
  if (read.fault && read.fault->readOnly) throw WatchListReadOnly(read.fault->text().toStdString());
  // A copy of what could not be read would not be the list: the list stays.
  if (!loaded.whole)
    throw WatchStoreError(read.fault->text().toStdString() +
                          ": check the file's permissions; the list is left as it is");
  Edited edited;
  // Nothing has been written yet, so an exception from the caller's function leaves the file as it
  // was.
  change(read.watches, read.searches);
  // The copy has to exist before the write below replaces the damaged bytes.
  if (read.fault) edited.setAside = setAside(loaded.bytes);

  QJsonArray watches;
  for (const SavedWatch& watch : read.watches) watches.append(watchToJson(watch));
  QJsonObject top = read.unknown;
  // The current version is written whatever was read, so the first edit of an older list raises
  // its number.
  top.insert(QStringLiteral("version"), kWatchListVersion);
  top.insert(QStringLiteral("watches"), watches);
  // A list without searches stays as a Corvaly before them wrote it.
  QJsonArray searches;
  for (const SavedSearch& search : read.searches) searches.append(searchToJson(search));
  // The unknown keys never include this one, so removing the last search removes the key from the
  // file.
  if (!searches.isEmpty()) top.insert(QStringLiteral("searches"), searches);
  try {
    writeFileAtomically(path_, QJsonDocument(top).toJson(QJsonDocument::Indented));
  } catch (const FileWriteError& e) {
    throw WatchStoreError(std::string(e.what()) + ": check the folder's permissions and the free space");
  }
  // Moved out only after the write succeeded, so the caller gets the lists as they were stored.
  edited.watches = std::move(read.watches);
  edited.searches = std::move(read.searches);
  return edited;
}

}  // namespace corvaly
