// SPDX-License-Identifier: GPL-3.0-or-later
// The example settings file that is installed for people to copy, and the
// file name the settings remember for About.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/settings.h"
#include "core/settings_example.h"
#include "support/env_guard.h"

namespace corvaly {
namespace {

const QString kExample = QStringLiteral(CORVALY_EXAMPLE_SETTINGS);

// The example sets every key to its built-in default, so copying it changes
// nothing until a line is edited.
TEST(ExampleSettings, HoldsTheBuiltInDefaults) {
  test::EnvGuard env;
  QTemporaryDir data;
  env.set("XDG_DATA_HOME", data.path().toStdString());
  const Settings example = readSettingsFile(kExample);
  Settings defaults = Settings::demoDefaults();
  defaults.historyFile = defaultHistoryFile();
  for (const SettingsKey& key : settingsKeys())
    EXPECT_EQ(key.valueIn(example), key.valueIn(defaults)) << key.name;
}

// Each row, also one added in a test, stands in the example with what it
// does above it, under its group's heading.
TEST(ExampleSettings, ShowsEveryRowOfTheTable) {
  std::vector<SettingsKey> keys(settingsKeys().begin(), settingsKeys().end());
  SettingsKey weeks = *settingsKeyNamed(keys, QStringLiteral("historyDays"));
  weeks.name = "historyWeeks";
  weeks.exampleNote = "weeks a row of the history is kept\nat the longest";
  keys.push_back(weeks);
  const QByteArray text = exampleSettingsText(keys);
  EXPECT_TRUE(text.contains("; --- Network ---\n\n"));
  EXPECT_TRUE(
      text.contains("\n; --- History ---\n\n; weeks a row of the history is kept\n; at the longest\n"
                    "historyWeeks=60\n\n; --- Alert channels ---"))
      << text.toStdString();
  // Unset by default: an example, commented out.
  EXPECT_TRUE(text.contains("\n;quietHours=23:00-06:00\n"));
  EXPECT_FALSE(exampleSettingsText().contains("historyWeeks"));
}

TEST(ExampleSettings, TheFileReadIsRemembered) {
  test::EnvGuard env;
  QTemporaryDir xdg;
  env.set("XDG_CONFIG_HOME", xdg.path().toStdString());
  env.unset("CORVALY_CONFIG");
  EXPECT_TRUE(loadSettings(std::nullopt).file.isEmpty());  // the built-in defaults

  const QString absolute = QFileInfo(kExample).absoluteFilePath();
  env.set("CORVALY_CONFIG", kExample.toStdString());
  EXPECT_EQ(loadSettings(std::nullopt).file, absolute);
  EXPECT_EQ(loadSettings(kExample).file, absolute);
}

}  // namespace
}  // namespace corvaly
