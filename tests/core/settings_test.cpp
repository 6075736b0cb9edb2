// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/atomic_file.h"
#include "support/env_guard.h"

namespace corvaly {
namespace {

class SettingsLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Nothing from the machine running the tests may leak in.
    env_.unset("CORVALY_CONFIG");
    env_.set("XDG_CONFIG_HOME", path("xdg").toStdString());
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

  QString write(const QString& name, const QByteArray& content) {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return file;
  }

  // The message of the SettingsError that reading `file` throws.
  static std::string failureOf(const QString& file) {
    try {
      readSettingsFile(file);
    } catch (const SettingsError& e) {
      return e.what();
    }
    return "(no failure)";
  }

  QTemporaryDir dir_;
  test::EnvGuard env_;
};

TEST_F(SettingsLoader, KeysAtTheTopAndUnderGeneral) {
  const Settings top = readSettingsFile(write("top.ini",
                                              "remainingTicketHost=tickets.example:8080\n"
                                              "fallbackAddress=http://fallback.example:81/list?a=1\n"));
  EXPECT_EQ(top.remainingTicketHost, "tickets.example:8080");
  EXPECT_EQ(top.fallbackAddress, "http://fallback.example:81/list?a=1");
  // Keys the file leaves out keep their defaults.
  EXPECT_EQ(top.timetableHost, Settings::demoDefaults().timetableHost);

  const Settings general = readSettingsFile(
      write("general.ini", "; the sites\n[General]\ntimetableHost = timetable.example:9000\n"));
  EXPECT_EQ(general.timetableHost, "timetable.example:9000");
  EXPECT_EQ(general.remainingTicketHost, Settings::demoDefaults().remainingTicketHost);
}

TEST_F(SettingsLoader, EveryKeyIsRead) {
  const Settings s = readSettingsFile(write("all.ini",
                                            "remainingTicketHost=h1\ntimetableHost=h2\nresaleHost58=h3\n"
                                            "resaleLinkHost58=h4\nresaleHostHuoche=h5\n"
                                            "resaleHostHuochepiao=h6\nfallbackAddress=http://h7/\n"
                                            "updateHost=h8\nhomePage=https://h9/\n"));
  const std::string hosts[] = {s.remainingTicketHost, s.timetableHost,    s.resaleHost58,
                               s.resaleLinkHost58,    s.resaleHostHuoche, s.resaleHostHuochepiao,
                               s.updateHost};
  const char* const names[] = {"h1", "h2", "h3", "h4", "h5", "h6", "h8"};
  for (size_t i = 0; i < std::size(hosts); ++i) EXPECT_EQ(hosts[i], names[i]);
  EXPECT_EQ(s.fallbackAddress, "http://h7/");
  EXPECT_EQ(s.homePage, "https://h9/");
}

// The sale keys default as the railway sells; the purchase page is a
// template whose braces the file keeps as they stand.
TEST_F(SettingsLoader, TheSaleAndPurchaseKeysDefaultAndAreRead) {
  const Settings defaults = readSettingsFile(write("none.ini", "timetableHost=h2\n"));
  EXPECT_EQ(defaults.presaleDays, 15);
  EXPECT_EQ(defaults.saleBurstMinutes, 10);
  EXPECT_EQ(defaults.bookingAddress, "");
  const Settings s = readSettingsFile(
      write("sale.ini", "presaleDays=30\nsaleBurstMinutes=0\n"
                        "bookingAddress=https://book.example/q?from={from}&to={to}&d={date}&t={train}\n"));
  EXPECT_EQ(s.presaleDays, 30);
  EXPECT_EQ(s.saleBurstMinutes, 0);
  EXPECT_EQ(s.bookingAddress, "https://book.example/q?from={from}&to={to}&d={date}&t={train}");
}

TEST_F(SettingsLoader, FetchLimitsDefaultAndAreRead) {
  const FetchLimits defaults = Settings::demoDefaults().fetchLimits;
  EXPECT_EQ(defaults.connectTimeoutSeconds, 15);
  EXPECT_EQ(defaults.lowSpeedBytesPerSecond, 100);
  EXPECT_EQ(defaults.lowSpeedSeconds, 30);
  EXPECT_EQ(defaults.pageTimeoutSeconds, 60);
  const FetchLimits read = readSettingsFile(write("limits.ini",
                                                  "connectTimeoutSeconds=1\nlowSpeedBytesPerSecond=2\n"
                                                  "lowSpeedSeconds=3\n[General]\npageTimeoutSeconds = 4\n"))
                               .fetchLimits;
  EXPECT_EQ(read.connectTimeoutSeconds, 1);
  EXPECT_EQ(read.lowSpeedBytesPerSecond, 2);
  EXPECT_EQ(read.lowSpeedSeconds, 3);
  EXPECT_EQ(read.pageTimeoutSeconds, 4);
  EXPECT_EQ(read.maxBodyBytes, kMaxBodyBytes);
}

TEST_F(SettingsLoader, PacingKeys) {
  const Settings defaults = Settings::demoDefaults();
  EXPECT_EQ(defaults.maxRequestsPerMinute, 20);
  EXPECT_FALSE(defaults.quietHours);
  const Settings read =
      readSettingsFile(write("pace.ini", "maxRequestsPerMinute=6\nquietHours=23:30-06:15\n"));
  EXPECT_EQ(read.maxRequestsPerMinute, 6);
  ASSERT_TRUE(read.quietHours);
  EXPECT_EQ(read.quietHours->startMinute, 23 * 60 + 30);
  EXPECT_EQ(read.quietHours->endMinute, 6 * 60 + 15);
}

TEST_F(SettingsLoader, WatchAlertAndProxyKeys) {
  const Settings defaults = Settings::demoDefaults();
  EXPECT_EQ(defaults.watchIntervalSeconds, 60);
  EXPECT_EQ(defaults.alertCommand, "");
  EXPECT_EQ(defaults.ringCommand, "canberra-gtk-play --id=alarm-clock-elapsed");
  EXPECT_EQ(defaults.fetchLimits.proxy, "");
  const Settings read = readSettingsFile(write("watch.ini",
                                               "watchIntervalSeconds=15\n"
                                               "alertCommand=/usr/local/bin/tell  --to me\n"
                                               "ringCommand=/usr/bin/paplay /home/me/bell.oga\n"
                                               "proxy=socks5h://user:secret@127.0.0.1:1080\n"));
  EXPECT_EQ(read.watchIntervalSeconds, 15);
  EXPECT_EQ(read.alertCommand, "/usr/local/bin/tell  --to me");
  EXPECT_EQ(read.ringCommand, "/usr/bin/paplay /home/me/bell.oga");
  EXPECT_EQ(read.fetchLimits.proxy, "socks5h://user:secret@127.0.0.1:1080");
  for (const char* good : {"http://proxy.example:3128", "https://[::1]:443/", "socks5://10.0.0.1:1080"})
    EXPECT_FALSE(proxyProblem(QString::fromLatin1(good))) << good;
}

// The history's file: its default place under the data folder, a name
// beside the settings file, or none; and how many days it keeps.
TEST_F(SettingsLoader, HistoryKeys) {
  env_.set("XDG_DATA_HOME", path("data").toStdString());
  const QString atDefault = path("data/corvaly/history.sqlite");
  EXPECT_TRUE(Settings::demoDefaults().historyFile.isEmpty());
  EXPECT_EQ(loadSettings(std::nullopt).historyFile, atDefault);
  const Settings unset = readSettingsFile(write("unset.ini", "updateHost=a\n"));
  EXPECT_EQ(unset.historyFile, atDefault);
  EXPECT_EQ(unset.historyDays, 60);
  EXPECT_TRUE(readSettingsFile(write("off.ini", "historyFile=\n")).historyFile.isEmpty());
  const Settings named =
      readSettingsFile(write("conf/named.ini", "historyFile=keep/h.sqlite\nhistoryDays=7\n"));
  EXPECT_EQ(named.historyFile, path("conf/keep/h.sqlite"));
  EXPECT_EQ(named.historyDays, 7);
  EXPECT_EQ(readSettingsFile(write("abs.ini", "historyFile=/var/tmp/h.sqlite\n")).historyFile,
            QStringLiteral("/var/tmp/h.sqlite"));
}

// A file saved anew at once, as the settings window saves it, reads as it
// is now, also when only a value of the same length changed.
TEST_F(SettingsLoader, AFileSavedAnewReadsAsItIsNow) {
  const QString file = path("corvaly.ini");
  for (int round = 0; round < 50; ++round)
    for (const int days : {30, 60}) {
      writeFileAtomically(file, "historyDays=" + QByteArray::number(days) + "\n");
      ASSERT_EQ(readSettingsFile(file).historyDays, days) << "round " << round;
    }
}

TEST_F(SettingsLoader, RefusedProxyKeepsItsPasswordOut) {
  const std::string message = failureOf(write("proxy.ini", "proxy=ftp://user:secret@127.0.0.1:21\n"));
  EXPECT_NE(message.find("\"proxy\""), std::string::npos) << message;
  EXPECT_EQ(message.find("secret"), std::string::npos) << message;
}

TEST_F(SettingsLoader, DemoDefaultsFollowThePortBase) {
  const Settings s = Settings::demoDefaults();
  EXPECT_EQ(s.homePage, "http://127.0.0.1:17810/");
  EXPECT_EQ(s.remainingTicketHost, "127.0.0.1:17811");
  EXPECT_EQ(s.timetableHost, "127.0.0.1:17812");
  EXPECT_EQ(s.resaleHost58, "127.0.0.1:17813");
  EXPECT_EQ(s.resaleHostHuoche, "127.0.0.1:17814");
  EXPECT_EQ(s.resaleHostHuochepiao, "127.0.0.1:17815");
  EXPECT_EQ(s.updateHost, "127.0.0.1:17816");
  EXPECT_EQ(Settings::demoDefaults(50000).updateHost, "127.0.0.1:50006");
  // Below the ports Linux hands out to outgoing connections (32768 up), where
  // a passing connection could hold one of them.
  EXPECT_LT(Settings::kDemoPortBase + static_cast<int>(DemoSite::Update), 32768);
}

TEST_F(SettingsLoader, AFileNamingTheFormerDemoPortsKeepsThem) {
  const Settings s =
      readSettingsFile(write("former.ini",
                             "remainingTicketHost=127.0.0.1:47811\n"
                             "updateHost=127.0.0.1:47816\nhomePage=http://127.0.0.1:47810/\n"));
  EXPECT_EQ(s.remainingTicketHost, "127.0.0.1:47811");
  EXPECT_EQ(s.updateHost, "127.0.0.1:47816");
  EXPECT_EQ(s.homePage, "http://127.0.0.1:47810/");
}

// A host goes after "http://" as it stands; a page address is used whole.
// "" marks a value that passes.
TEST_F(SettingsLoader, HostsAndAddressesKeepTheirForm) {
  using P = SettingProblem;
  const auto host = hostProblem;
  const auto page = webAddressProblem;
  const struct {
    std::optional<SettingProblem> (*check)(const QString&);
    const char* text;
    std::optional<SettingProblem> problem;
  } cases[] = {
      {host, "127.0.0.1:17811", std::nullopt},
      {host, "www.example.cn", std::nullopt},
      {host, "[::1]:8080", std::nullopt},
      {host, "[fe80::1%eth0]", std::nullopt},
      {host, "localhost", std::nullopt},
      {host, "tickets.example:1", std::nullopt},
      {host, "piao.example:65535", std::nullopt},
      {host, "my_host.example.", std::nullopt},
      {host, "\u4f8b\u5b50.\u4e2d\u56fd", std::nullopt},
      {host, "127.0.0.", P::WantsHost},
      {host, "127.0.0.1.", P::WantsHost},
      {host, "1.2.3", P::WantsHost},
      {host, "256.0.0.1", P::WantsHost},
      {host, "www..example.cn", P::WantsHost},
      {host, "user@www.example.cn", P::WantsHost},
      {host, "::1", P::WantsHost},
      {host, "[::1", P::WantsHost},
      {host, "[::1]8080", P::WantsHost},
      {host, "[127.0.0.1]", P::WantsHost},
      {host, "http://127.0.0.1:31371", P::WantsBareHost},
      {host, "127.0.0.1/piao", P::WantsBareHost},
      {host, "127.0.0.1:99999", P::WantsPort},
      {host, "127.0.0.1:0", P::WantsPort},
      {host, "127.0.0.1:", P::WantsPort},
      {host, "127.0.0.1:+80", P::WantsPort},
      {host, "[::1]:", P::WantsPort},
      {host, "", P::Empty},
      {page, "http://127.0.0.1:17814/", std::nullopt},
      {page, "https://www.example.cn", std::nullopt},
      {page, "HTTP://[::1]:8080/s?q=1#top", std::nullopt},
      {page, "http://fallback.example:81/list?a=1", std::nullopt},
      {page, "https://user@search.example/", std::nullopt},
      {page, "127.0.0.1:31374", P::WantsWebAddress},
      {page, "ftp://127.0.0.1/", P::WantsWebAddress},
      {page, "http:///path", P::WantsWebAddress},
      {page, "http://127.0.0./", P::WantsHost},
      {page, "https://127.0.0.1:99999/", P::WantsPort},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.problem) << c.text;
}

// A key twice in a section of someone else's is theirs to mind.
TEST_F(SettingsLoader, KeysRepeatedInOtherSectionsAreLeftAlone) {
  EXPECT_EQ(readSettingsFile(write("other.ini", "updateHost=a\n[other]\nx=1\nx=2\n")).updateHost, "a");
}

struct BadFile {
  const char* name;
  QByteArray content;
  const char* mentions;  // after the file's path: the line, then the fault
};

TEST_F(SettingsLoader, BadFilesNameTheFileLineAndKey) {
  const BadFile cases[] = {
      {"malformed.ini", "remainingTicketHost=a\nthis is not a setting\n", ":2: not a valid INI line"},
      {"section.ini", "[General\nremainingTicketHost=a\n", ":1: not a valid INI line"},
      {"unknown.ini", "remainingTicketHost=a\nremainingTicketHots=b\n",
       ":2: unknown key \"remainingTicketHots\""},
      {"case.ini", "TimetableHost=a\n", ":1: unknown key \"TimetableHost\""},
      {"empty.ini", "timetableHost=a\nupdateHost=\n", ":2: key \"updateHost\" is empty"},
      {"blank.ini", "updateHost=   \n", ":1: key \"updateHost\" is empty"},
      {"list.ini", "homePage=a,b\n", ":1: key \"homePage\""},
      {"spaces.ini", "homePage=a b\n", ":1: key \"homePage\""},
      // 0 or less would lift the limit altogether.
      {"zero.ini", "pageTimeoutSeconds=0\n", ":1: key \"pageTimeoutSeconds\" wants a whole number from 1 up"},
      {"negative.ini", "lowSpeedSeconds=-5\n", ":1: key \"lowSpeedSeconds\" wants a whole number"},
      {"fraction.ini", "connectTimeoutSeconds=1.5\n",
       ":1: key \"connectTimeoutSeconds\" wants a whole number"},
      {"word.ini", "lowSpeedBytesPerSecond=fast\n",
       ":1: key \"lowSpeedBytesPerSecond\" wants a whole number"},
      {"huge.ini", "pageTimeoutSeconds=99999999999\n", ":1: key \"pageTimeoutSeconds\" wants a whole number"},
      {"number-list.ini", "pageTimeoutSeconds=5,6\n", ":1: key \"pageTimeoutSeconds\" holds a list"},
      {"number-empty.ini", "lowSpeedSeconds=\n", ":1: key \"lowSpeedSeconds\" is empty"},
      {"interval-low.ini", "watchIntervalSeconds=14\n",
       ":1: key \"watchIntervalSeconds\" wants a whole number of seconds from 15"},
      {"interval-word.ini", "watchIntervalSeconds=often\n",
       ":1: key \"watchIntervalSeconds\" wants a whole number"},
      {"alert-list.ini", "alertCommand=/bin/notify a,b\n", ":1: key \"alertCommand\" holds a list"},
      {"days-zero.ini", "historyDays=0\n", ":1: key \"historyDays\" wants a whole number of days from 1"},
      {"days-word.ini", "historyDays=long\n", ":1: key \"historyDays\" wants a whole number"},
      {"budget-zero.ini", "maxRequestsPerMinute=0\n",
       ":1: key \"maxRequestsPerMinute\" wants a whole number from 1"},
      {"presale-zero.ini", "presaleDays=0\n", ":1: key \"presaleDays\" wants a whole number of days from 1"},
      {"burst-negative.ini", "saleBurstMinutes=-1\n", ":1: key \"saleBurstMinutes\" wants a whole number"},
      // Handed to the desktop to open: a web page only.
      {"booking-script.ini", "bookingAddress=javascript:alert({train})\n", ":1: key \"bookingAddress\""},
      {"booking-file.ini", "bookingAddress=file:///etc/passwd?{from}\n", ":1: key \"bookingAddress\""},
      {"quiet-one-end.ini", "; night\nquietHours=23:00\n",
       ":2: key \"quietHours\" wants two different times"},
      {"quiet-hour-25.ini", "quietHours=23:00-25:00\n", ":1: key \"quietHours\" wants two different times"},
      {"quiet-empty-span.ini", "quietHours=06:00-06:00\n",
       ":1: key \"quietHours\" wants two different times"},
      {"quiet-list.ini", "quietHours=01:00-02:00,03:00-04:00\n", ":1: key \"quietHours\" holds a list"},
      {"quit-word.ini", "; on close\naskBeforeQuit=maybe\n",
       ":2: key \"askBeforeQuit\" wants true or false: \"maybe\""},
      {"quit-empty.ini", "askBeforeQuit=\n", ":1: key \"askBeforeQuit\" is empty"},
      {"proxy-scheme.ini", "proxy=ftp://127.0.0.1:21\n", ":1: key \"proxy\": wants http://"},
      {"proxy-port.ini", "proxy=http://127.0.0.1\n", ":1: key \"proxy\": wants http://"},
      {"proxy-bare.ini", "proxy=127.0.0.1:3128\n", ":1: key \"proxy\": wants http://"},
      {"proxy-path.ini", "proxy=http://127.0.0.1:3128/x?y\n", ":1: key \"proxy\": holds more"},
      {"proxy-empty.ini", "proxy=\n", ":1: key \"proxy\": wants http://"},
      // The line counts comments, blank lines and sections; the last setting counts.
      {"later.ini", "; hosts\n\n[General]\nupdateHost=\n", ":4: key \"updateHost\" is empty"},
      // A key set twice: QSettings would keep the later line and drop the other.
      {"repeated.ini", "updateHost=a\n; again\nupdateHost=\n",
       ":3: key \"updateHost\" is set twice, first at line 1"},
      {"repeated-general.ini", "updateHost=a\n[General]\ntimetableHost=b\nupdateHost=a\n",
       ":4: key \"updateHost\" is set twice, first at line 1"},
      {"repeated-channel.ini", "[notify.phone]\ntype=bark\nkey=k1\n[other]\nx=1\n[notify.phone]\nkey=k2\n",
       ":7: [notify.phone] key \"key\" is set twice, first at line 3"},
      {"repeated-crlf.ini",
       "[other]\r\nx=1\r\nx=2\r\n[General]\r\nhomePage=http://a/\r\nhomePage=http://a/\r\n",
       ":6: key \"homePage\" is set twice, first at line 5"},
      // What the adapters put after http:// must be a host, and a page a full address.
      {"host-cut.ini", "resaleHostHuochepiao=127.0.0.\n",
       ":1: key \"resaleHostHuochepiao\" wants a host name"},
      {"host-scheme.ini", "timetableHost=http://127.0.0.1:31371\n",
       ":1: key \"timetableHost\" wants a host without scheme or path"},
      {"host-port.ini", "updateHost=127.0.0.1:99999\n",
       ":1: key \"updateHost\" wants a port from 1 to 65535"},
      {"address-bare.ini", "fallbackAddress=127.0.0.1:31374\n",
       ":1: key \"fallbackAddress\" wants an http:// or https:// address"},
      {"address-cut.ini", "homePage=http://127.0.0./\n", ":1: key \"homePage\" wants a host name"},
      {"hash.ini", "updateHost=a\n# not a comment here\n", ":2: not a valid INI line"},
      {"crlf.ini", "timetableHost=a\r\n\r\nthis is not a setting\r\n", ":3: not a valid INI line"},
  };
  for (const BadFile& c : cases) {
    const QString file = write(c.name, c.content);
    const std::string message = failureOf(file);
    EXPECT_NE(message.find(file.toStdString() + c.mentions), std::string::npos) << c.name << ": " << message;
  }
}

// The fault travels with the message as a value: what is wrong, the key
// with its limits, the line; worded from it in either language.
TEST_F(SettingsLoader, ARefusedValueIsATypedFault) {
  const struct {
    QByteArray content;
    const char* key;
    SettingProblem problem;
    int line;
    const char* english;
    const char* chinese;
  } cases[] = {
      {"; keep\nhistoryDays=0\n", "historyDays", SettingProblem::WantsWholeNumber, 2,
       "wants a whole number of days from 1 up", "请填 1 以上的整数（天）"},
      {"watchIntervalSeconds=14\n", "watchIntervalSeconds", SettingProblem::WantsWholeNumber, 1,
       "wants a whole number of seconds from 15 up", "请填 15 以上的整数（秒）"},
      {"quietHours=23:00\n", "quietHours", SettingProblem::WantsTimeSpan, 1,
       "wants two different times HH:MM-HH:MM, e.g. 23:00-06:00",
       "请填开始和结束两个不同的时刻，例如 23:00-06:00"},
      {"; closing\n\n[General]\naskBeforeQuit=ja\n", "askBeforeQuit", SettingProblem::WantsTrueOrFalse, 4,
       "wants true or false", "请填 true 或 false"},
      {"homePage=a,b\n", "homePage", SettingProblem::HoldsList, 1, "holds a list, expected one address",
       "这一项只能填一个值"},
  };
  for (const auto& c : cases) {
    try {
      readSettingsFile(write(QStringLiteral("fault.ini"), c.content));
      ADD_FAILURE() << c.key << ": read";
    } catch (const SettingsError& e) {
      ASSERT_TRUE(e.fault) << e.what();
      EXPECT_STREQ(e.fault->key->name, c.key);
      EXPECT_EQ(e.fault->problem, c.problem) << c.key;
      EXPECT_EQ(e.fault->line, c.line) << c.key;
      EXPECT_EQ(englishText(*e.fault), c.english);
      EXPECT_EQ(chineseText(*e.fault), QString::fromUtf8(c.chinese));
    }
  }
}

// A row added to the table is read and checked with its own limits, as
// the rows of the file's own keys are.
TEST_F(SettingsLoader, AKeyOfTheTableAloneIsReadAndChecked) {
  std::vector<SettingsKey> keys(settingsKeys().begin(), settingsKeys().end());
  SettingsKey weeks = *settingsKeyNamed(keys, QStringLiteral("historyDays"));
  weeks.name = "historyWeeks";
  weeks.least = 2;
  weeks.unit = SettingUnit::None;
  keys.push_back(weeks);
  EXPECT_EQ(readSettingsFile(write(QStringLiteral("weeks.ini"), "historyWeeks=3\n"), keys).historyDays, 3);
  EXPECT_NE(failureOf(write(QStringLiteral("weeks.ini"), "historyWeeks=3\n")).find("unknown key"),
            std::string::npos);
  try {
    readSettingsFile(write(QStringLiteral("weeks.ini"), "historyWeeks=1\n"), keys);
    ADD_FAILURE() << "1 read";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find(":1: key \"historyWeeks\" wants a whole number from 2 up: \"1\""),
              std::string::npos)
        << e.what();
  }
}

