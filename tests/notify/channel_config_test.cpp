// SPDX-License-Identifier: GPL-3.0-or-later
// Reading [notify.NAME] sections: every type's keys, the defaults, and the
// faults a reader of the settings must be told about without the secret
// being repeated.

#include "notify/channel_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "notify/secret_scrub.h"
#include "support/fake_push_services.h"

namespace corvaly {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// The settings file of a test, with its text.
QString settingsFile(const QTemporaryDir& dir, const QByteArray& text) {
  // The name is fixed, so a second call with the same directory replaces the earlier text, since
  // WriteOnly truncates. A test that needs two files at once needs two directories.
  const QString path = dir.filePath(QStringLiteral("corvaly.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The text may still sit in the buffer after this. The destructor of file closes and flushes it
  // on return, before the caller can open the path.
  file.write(text);
  return path;
}

// Gives the fault text of a single section named phone, or an empty string when its keys are read
// without a fault. Searching an empty result finds nothing, so a check on a fault also fails when
// none was raised.
std::string readFault(const Keys& keys) {
  try {
    // Only the throw matters here, so the channels read are dropped. An exception other than
    // SettingsError passes through and fails the test.
    test::channelsOf({{QStringLiteral("phone"), keys}});
  } catch (const SettingsError& e) {
    return e.what();
  }
  return {};
}

// The three sections go through one read, and the indexes below count on the channels coming back
// in the order given.
TEST(ChannelConfig, ServiceAddressesDefaultToThePublicOnesAndCanBeMoved) {
  const std::vector<Channel> channels = test::channelsOf(
      {{QStringLiteral("bark"), {{"type", "bark"}, {"key", "k1"}}},
       {QStringLiteral("tg"),
        {{"type", "telegram"}, {"token", "1:x"}, {"chat", "42"}, {"server", "http://relay:8080"}}},
       {QStringLiteral("off"), {{"type", "ntfy"}, {"url", "https://ntfy.example/t"}, {"enabled", "false"}}}});
  // Stops the test on a wrong count, because the lines below index up to channels[2] and would run
  // past the end.
  ASSERT_EQ(channels.size(), 3u);
  // The bark section names no server, so this is the default. The telegram section names its own,
  // and that one must win.
  EXPECT_EQ(channels[0].value("server"), QStringLiteral("https://api.day.app"));
  EXPECT_EQ(channels[1].value("server"), QStringLiteral("http://relay:8080"));
  EXPECT_TRUE(channels[0].enabled);
  // A section with enabled=false still yields a channel and counts among the three. It is up to
  // whoever delivers to skip it.
  EXPECT_FALSE(channels[2].enabled);
  // The webhook sends the alert as JSON unless told otherwise.
  const Channel hook =
      test::channelsOf({{QStringLiteral("h"), {{"type", "webhook"}, {"url", "http://h/"}}}}).front();
  // Only type and url were given, so method, contentType and body all come from the defaults.
  EXPECT_EQ(hook.value("method"), QStringLiteral("POST"));
  EXPECT_EQ(hook.value("contentType"), QStringLiteral("application/json"));
  EXPECT_EQ(hook.value("body"), QStringLiteral("{json}"));
}

TEST(ChannelConfig, FaultsNameTheFileSectionAndKeyButNeverTheValue) {
  // One text plays every secret, whether it sits in an address, a signing secret, a token or under
  // a misspelled key. A single search in the loop then covers them all.
  const std::string secret = "SECsupersecret99";
  struct Case {
    Keys keys;
    std::string key, problem;
  } cases[] = {
      {{}, "type", "wants one of ntfy, bark"},
      {{{"type", "pigeon"}}, "type", "wants one of"},
      {{{"type", "dingtalk"}}, "url", "is empty"},
      {{{"type", "dingtalk"}, {"url", "ftp://robot/" + secret}},
       "url",
       "wants an http:// or https:// address"},
      {{{"type", "dingtalk"}, {"url", "https://robot/x"}, {"secret", secret + "\nX-Injected: 1"}},
       "secret",
       "wants one line"},
      {{{"type", "dingtalk"}, {"url", "https://robot/x"}, {"secert", secret}},
       "secert",
       "is not a key of type dingtalk"},
      {{{"type", "ntfy"}, {"url", "https://n/t"}, {"enabled", "yes"}}, "enabled", "wants true or false"},
      {{{"type", "webhook"}, {"url", "https://h/"}, {"method", "DELETE"}},
       "method",
       "wants POST, PUT or GET"},
      {{{"type", "webhook"}, {"url", "https://h/{title}?t=" + secret}},
       "url",
       "takes {title}, {text} and {json} only in its query, after ?"},
      {{{"type", "webhook"}, {"url", "https://{text}.example/?t=" + secret}},
       "url",
       "takes {title}, {text} and {json} only in its query, after ?"},
      {{{"type", "webhook"}, {"url", "https://h/"}, {"contentType", "text/plain\r\nX: y"}},
       "contentType",
       "wants one line"},
      {{{"type", "email"}, {"server", "http://mail"}, {"from", "a@b"}, {"to", "c@d"}},
       "server",
       "wants an smtp:// or smtps://"},
      {{{"type", "email"}, {"server", "smtp://mail"}, {"from", "a@b>\r\nRCPT TO:<x@y"}, {"to", "c@d"}},
       "from",
       "wants a mail address"},
      {{{"type", "email"}, {"server", "smtp://mail"}, {"from", "a@b"}, {"to", "c@d"}, {"tls", "no"}},
       "tls",
       "wants on or off"},
      {{{"type", "telegram"}, {"token", secret}}, "chat", "is empty"},
  };
  // Each problem is only the beginning or a part of the message, so the wording after it may
  // change freely. The file, section and key before it may not.
  for (const Case& c : cases) {
    const std::string fault = readFault(c.keys);
    // For a type of pigeon this looks for: /test/corvaly.ini: [notify.phone] key "type" wants one
    // of. No file is written in this test; the path is the one test::channelsOf reads under, and
    // phone is set by readFault.
    EXPECT_NE(fault.find("/test/corvaly.ini: [notify.phone] key \"" + c.key + "\" " + c.problem),
              std::string::npos)
        << fault;
    // The misspelled key matters most here: the reader does not know that its value is a secret,
    // so it must not repeat the value of an unknown key either.
    EXPECT_EQ(fault.find(secret), std::string::npos) << fault;
  }
}

TEST(ChannelConfig, TheFieldCheckIsTheReadersCheck) {
  // What a settings window would ask before saving one field.
  const ChannelTypeInfo& email = *channelTypeNamed("email");
  // The result is dereferenced unchecked, so the email type must have a key of this name. Renaming
  // it in the type's table breaks the test here rather than in a check.
  const ChannelKey& to = *std::find_if(email.keys.begin(), email.keys.end(),
                                       [](const ChannelKey& k) { return std::string(k.name) == "to"; });
  // An empty answer means the field may be saved. This key takes a list, and every item is looked
  // at: one good address does not excuse "nobody" beside it below.
  EXPECT_EQ(channelFieldProblem(to, {QStringLiteral("a@b.example"), QStringLiteral("c@d.example")}), "");
  EXPECT_EQ(channelFieldProblem(to, {QStringLiteral("a@b.example"), QStringLiteral("nobody")}),
            "wants a mail address such as me@example.org");
  const ChannelKey& from = *std::find_if(email.keys.begin(), email.keys.end(),
                                         [](const ChannelKey& k) { return std::string(k.name) == "from"; });
  // The from key holds a single value, so two items are a fault even though both are addresses. An
  // unquoted comma splits a value in two, which is why the message speaks of quotes.
  EXPECT_EQ(channelFieldProblem(from, {QStringLiteral("a@b"), QStringLiteral("c@d")}),
            "holds a list: put the whole value in double quotes");
}

TEST(ChannelConfig, AMailListIsTheSameQuotedOrNot) {
  QTemporaryDir dir;
  // The three spellings reach the reader differently: as two items, as one item with a comma
  // inside, and as one item with blanks around each address. All must end as the same two trimmed
  // addresses.
  for (const QByteArray& to :
       {QByteArray("a@x.example, b@y.example"), QByteArray("\"a@x.example,b@y.example\""),
        QByteArray("\" a@x.example , b@y.example \"")}) {
    SCOPED_TRACE(to.toStdString());
    // Each round writes the same file anew, so the reading has to follow the writing within the
    // round.
    const std::vector<Channel> channels = readChannels(readSettingsFile(
        settingsFile(dir, "[notify.mail]\ntype=email\nserver=smtps://m\nfrom=a@x.example\nto=" + to + "\n")));
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].values.at("to"),
              (QStringList{QStringLiteral("a@x.example"), QStringLiteral("b@y.example")}));
  }
  // Still every item an address.
  EXPECT_NE(
      readFault({{"type", "email"}, {"server", "smtps://m"}, {"from", "a@b"}, {"to", "a@x.example,nobody"}})
          .find("key \"to\" wants a mail address"),
      std::string::npos);
}

TEST(ChannelConfig, ASettingsFileOthersCanReadIsReportedWhenItHoldsASecret) {
  QTemporaryDir dir;
  // The bark key is the only secret in this file. The mail section has neither user nor password,
  // which the last check relies on.
  const QString path = settingsFile(dir,
                                    "[notify.phone]\ntype=bark\nkey=k123456789\n"
                                    "[notify.mail]\ntype=email\nserver=smtp://m\nfrom=a@b\nto=c@d\n");

  // Reading by the owner alone is quiet. One further read bit, for the group or for others, is
  // enough for the warning.
  struct Case {
    QFileDevice::Permissions permissions;
    bool reported;
  } cases[] = {
      {QFileDevice::ReadOwner | QFileDevice::WriteOwner, false},
      {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, true},
      {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
    // Read again in every round, because the warning is worked out from the Settings and the
    // channels and is not given the path.
    const Settings settings = readSettingsFile(path);
    const std::string warning = secretsExposedWarning(settings, readChannels(settings));
    // The warning is empty when there is nothing to report, so its emptiness is compared with the
    // case: 0600 must give an empty text, 0640 and 0604 a filled one.
    EXPECT_EQ(!warning.empty(), c.reported) << warning;
    if (c.reported) {
      EXPECT_NE(warning.find(settings.file.toStdString() + ":"), std::string::npos) << warning;
      EXPECT_NE(warning.find("chmod 600"), std::string::npos) << warning;
      EXPECT_EQ(warning.find("k123456789"), std::string::npos) << warning;
    }
  }
  // A mail channel without a password shows nothing worth hiding.
  Settings mailOnly = readSettingsFile(path);
  // The bark section has to go and the mail one stay, so this counts on phone standing second,
  // after mail, although the file lists it first. The file is still readable by others from the
  // last round, so the empty warning comes from the missing secret and not from the permissions.
  mailOnly.channelSections.erase(mailOnly.channelSections.begin() + 1);
  EXPECT_EQ(secretsExposedWarning(mailOnly, readChannels(mailOnly)), "");
}

TEST(ChannelConfig, OtherSectionsAndTheTopLevelKeysAreLeftAsTheyWere) {
  QTemporaryDir dir;
  // The body line has two layers of escapes. In the file it reads "{\"t\":\"{title}\", \"x\":1}",
  // and those backslashes are taken off again by the reading.
  const QString path = settingsFile(
      dir,
      "watchIntervalSeconds=30\n[someone.else]\nanything=1\n[notify.a]\ntype=ntfy\nurl=https://n/t\n"
      "[notify.b]\ntype=webhook\nurl=https://h/\nbody=\"{\\\"t\\\":\\\"{title}\\\", \\\"x\\\":1}\"\n");
  const Settings settings = readSettingsFile(path);
  EXPECT_EQ(settings.watchIntervalSeconds, 30);
  const std::vector<Channel> channels = readChannels(settings);
  // Four groups of keys are in the file, but only the two notify sections become channels;
  // someone.else is passed over without a fault.
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].name, QStringLiteral("a"));
  // A quoted value keeps its commas.
  EXPECT_EQ(channels[1].value("body"), QStringLiteral("{\"t\":\"{title}\", \"x\":1}"));
}

