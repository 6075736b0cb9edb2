// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's bytes, read and written whole by the tests of the list file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvaly::test {

inline QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace corvaly::test