TEST_F(SettingsLoader, MissingFileOrFolderNamesIt) {
  const QString missing = path("missing.ini");
  EXPECT_NE(failureOf(missing).find(missing.toStdString() + ": no such file"), std::string::npos);

  const QString folder = path("folder.ini");
  QDir().mkpath(folder);
  EXPECT_NE(failureOf(folder).find(folder.toStdString() + ": cannot be read"), std::string::npos);
}

TEST_F(SettingsLoader, FileWithoutReadRightNamesTheFile) {
  const QString locked = write("locked.ini", "timetableHost=a\n");
  chmod(locked.toLocal8Bit().constData(), 0);
  if (access(locked.toLocal8Bit().constData(), R_OK) == 0)
    GTEST_SKIP() << "running with rights that read any file";
  EXPECT_NE(failureOf(locked).find(locked.toStdString() + ": cannot be read"), std::string::npos);
}

TEST_F(SettingsLoader, FileIsChosenInOrder) {
  const auto hostFrom = [](const std::optional<QString>& option) {
    return loadSettings(option).timetableHost;
  };
  EXPECT_EQ(hostFrom(std::nullopt), Settings::demoDefaults().timetableHost);

  write("xdg/corvaly/corvaly.ini", "timetableHost=from-xdg\n");
  EXPECT_EQ(hostFrom(std::nullopt), "from-xdg");

  env_.set("CORVALY_CONFIG", write("env.ini", "timetableHost=from-env\n").toStdString());
  EXPECT_EQ(hostFrom(std::nullopt), "from-env");

  EXPECT_EQ(hostFrom(write("option.ini", "timetableHost=from-option\n")), "from-option");
}

TEST_F(SettingsLoader, NamedFileThatFailsDoesNotFallBack) {
  write("xdg/corvaly/corvaly.ini", "timetableHost=from-xdg\n");
  env_.set("CORVALY_CONFIG", path("gone.ini").toStdString());
  EXPECT_THROW(loadSettings(std::nullopt), SettingsError);
  EXPECT_THROW(loadSettings(path("also-gone.ini")), SettingsError);

  env_.unset("CORVALY_CONFIG");
  write("xdg/corvaly/corvaly.ini", "timetableHost\n");
  EXPECT_THROW(loadSettings(std::nullopt), SettingsError);
}

}  // namespace
}  // namespace corvaly