TEST(SecretScrub, AddressesShowOnlyWhereTheyGo) {
  // This channel has two things to hide: the token inside the query of its url, and the secret
  // kept under its own key.
  const Channel robot =
      test::channelsOf({{QStringLiteral("r"),
                         {{"type", "dingtalk"},
                          {"url", "https://oapi.example/robot/send?access_token=abcdef123456"},
                          {"secret", "SECxyz"}}}})
          .front();
  // An address is cut down to its scheme and host, the token is hidden even when it stands alone,
  // and a repeated secret is hidden each time. The last text holds no secret and must come back
  // unchanged.
  struct Case {
    QString text, expected;
  } cases[] = {
      {QStringLiteral(
           "https://oapi.example/robot/send?access_token=abcdef123456&timestamp=1&sign=zz: refused"),
       QStringLiteral("https://oapi.example: refused")},
      {QStringLiteral("token abcdef123456 unknown"), QStringLiteral("token *** unknown")},
      {QStringLiteral("bad SECxyz and SECxyz"), QStringLiteral("bad *** and ***")},
      {QStringLiteral("errcode 310000: sign not match"), QStringLiteral("errcode 310000: sign not match")},
  };
  // The address really sent is passed along because it differs from the configured url: a
  // timestamp and a sign have been added. Knowing the url alone would not match the whole of it.
  for (const Case& c : cases)
    EXPECT_EQ(
        scrubSecrets(
            robot, c.text,
            QStringLiteral("https://oapi.example/robot/send?access_token=abcdef123456&timestamp=1&sign=zz")),
        c.expected);
}

TEST(SecretScrub, ACutTextEndingInASecretsBeginningHidesThatToo) {
  // The key has twelve characters, so the texts below can end in seven, eight or eleven of them.
  const Channel phone =
      test::channelsOf({{QStringLiteral("p"), {{"type", "bark"}, {"key", "abcdef123456"}}}}).front();
  // The cases fix the threshold: abcdef12, eight characters at the very end, is hidden, while
  // abcdef1 with seven stays. The same eight at the start of a text stay too, since only the end
  // can have been cut.
  struct Case {
    QString text, expected;
  } cases[] = {
      {QStringLiteral("unknown key abcdef12"), QStringLiteral("unknown key ***")},
      {QStringLiteral("unknown key abcdef12345"), QStringLiteral("unknown key ***")},
      // Too short to tell, or not where the cut fell.
      {QStringLiteral("unknown key abcdef1"), QStringLiteral("unknown key abcdef1")},
      {QStringLiteral("abcdef12 unknown"), QStringLiteral("abcdef12 unknown")},
  };
  for (const Case& c : cases) EXPECT_EQ(scrubCutEnd(phone, c.text), c.expected);
}

}  // namespace
}  // namespace corvaly
