// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the settings file in place: only the lines of the changed values
// change, and what is written reads back through QSettings as it was meant.

#include "core/ini_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "core/settings_save.h"
#include "support/file_size_limit.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

QVariant readBack(const QByteArray& text, const QString& key) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  return QSettings(path, QSettings::IniFormat).value(key);
}

TEST(IniEdit, ChangesOnlyTheLinesOfTheValues) {
  struct Case {
    const char* what;
    const char* before;
    std::function<void(IniEdit&)> edit;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"replaced where it stands, comments and unknown sections kept",
       "; sites\nupdateHost = old\n\n[history]\nkeep=1\n",
       [](IniEdit& e) { e.setValue({}, QStringLiteral("updateHost"), QStringLiteral("new:1")); },
       "; sites\nupdateHost =new:1\n\n[history]\nkeep=1\n"},
      {"the last of two is the one that counts",
       "a=1\na=2\n", [](IniEdit& e) { e.setValue({}, QStringLiteral("a"), QStringLiteral("3")); }, "a=1\na=3\n"},
      {"under [General] as well as at the top",
       "[General]\nx=1\n[notify.a]\nx=2\n",
       [](IniEdit& e) { e.setValue({}, QStringLiteral("x"), QStringLiteral("9")); },
       "[General]\nx=9\n[notify.a]\nx=2\n"},
      {"a new key below its commented-out example",
       "; the proxy\n;proxy=socks5h://127.0.0.1:1080\nother=1\n",
       [](IniEdit& e) { e.setValue({}, QStringLiteral("proxy"), QStringLiteral("http://p:1")); },
       "; the proxy\n;proxy=socks5h://127.0.0.1:1080\nproxy=http://p:1\nother=1\n"},
      {"a new key after the section's last one, above the next section's comment",
       "a=1\n; channels\n[notify.a]\ntype=ntfy\n",
       [](IniEdit& e) { e.setValue({}, QStringLiteral("b"), QStringLiteral("2")); },
       "a=1\nb=2\n; channels\n[notify.a]\ntype=ntfy\n"},
      {"a new key in a file of sections only goes above them and their comment",
       "; mine\n[notify.a]\ntype=ntfy\n",
       [](IniEdit& e) { e.setValue({}, QStringLiteral("b"), QStringLiteral("2")); },
       "b=2\n; mine\n[notify.a]\ntype=ntfy\n"},
      {"a new section at the end",
       "a=1\n", [](IniEdit& e) { e.setValue(QStringLiteral("notify.x"), QStringLiteral("type"), QStringLiteral("bark")); },
       "a=1\n\n[notify.x]\ntype=bark\n"},
      {"a removed key takes its continuation with it",
       "a=x\\\ny\nb=1\n", [](IniEdit& e) { e.removeKey({}, QStringLiteral("a")); }, "b=1\n"},
      {"a replaced value takes its continuation with it",
       "a=x\\\ny\nb=1\n", [](IniEdit& e) { e.setValue({}, QStringLiteral("a"), QStringLiteral("z")); }, "a=z\nb=1\n"},
      {"a removed section keeps the comment that introduces the next",
       "[notify.a]\n; mine\ntype=ntfy\n\n; next\n[notify.b]\ntype=bark\n",
       [](IniEdit& e) { e.removeSection(QStringLiteral("notify.a")); }, "\n; next\n[notify.b]\ntype=bark\n"},
      {"a renamed section, found also when written escaped",
       "[notify.%U624B]\ntype=ntfy\n",
       [](IniEdit& e) { e.renameSection(QStringLiteral("notify.手"), QStringLiteral("notify.phone")); },
       "[notify.phone]\ntype=ntfy\n"},
      {"CR LF lines stay CR LF",
       "a=1\r\n", [](IniEdit& e) { e.setValue({}, QStringLiteral("b"), QStringLiteral("2")); }, "a=1\r\nb=2\r\n"},
  };
  for (const Case& c : cases) {
    IniEdit edit(QByteArray(c.before));
    c.edit(edit);
    EXPECT_EQ(edit.text().toStdString(), c.after) << c.what;
  }
}

