// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli notify-test as a new user tries it: channels in a settings
// file, pointed at stand-ins of the services on 127.0.0.1.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/cli_run.h"
#include "support/fake_push_services.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

using test::FakeAnswer;
using test::FakePushService;

using test::CliRun;

// Runs the notify-test command against local fake services and checks its exit code, its two
// output streams and what the fakes received. A test creates its fakes first, has their keys
// written to a settings file in the fixture's temporary directory, and hands the file's path to
// the run. The fakes are asked for their request counts and secrets after the run, so they have to
// outlive it.
class NotifyTestCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  }

  // The sections as a user writes them: every value in double quotes, so
  // that a comma stays in it.
  QString settingsFile(const std::vector<std::pair<std::string, const FakePushService*>>& channels,
                       QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner) {
    // The name is fixed and the file is truncated, so a second call in one test replaces the
    // settings of the first.
    const QString path = dir_.filePath(QStringLiteral("corvaly.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("; alerts\n");
    for (const auto& [name, fake] : channels) {
      file.write(("[notify." + name + "]\n").c_str());
      for (auto [key, value] : fake->keys()) {
        // Backslashes are doubled before the quotes are escaped; the other way round would double
        // the backslash just put before a quote. The value a"b becomes a\"b.
        QByteArray quoted = QByteArray::fromStdString(value).replace('\\', "\\\\").replace('"', "\\\"");
        file.write(QByteArray::fromStdString(key) + "=\"" + quoted + "\"\n");
      }
    }
    file.close();
    // Set explicitly so that the mode does not depend on the umask. Owner-only access keeps the
    // warning about other users out of stderr, which the first test expects to be empty.
    file.setPermissions(permissions);
    return path;
  }

  CliRun cli(const QString& config, const QStringList& words = {}) {
    return test::runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("notify-test")} +
                        words);
  }

  QTemporaryDir dir_;
};

// An empty secret would be found at position 0 of any text and fail here, so the fakes must list
// non-empty ones.
void expectNoSecret(const FakePushService& fake, const CliRun& run) {
  for (const std::string& secret : fake.secrets()) {
    EXPECT_EQ(run.out.find(secret), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
  }
}

TEST_F(NotifyTestCommand, ThreeChannelsThatArrivePrintThreeOkLines) {
  FakePushService robot(ChannelType::DingTalk), bark(ChannelType::Bark), hook(ChannelType::Webhook);
  const CliRun run = cli(settingsFile({{"robot", &robot}, {"phone", &bark}, {"hook", &hook}}));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // In the order of the channels' names.
  EXPECT_EQ(run.out, "hook\twebhook\tok\t\nphone\tbark\tok\t\nrobot\tdingtalk\tok\t\n");
  EXPECT_EQ(run.err, "");
  for (const FakePushService* fake : {&robot, &bark, &hook}) {
    // Exactly one request: a channel is neither skipped nor sent to twice.
    EXPECT_EQ(fake->requests(), 1);
    EXPECT_EQ(fake->faults(), std::vector<std::string>{});
  }
}

TEST_F(NotifyTestCommand, ARobotThatRefusesIsAFailureLineWithItsCodeAndNoSecret) {
  FakePushService robot(ChannelType::DingTalk, FakeAnswer::ServiceError), bark(ChannelType::Bark),
      hook(ChannelType::Webhook);
  const CliRun run = cli(settingsFile({{"robot", &robot}, {"phone", &bark}, {"hook", &hook}}));
  // One refusal is enough for exit code 1, although the other channels arrive.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("robot\tdingtalk\tfailed\terrcode 310000: sign not match"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("phone\tbark\tok\t\n"), std::string::npos) << run.out;
  expectNoSecret(robot, run);
}

TEST_F(NotifyTestCommand, NamedChannelsOnlyAndTheSettingsFaultsOfAUser) {
  FakePushService robot(ChannelType::DingTalk), bark(ChannelType::Bark);
  const QString config =
      settingsFile({{"robot", &robot}, {"phone", &bark}},
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  CliRun run = cli(config, {QStringLiteral("phone")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "phone\tbark\tok\t\n");
  EXPECT_EQ(robot.requests(), 0);
  // Wide permissions only warn: the message was sent, the exit code stayed 0 and stdout holds
  // nothing but the result line.
  EXPECT_NE(run.err.find("other users can read this file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("chmod 600 " + config.toStdString()), std::string::npos) << run.err;
  expectNoSecret(robot, run);

  run = cli(config, {QStringLiteral("tablet")});
  // A wrong name gives 2, which a script can tell from the 1 of a failed delivery.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("NAME wants the name of a [notify.NAME] section"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace corvaly
