// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/login_secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

namespace corvaly {
namespace {

// Checks that a password or token can be verified after a reload though the file holds only its
// hash, and that foreign or damaged content survives. Each test works on a path in its own
// temporary folder, and mostly looks at the saved file, through a fresh load or through the raw
// bytes that readAll returns, rather than at the object that wrote it. readAll gives an empty
// array if the file cannot be opened.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LoginSecrets, APasswordIsKeptOnlyAsAHashInAFileOnlyTheUserReads) {
  QTemporaryDir dir;
  // The corvaly folder does not exist yet in the new temporary folder, so it has to be created on
  // the way to the saved file.
  const QString path = dir.filePath("corvaly/serve-login.json");
  LoginSecrets secrets = LoginSecrets::load(path);
  EXPECT_FALSE(secrets.hasAnyLogin());
  secrets.setPassword("火车票 hunter2");
  secrets.save();

  const QByteArray stored = readAll(path);
  EXPECT_FALSE(stored.contains("hunter2"));
  struct stat info {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const LoginSecrets again = LoginSecrets::load(path);
  EXPECT_TRUE(again.hasAnyLogin());
  EXPECT_TRUE(again.acceptsPassword("火车票 hunter2"));
  // Nothing is trimmed or folded: a missing last character, a trailing space and other case are
  // all refused.
  for (const char* wrong : {"", "火车票 hunter", "火车票 hunter2 ", "HUNTER2"})
    EXPECT_FALSE(again.acceptsPassword(wrong));
}

TEST(LoginSecrets, ATokenIsShownOnceAndKeptOnlyAsAHash) {
  QTemporaryDir dir;
  const QString path = dir.filePath("serve-login.json");
  LoginSecrets secrets = LoginSecrets::load(path);
  const std::string first = secrets.addToken();
  const std::string second = secrets.addToken();
  EXPECT_NE(first, second);
  EXPECT_GE(first.size(), 43u);
  secrets.save();
  EXPECT_FALSE(readAll(path).contains(QByteArray::fromStdString(first)));

  LoginSecrets again = LoginSecrets::load(path);
  EXPECT_TRUE(again.acceptsToken(first));
  EXPECT_TRUE(again.acceptsToken(second));
  EXPECT_FALSE(again.acceptsToken(first.substr(1)));
  EXPECT_FALSE(again.acceptsPassword(first));  // a token is no password
  again.removeTokens();
  EXPECT_FALSE(again.acceptsToken(first));
}

TEST(LoginSecrets, MembersItDoesNotKnowAreKeptAndADamagedFileIsLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("serve-login.json");
  {
    // The inner block ends the QFile's life, which flushes and closes it before load reads the
    // path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"note": "set on the NAS", "tokenHashes": []})");
  }
  LoginSecrets secrets = LoginSecrets::load(path);
  secrets.setPassword("pw");
  secrets.save();
  EXPECT_TRUE(readAll(path).contains("\"note\": \"set on the NAS\""));

  // Three kinds of damage: a member of the wrong type, JSON that is no object, and text cut off
  // midway.
  for (const QByteArray& damaged :
       {QByteArray("{\"passwordHash\": 5}"), QByteArray("[1]"), QByteArray("{\"pass")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();
    EXPECT_THROW(LoginSecrets::load(path), LoginSecretsError) << damaged.constData();
    EXPECT_EQ(readAll(path), damaged);
  }
}

}  // namespace
}  // namespace corvaly
