// SPDX-License-Identifier: GPL-3.0-or-later
// The example settings file that is installed for people to copy, and the
// file name the settings remember for About.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/settings.h"
#include "support/env_guard.h"

namespace corvaly {
namespace {

const QString kExample = QStringLiteral(CORVALY_EXAMPLE_SETTINGS);

// The example sets every key to its built-in default, so copying it changes
// nothing until a line is edited.
TEST(ExampleSettings, HoldsTheBuiltInDefaults) {
  const Settings example = readSettingsFile(kExample);
  const Settings defaults = Settings::demoDefaults();
  for (auto field :
       {&Settings::remainingTicketHost, &Settings::timetableHost, &Settings::resaleHost58,
        &Settings::resaleLinkHost58, &Settings::resaleHostHuoche, &Settings::resaleHostHuochepiao,
        &Settings::fallbackAddress, &Settings::updateHost, &Settings::homePage})
    EXPECT_EQ(example.*field, defaults.*field);
  for (auto limit : {&FetchLimits::connectTimeoutSeconds, &FetchLimits::lowSpeedBytesPerSecond,
                     &FetchLimits::lowSpeedSeconds, &FetchLimits::pageTimeoutSeconds})
    EXPECT_EQ(example.fetchLimits.*limit, defaults.fetchLimits.*limit);
  EXPECT_EQ(example.watchIntervalSeconds, defaults.watchIntervalSeconds);
  EXPECT_EQ(example.historyDays, defaults.historyDays);
  EXPECT_EQ(example.maxRequestsPerMinute, defaults.maxRequestsPerMinute);
  EXPECT_EQ(example.quietHours.has_value(), defaults.quietHours.has_value());
  EXPECT_EQ(example.alertCommand, defaults.alertCommand);
  EXPECT_EQ(example.ringCommand, defaults.ringCommand);
  EXPECT_EQ(example.fetchLimits.proxy, defaults.fetchLimits.proxy);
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
