// SPDX-License-Identifier: GPL-3.0-or-later
// The email channel against a mail server of the test's own.

#include "notify/mail_send.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "notify/channel_send.h"
#include "support/fake_push_services.h"
#include "support/fake_smtp_server.h"

namespace corvaly {
namespace {

// A fixed time, so that the messages do not vary with the moment of the run.
const QDateTime kNow =
    QDateTime::fromString(QStringLiteral("2026-12-14 18:48:12"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));

// The test's server speaks no TLS: tls=off, unless told otherwise ("" leaves the key out).
Channel mailChannel(const test::FakeSmtpServer& server, const std::string& password,
                    const std::string& tls = "off") {
  std::vector<std::pair<std::string, std::string>> keys{
      {"type", "email"},      {"server", server.url()},   {"user", "me@example.org"},
      {"password", password}, {"from", "me@example.org"}, {"to", "phone@example.org"}};
  if (!tls.empty()) keys.emplace_back("tls", tls);
  // One channel goes in, so the first that comes out is the one described by the keys.
  return test::channelsOf({{QStringLiteral("mail"), keys}}).front();
}

TEST(MailSend, TheAlertArrivesAsAMessageWithItsTitleAsSubject) {
  test::FakeSmtpServer server("me@example.org", "pw-Secret-4711");
  AlertMessage message;
  message.title = QStringLiteral("有票提醒");
  message.text = QStringLiteral("G101 12-24 北京→上海 硬卧 7张");
  const DeliveryAttempt attempt = sendAlert(mailChannel(server, "pw-Secret-4711"), message, kNow, {}, {});
  ASSERT_TRUE(attempt.arrived) << attempt.reason.toStdString();
  const std::vector<test::ReceivedMail> mails = server.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].user, "me@example.org");
  EXPECT_EQ(mails[0].password, "pw-Secret-4711");
  EXPECT_EQ(mails[0].from, "me@example.org");
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"phone@example.org"});
  // A header holds plain ASCII, so the title travels as a Base64 encoded word. This title is 12
  // bytes in UTF-8, 16 characters in Base64 and 28 with its frame, well within the 75 allowed for
  // one word; a title of more than 45 bytes would have to be split and could not be compared like
  // this.
  EXPECT_NE(
      mails[0].data.find("Subject: =?UTF-8?B?" + message.title.toUtf8().toBase64().toStdString() + "?="),
      std::string::npos);
  // The first empty line ends the headers; the 4 below steps over its two line ends.
  const size_t bodyStart = mails[0].data.find("\r\n\r\n");
  ASSERT_NE(bodyStart, std::string::npos);
  QByteArray body = QByteArray::fromStdString(mails[0].data.substr(bodyStart + 4));
  // Base64 in a mail may be broken into lines, which are joined again before decoding.
  body.replace("\r\n", "");
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(body)), message.text + QLatin1Char('\n'));
}

// Mail filters count a message without a Message-ID against it; each
// message has its own, at the sender's domain.
TEST(MailSend, EachMessageHasAMessageIdOfItsOwn) {
  test::FakeSmtpServer server("me@example.org", "pw-Secret-4711");
  // Both messages are made from the same time and settings, so the IDs cannot differ by those
  // alone.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(sendAlert(mailChannel(server, "pw-Secret-4711"), testAlertMessage(kNow), kNow, {}, {}).arrived);
  std::vector<std::string> ids;
  for (const test::ReceivedMail& mail : server.mails()) {
    // The 2 keeps the line end of the last header, so the search for the end of the Message-ID
    // line succeeds even if it is the last one.
    const std::string header = mail.data.substr(0, mail.data.find("\r\n\r\n") + 2);
    const size_t at = header.find("\r\nMessage-ID: <");
    ASSERT_NE(at, std::string::npos) << header;
    // Cuts out the line without the line ends around it: with at = 40 and the next line end at 90,
    // it takes 48 characters from 42 on.
    ids.push_back(header.substr(at + 2, header.find("\r\n", at + 2) - at - 2));
    EXPECT_TRUE(ids.back().ends_with("@example.org>")) << ids.back();
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
}

TEST(MailSend, ARefusalIsAFailureThatNeverShowsThePassword) {
  // The first case is refused at the login, the second logs in with the right password and is
  // refused at the recipient; the reason is searched for whichever password was sent.
  struct Case {
    std::string password;
    bool refuseRecipients;
  } cases[] = {{"pw-Wrong-0815", false}, {"pw-Secret-4711", true}};
  for (const Case& c : cases) {
    test::FakeSmtpServer server("me@example.org", "pw-Secret-4711");
    if (c.refuseRecipients) server.refuseRecipients();
    const DeliveryAttempt attempt =
        sendAlert(mailChannel(server, c.password), testAlertMessage(kNow), kNow, {}, {});
    EXPECT_FALSE(attempt.arrived);
    EXPECT_FALSE(attempt.reason.isEmpty());
    EXPECT_FALSE(attempt.reason.contains(QString::fromStdString(c.password))) << attempt.reason.toStdString();
    EXPECT_TRUE(server.mails().empty());
  }
}

TEST(MailSend, OverSmtpNeitherLoginNorMailGoesWithoutStartTls) {
  // Without the key the channel behaves as with "on". In the last case the server offers STARTTLS
  // but cannot speak TLS, so the client asks for it once and gets no further.
  struct Case {
    bool offered;
    std::string tls;
  } cases[] = {{false, ""}, {false, "on"}, {true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("offered " + std::to_string(c.offered) + " tls=" + c.tls);
    test::FakeSmtpServer server("me@example.org", "pw-Secret-4711");
    if (c.offered) server.offerStartTls();
    const DeliveryAttempt attempt =
        sendAlert(mailChannel(server, "pw-Secret-4711", c.tls), testAlertMessage(kNow), kNow, {}, {});
    EXPECT_FALSE(attempt.arrived);
    EXPECT_TRUE(attempt.reason.contains(QStringLiteral("STARTTLS"))) << attempt.reason.toStdString();
    EXPECT_TRUE(attempt.reason.contains(QStringLiteral("tls=off"))) << attempt.reason.toStdString();
    const std::vector<std::string> verbs = server.verbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "STARTTLS"), c.offered ? 1 : 0);
    // AUTH would carry the login, MAIL and RCPT the addresses and DATA the message. The greeting
    // is not listed, since the client needs its answer to learn whether STARTTLS is offered.
    for (const char* unsent : {"AUTH", "MAIL", "RCPT", "DATA"})
      EXPECT_EQ(std::count(verbs.begin(), verbs.end(), unsent), 0) << unsent;
  }
}

}  // namespace
}  // namespace corvaly