TEST(IniEdit, WhatIsWrittenReadsBackAsItWasMeant) {
  const QStringList values = {QStringLiteral("plain"),        QStringLiteral("a,b"),
                              QStringLiteral("semi;colon"),   QStringLiteral(" blank ends "),
                              QStringLiteral("quote\"and\\"), QStringLiteral("@at"),
                              QStringLiteral("tab\tline\n"),  QStringLiteral("ends in \\"),
                              QStringLiteral("北京 {json}"),    QStringLiteral("x=y"),
                              QString()};
  for (const QString& value : values) {
    IniEdit edit(QByteArray("; c\n"));
    edit.setValue(QStringLiteral("notify.a"), QStringLiteral("body"), value);
    EXPECT_EQ(readBack(edit.text(), QStringLiteral("notify.a/body")).toString(), value) << value.toStdString();
  }
  IniEdit list{QByteArray()};
  list.setList({}, QStringLiteral("to"), {QStringLiteral("a@b.example"), QStringLiteral("c@d.example")});
  EXPECT_EQ(readBack(list.text(), QStringLiteral("to")).toStringList(),
            (QStringList{QStringLiteral("a@b.example"), QStringLiteral("c@d.example")}));
  // A name beyond ASCII is written as typed, so that the user knows it again.
  for (const auto& [name, header] : std::vector<std::pair<QString, std::string>>{
           {QStringLiteral("notify.手机 1"), "[notify.手机%201]"},
           {QStringLiteral("notify.微信群"), "[notify.微信群]"},
           {QStringLiteral("notify.📱é"), "[notify.📱é]"},
           {QStringLiteral("notify.a/b=c"), "[notify.a\\b%3Dc]"}}) {
    IniEdit named{QByteArray()};
    named.setValue(name, QStringLiteral("type"), QStringLiteral("ntfy"));
    EXPECT_EQ(named.text().toStdString(), header + "\ntype=ntfy\n") << header;
    EXPECT_EQ(readBack(named.text(), name + QStringLiteral("/type")).toString(), QStringLiteral("ntfy")) << header;
  }
}

class SettingsSave : public ::testing::Test {
 protected:
  void SetUp() override { test::ensureApp(); }
  QString write(const QByteArray& text, QFileDevice::Permissions permissions) {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(permissions);
    return path_;
  }
  QByteArray contents() {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("corvaly.ini"));
  const QFileDevice::Permissions kShared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
};

TEST_F(SettingsSave, TakesThePlaceOfTheFileWithModeSixHundred) {
  write("updateHost=a\n", kShared);
  const Settings saved = saveSettingsFile(path_, "updateHost=b\n", [](const Settings&) {});
  EXPECT_EQ(saved.updateHost, "b");
  EXPECT_EQ(saved.file, path_);
  EXPECT_FALSE(saved.othersCanRead);
  EXPECT_EQ(contents(), "updateHost=b\n");
  EXPECT_EQ(QFile(path_).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no hidden file left
}

TEST_F(SettingsSave, ARefusedTextLeavesTheFileAsItWas) {
  write("updateHost=a\n", kShared);
  const auto refused = [&](const QByteArray& text, const std::function<void(const Settings&)>& check,
                           const std::string& named) {
    try {
      saveSettingsFile(path_, text, check);
      ADD_FAILURE() << "saved " << text.toStdString();
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
    EXPECT_EQ(contents(), "updateHost=a\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  };
  refused("pageTimeoutSeconds=0\n", [](const Settings&) {}, path_.toStdString() + ":1: key \"pageTimeoutSeconds\"");
  refused("updateHost=b\n", [](const Settings&) { throw SettingsError("no"); }, "no");
}

// On a full disk the old settings stay, and no hidden file is left.
TEST_F(SettingsSave, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
  write("updateHost=a\n", kShared);
  const QByteArray text = "updateHost=b\n" + QByteArray(400, '#') + "\n";
  EXPECT_EQ(test::writeUnderFileSizeLimit(100,
                                          [&] {
                                            saveSettingsFile(path_, text, [](const Settings&) {});
                                            return true;
                                          }),
            test::LimitedWrite::Refused);
  EXPECT_EQ(contents(), "updateHost=a\n");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SettingsSave, ALinkToTheFileStaysALink) {
  const QString real = dir_.filePath(QStringLiteral("real.ini"));
  QFile(real).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(real, path_));
  saveSettingsFile(path_, "updateHost=b\n", [](const Settings&) {});
  EXPECT_TRUE(QFileInfo(path_).isSymLink());
  EXPECT_EQ(contents(), "updateHost=b\n");
}

}  // namespace
}  // namespace corvaly
