// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file the user owns so that at every moment it is either the old
// file or the whole new one: the text goes to a hidden file beside it, every
// write, the sync and the close are checked, and only then does the hidden
// file take the old one's name. Whatever fails removes the hidden file and
// leaves the old one as it was.

#include <sys/types.h>

#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace corvaly {

// What() is "PATH: cannot be written: REASON" (UTF-8), PATH the file the
// user knows.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes the missing folders of `folder` readable by their owner only; the
// ones there already are left as they are. False when one cannot be made.
bool makePrivateFolder(const QString& folder);

class AtomicFile {
 public:
  // A hidden file ".NAME.XXXXXX" beside `target` with mode `mode`, in a
  // folder made private when missing. Throws FileWriteError.
  explicit AtomicFile(QString target, mode_t mode = 0600);
  ~AtomicFile();  // removes the hidden file unless it took a name
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // All of it, or FileWriteError.
  void write(QByteArrayView bytes);
  // Synced and closed: the whole text can be read at hiddenPath().
  void finish();
  const QString& hiddenPath() const { return hidden_; }

  // The hidden file takes the target's name. A link of that name is itself
  // replaced, not written through.
  void replaceTarget();
  // The hidden file takes `path` (in the same folder) unless something has
  // that name already: false then, and the hidden file stays.
  bool placeAsNew(const QString& path);

 private:
  [[noreturn]] void fail(int error) const;

  QString target_;
  QString hidden_;
  int fd_ = -1;
  bool placed_ = false;
};

// The whole of `bytes` as `target`, or FileWriteError and the old file kept.
void writeFileAtomically(const QString& target, QByteArrayView bytes, mode_t mode = 0600);

}  // namespace corvaly
