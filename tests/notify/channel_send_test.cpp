// SPDX-License-Identifier: GPL-3.0-or-later
// One delivery attempt against a stand-in of each service: the request is
// the one the service takes, the answer is judged by the service's own rule,
// and no reason ever carries a secret.

#include "notify/channel_send.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include "notify/channel_request.h"
#include "notify/channel_signing.h"
#include "notify/mail_send.h"
#include "notify/secret_scrub.h"
#include "support/fake_push_services.h"

namespace corvaly {
namespace {

using test::FakeAnswer;
using test::FakePushService;

// No time zone is given, so this is local time and its milliseconds since the epoch depend on the
// machine. Expected timestamps must be computed from it, not written out.
const QDateTime kNow =
    QDateTime::fromString(QStringLiteral("2026-12-14 18:48:12"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));

// One row has a number of seats and the other the word 有, as the two are worded differently. Only
// the first has times of departure and arrival.
AlertMessage watchAlert() {
  const QJsonObject first{{"date", "2026-12-24"},  {"trainNo", "G101"},     {"seatClass", "硬卧"},
                          {"seats", "7"},          {"fromStation", "北京"}, {"toStation", "上海"},
                          {"departTime", "21:28"}, {"arriveTime", "13:00"}};
  const QJsonObject second{{"date", "2026-12-24"}, {"trainNo", "T107"},     {"seatClass", "软卧"},
                           {"seats", "有"},        {"fromStation", "北京"}, {"toStation", "上海"}};
  QJsonArray rows;
  rows.append(first);
  rows.append(second);
  return alertMessage(QStringLiteral("watch"), kNow, rows);
}

// Two seconds for each limit, so a service that never answers ends the attempt quickly whichever
// limit is met first.
FetchLimits shortLimits() {
  FetchLimits limits;
  limits.connectTimeoutSeconds = 2;
  limits.lowSpeedSeconds = 2;
  limits.pageTimeoutSeconds = 2;
  return limits;
}

// The types sent as an HTTP request, so email is not among them. A new web type is tried against
// every answer only once it is listed here.
const ChannelType kWebTypes[] = {ChannelType::Ntfy,     ChannelType::Bark,     ChannelType::ServerChan,
                                 ChannelType::PushPlus, ChannelType::DingTalk, ChannelType::Feishu,
                                 ChannelType::WeCom,    ChannelType::Telegram, ChannelType::Slack,
                                 ChannelType::Discord,  ChannelType::Webhook};

void expectNoSecret(const FakePushService& fake, const QString& text) {
  for (const std::string& secret : fake.secrets())
    EXPECT_FALSE(text.contains(QString::fromStdString(secret))) << text.toStdString();
}

TEST(AlertMessage, OneLinePerHit) {
  const AlertMessage message = watchAlert();
  EXPECT_EQ(message.title, QStringLiteral("有票提醒"));
  // The date loses its year, and 7 becomes 7张 while 有 stays as it is. The times of the first row
  // are not shown.
  EXPECT_EQ(message.text, QStringLiteral("G101 12-24 北京→上海 硬卧 7张\nT107 12-24 北京→上海 软卧 有"));
}

TEST(AlertMessage, ASavedWatchsNameHeadsItsHits) {
  QJsonObject row{{"date", "2026-12-25"},  {"trainNo", "T107"},   {"seatClass", "软卧"}, {"seats", "2"},
                  {"fromStation", "北京"}, {"toStation", "上海"}, {"watch", "回家"}};
  // The name under watch goes into the title only; the line of the hit is built as for any other
  // watch.
  const AlertMessage message = alertMessage(QStringLiteral("watch"), kNow, QJsonArray{row});
  EXPECT_EQ(message.title, QStringLiteral("有票提醒 回家"));
  EXPECT_EQ(message.text, QStringLiteral("T107 12-25 北京→上海 软卧 2张"));
}

TEST(AlertMessage, OneLinePerNewPostWithItsBoardAndAddress) {
  // A post has keys of its own, such as route and ticketCount, and its date comes without a year.
  // The title counts the posts, so one row gives 1 条.
  const QJsonObject post{{"sourceName", "58同城"},
                         {"trainNo", "K101"},
                         {"route", "北京-上海"},
                         {"seatType", "硬卧"},
                         {"ticketCount", "2"},
                         {"departDate", "12-24"},
                         {"postURL", "http://board/post/1"}};
  QJsonArray rows;
  rows.append(post);
  const AlertMessage message = alertMessage(QStringLiteral("resale"), kNow, rows);
  EXPECT_EQ(message.text, QStringLiteral("58同城 K101 北京-上海 硬卧 2张 12-24 http://board/post/1"));
  EXPECT_TRUE(message.title.contains(QStringLiteral("1 条")));
}

TEST(AlertMessage, TheTestAlertIsWrittenWithChinesePunctuation) {
  EXPECT_EQ(testAlertMessage(kNow).text,
            QStringLiteral("这是一条测试提醒，2026-12-14 18:48:12 发出。收到它，这个渠道就能送达有票提醒。"));
}

TEST(ChannelSend, EachServiceGetsTheRequestItTakesAndItsAnswerIsJudgedByItsOwnRule) {
  // Every answer is tried on every web type, each with its own expectation. arrivesAnyway lists
  // the types that break from the rule of the row.
  struct Case {
    FakeAnswer answer;
    bool arrives;  // for every type but those named in arrivesAnyway
    std::vector<ChannelType> arrivesAnyway;
  } cases[] = {
      {FakeAnswer::Success, true, {}},
      {FakeAnswer::ServiceError, false, {}},
      {FakeAnswer::ServerError, false, {}},
      // A status-only rule cannot tell a page from an answer.
      {FakeAnswer::Garbage, false, {ChannelType::Ntfy, ChannelType::Slack, ChannelType::Discord}},
  };
  const AlertMessage message = watchAlert();
  for (const Case& c : cases)
    for (const ChannelType type : kWebTypes) {
      SCOPED_TRACE(std::string(channelTypeInfo(type).name) + " answer " +
                   std::to_string(static_cast<int>(c.answer)));
      // A new fake for each round, so its request count and its recorded texts belong to this
      // attempt alone.
      FakePushService fake(type, c.answer);
      const DeliveryAttempt attempt =
          sendAlert(fake.channel(QStringLiteral("phone")), message, kNow, shortLimits(), {});
      const bool arrives = c.arrives || std::count(c.arrivesAnyway.begin(), c.arrivesAnyway.end(), type) > 0;
      EXPECT_EQ(attempt.arrived, arrives) << attempt.reason.toStdString();
      // Exactly one, even after a refusal: sendAlert makes a single attempt, and trying again is
      // left to the delivery.
      EXPECT_EQ(fake.requests(), 1);
      // The fake notes what it finds wrong with a request, so an empty list means the service
      // would take this one.
      EXPECT_EQ(fake.faults(), std::vector<std::string>{});
      ASSERT_EQ(fake.texts().size(), 1u);
      EXPECT_NE(fake.texts().front().find("G101 12-24 北京→上海 硬卧 7张"), std::string::npos)
          << fake.texts().front();
      // A refusal in the body must carry the service's own code into the reason; a failing server
      // must show its HTTP status instead.
      if (c.answer == FakeAnswer::ServiceError) {
        EXPECT_TRUE(attempt.reason.contains(QString::fromStdString(fake.errorCode())))
            << attempt.reason.toStdString();
      }
      if (c.answer == FakeAnswer::ServerError) {
        EXPECT_TRUE(attempt.reason.contains(QStringLiteral("503"))) << attempt.reason.toStdString();
      }
      expectNoSecret(fake, attempt.reason);
    }
}

TEST(ChannelSend, AStalledOrAbsentServiceFailsWithinTheLimitsWithoutShowingItsAddress) {
  for (const ChannelType type : {ChannelType::DingTalk, ChannelType::Telegram}) {
    FakePushService fake(type, FakeAnswer::Stall);
    const DeliveryAttempt attempt =
        sendAlert(fake.channel(QStringLiteral("phone")), watchAlert(), kNow, shortLimits(), {});
    EXPECT_FALSE(attempt.arrived);
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_TRUE(attempt.reason.contains(QStringLiteral("imed out"))) << attempt.reason.toStdString();
    expectNoSecret(fake, attempt.reason);
  }
  // The fake is a temporary that ends with this statement, so the channel keeps an address at
  // which nothing listens any more.
  Channel absent =
      FakePushService(ChannelType::DingTalk).channel(QStringLiteral("gone"));  // its server has stopped
  const DeliveryAttempt attempt = sendAlert(absent, watchAlert(), kNow, shortLimits(), {});
  EXPECT_FALSE(attempt.arrived);
  EXPECT_FALSE(attempt.reason.contains(QStringLiteral("access_token"))) << attempt.reason.toStdString();
  // The scheme and host stay so that the user can tell what was not reached, while the query with
  // the token is gone.
  EXPECT_TRUE(attempt.reason.startsWith(QStringLiteral("http://127.0.0.1:"))) << attempt.reason.toStdString();
}

TEST(ChannelSend, ASecretEchoedInALongAnswerLeavesNoPartOfItInTheReason) {
  for (const ChannelType type : {ChannelType::Webhook, ChannelType::Bark, ChannelType::Telegram}) {
    SCOPED_TRACE(channelTypeInfo(type).name);
    FakePushService fake(type, FakeAnswer::LongEcho);
    const DeliveryAttempt attempt =
        sendAlert(fake.channel(QStringLiteral("phone")), watchAlert(), kNow, shortLimits(), {});
    EXPECT_FALSE(attempt.arrived);
    // The filler runs straight into the stars, which shows that the secret was reached in the
    // answer and hidden there, and not merely cut off before it.
    EXPECT_TRUE(attempt.reason.contains(QStringLiteral("xxx***"))) << attempt.reason.toStdString();
    // Looking for the whole secret would miss a part left by the cut. So only its first
    // kShortestHiddenBeginning characters are searched for, the shortest beginning that has to be
    // hidden.
    for (const std::string& secret : fake.secrets())
      EXPECT_FALSE(
          attempt.reason.contains(QString::fromStdString(secret.substr(0, kShortestHiddenBeginning))))
          << attempt.reason.toStdString();
  }
}

TEST(ChannelSigning, MatchesHmacSha256WrittenOutFromItsDefinition) {
  // The reference itself against a published HMAC-SHA256 vector.
  EXPECT_EQ(test::referenceHmacSha256("Jefe", "what do ya want for nothing?").toHex(),
            QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
  const QByteArray secret = "SEC000000000000000000000000000000000000000000000000000000000000000";
  const qint64 ms = 1765709292000;
  // Here the secret is the key, and the signed text is the milliseconds, a line feed and the
  // secret again.
  EXPECT_EQ(dingTalkSignature(secret, ms),
            test::referenceHmacSha256(secret, "1765709292000\n" + secret).toBase64());
  // Feishu turns this round: the seconds, a line feed and the secret form the key, and the signed
  // text is empty. 1765709292000 ms becomes 1765709292.
  EXPECT_EQ(feishuSignature(secret, ms / 1000),
            test::referenceHmacSha256("1765709292\n" + secret, {}).toBase64());
}

TEST(ChannelRequest, TheDingTalkSignatureIsUrlEncodedAndTakesTheClocksTime) {
  FakePushService fake(ChannelType::DingTalk);
  const HttpRequest request = channelRequest(fake.channel(QStringLiteral("d")), watchAlert(), kNow);
  // Built from the time handed to channelRequest, so a signature that took the system's time would
  // not be found.
  const std::string timestamp = "timestamp=" + std::to_string(kNow.toMSecsSinceEpoch()) + "&sign=";
  ASSERT_NE(request.address.find(timestamp), std::string::npos) << request.address;
  // Takes everything after the sign, so the signature must stay the last thing in the address.
  const std::string sign = request.address.substr(request.address.find(timestamp) + timestamp.size());
  // These are the characters of Base64 that mean something else in an address; a bare + in a query
  // is often read as a blank. They must appear as percent codes.
  EXPECT_EQ(sign.find_first_of("+/="), std::string::npos) << sign;
}

// A method typed in small letters is the same method.
TEST(ChannelRequest, TheWebhookMethodIsReadInAnyCase) {
  // The first entry spells out std::pair so that the type of the list can be deduced; the bare
  // braces after it follow that type.
  for (const auto& [typed, sent] : {std::pair{"post", "POST"}, {"Put", "PUT"}, {"get", "GET"}}) {
    const Channel hook = test::channelsOf({{QStringLiteral("h"),
                                            {{"type", "webhook"}, {"method", typed}, {"url", "https://h/"}}}})
                             .front();
    EXPECT_EQ(channelRequest(hook, watchAlert(), kNow).method, sent) << typed;
  }
}

TEST(ChannelRequest, AGetWebhookFillsItsQueryWithoutChangingTheAddress) {
  AlertMessage message;
  // Holds the characters that would end a value, a query or a path, or shift the host, if they
  // went into the address as they are.
  message.title = QStringLiteral("有票 a&b=c#d/../@evil.example?e f");
  message.text = QStringLiteral("x\ny");
  message.json = R"({"kind":"test"})";
  const Channel hook =
      test::channelsOf({{QStringLiteral("h"),
                         {{"type", "webhook"},
                          {"method", "GET"},
                          {"url", "https://hook.example/send/k?t={title}&x={text}&j={json}#end"}}}})
          .front();
  const HttpRequest request = channelRequest(hook, message, kNow);
  EXPECT_EQ(request.method, "GET");
  // Strict mode refuses an address with characters that should have been encoded, where the
  // tolerant mode would quietly mend them.
  const QUrl url(QString::fromStdString(request.address), QUrl::StrictMode);
  ASSERT_TRUE(url.isValid()) << request.address;
  EXPECT_EQ(url.host(), QStringLiteral("hook.example"));
  EXPECT_EQ(url.path(), QStringLiteral("/send/k"));
  // A bare # in the title would begin the fragment early, and it would then be longer than "end".
  EXPECT_EQ(url.fragment(), QStringLiteral("end"));
  const QUrlQuery query(url);
  // An unencoded & in the title would make a fourth item, so the count must stay at the three of
  // the template.
  EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 3);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), message.title);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded), message.text);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("j"), QUrl::FullyDecoded), QString::fromUtf8(message.json));
}

TEST(ChannelRequest, TheWebhookBodyEscapesEachPlaceholderForItsContentType) {
  AlertMessage message;
  // The title contains {text} itself. It must come out as written, so a value that was filled in
  // is not searched for placeholders again.
  message.title = QStringLiteral("a \"b\" & {text} </t><evil/>'");
  message.text = QStringLiteral("x\ny");
  message.json = R"({"kind":"<test>"})";
  // JSON escapes title and text but takes {json} as it is, being JSON already. A form encodes all
  // of them, with a blank as %20. XML, found despite its charset, also escapes both kinds of
  // quotes, since the title may stand in an attribute. Plain text changes nothing.
  struct Case {
    QString type, body;
    std::string expected;
  } cases[] = {
      {QStringLiteral("application/json"), QStringLiteral(R"({"t":"{title}","x":"{text}","a":{json}})"),
       R"({"t":"a \"b\" & {text} </t><evil/>'","x":"x\ny","a":{"kind":"<test>"}})"},
      {QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("t={title}&a={json}"),
       "t=a%20%22b%22%20%26%20%7Btext%7D%20%3C%2Ft%3E%3Cevil%2F%3E%27&a=%7B%22kind%22%3A%22%3Ctest%3E%22%7D"},
      {QStringLiteral("application/xml; charset=utf-8"),
       QStringLiteral("<m><t a='{title}'>{title}</t>{json}</m>"),
       "<m><t a='a &quot;b&quot; &amp; {text} &lt;/t&gt;&lt;evil/&gt;&#39;'>a &quot;b&quot; &amp; {text} "
       "&lt;/t&gt;&lt;evil/&gt;&#39;</t>{&quot;kind&quot;:&quot;&lt;test&gt;&quot;}</m>"},
      {QStringLiteral("text/html"), QStringLiteral("<p>{text}</p>"), "<p>x\ny</p>"},
      {QStringLiteral("text/plain"), QStringLiteral("{title}: {text}"),
       "a \"b\" & {text} </t><evil/>': x\ny"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fillBodyTemplate(c.body, c.type, message), c.expected) << c.type.toStdString();
}

// The lines of a header after the first line of the headers, "Name: " left
// out of its first; it ends before the first line that does not begin with
// a blank.
std::vector<std::string> headerLines(const std::string& headers, const std::string& name) {
  std::vector<std::string> lines;
  // The line break before the name keeps a match inside another header's value out. It also means
  // that a header on the very first line is not found.
  size_t at = headers.find("\r\n" + name + ": ");
  if (at == std::string::npos) return lines;
  // The four are the line break before the name and the colon and blank after it. For "To" that is
  // six characters to skip.
  at += name.size() + 4;
  for (;;) {
    const size_t end = headers.find("\r\n", at);
    lines.push_back(headers.substr(at, end - at));
    // A line that begins with a blank continues the header above it. With no line break left this
    // was the last header, and substr has already taken the rest.
    if (end == std::string::npos || headers.compare(end + 2, 1, " ") != 0) return lines;
    // Skips the line break and the one blank of the fold, so the pieces can be joined as they are.
    at = end + 3;
  }
}

TEST(ChannelRequest, ALongOrBrokenTitleKeepsEachHeaderToOneBoundedLine) {
  AlertMessage message;
  // Each of the 1400 characters takes three bytes in UTF-8, the one at the end takes four, and
  // between them a line break tries to start a Bcc header.
  message.title =
      QStringLiteral("有票提醒 ") + QString(1400, QChar(0x56DE)) + QStringLiteral("a\r\nBcc: x@y\U0001F686");
  message.text = QStringLiteral("G101");
  // What must arrive: the carriage return and the line feed each become a blank, so "a" and "Bcc"
  // end up two blanks apart.
  const QString sent = QString(message.title).replace(QStringLiteral("\r\n"), QStringLiteral("  "));

  // Mail: encoded words of whole characters, folded to 78, the whole title in them.
  Channel mail = test::channelsOf({{QStringLiteral("m"),
                                    {{"type", "email"},
                                     {"server", "smtps://mail.example"},
                                     {"from", "me@example.org"},
                                     {"to", "a@example.org"}}}})
                     .front();
  // Set directly on the channel, past the reader. Twelve addresses of 36 characters cannot fit on
  // one line, so the To header has to be folded as well.
  mail.values["to"] = QStringList(12, QStringLiteral("someone.with.a.long.name@example.org"));
  const std::string text = mailText(mail, message, kNow);
  const std::string headers = text.substr(0, text.find("\r\n\r\n"));
  for (size_t at = 0, end; at < headers.size(); at = end + 2) {
    // The headers were cut before the empty line, so the last one has no line break after it; the
    // minimum turns "not found" into the end of the text.
    end = std::min(headers.find("\r\n", at), headers.size());
    EXPECT_LE(end - at, 78u) << headers.substr(at, end - at);
  }
  // The title travels in Base64, which has no colon, so this text could appear only if the title
  // had broken out into a header.
  EXPECT_EQ(headers.find("Bcc:"), std::string::npos);
  QByteArray subject;
  for (std::string line : headerLines(headers, "Subject")) {
    if (line.front() == ' ') line.erase(0, 1);
    ASSERT_EQ(line.rfind("=?UTF-8?B?", 0), 0u) << line;
    // Ten characters of "=?UTF-8?B?" lead the line and two of "?=" close it, hence twelve off the
    // length.
    const QByteArray word =
        QByteArray::fromBase64(QByteArray::fromStdString(line.substr(10, line.size() - 12)));
    // A character split between two words would decode to a replacement mark and give other bytes
    // when encoded again.
    EXPECT_EQ(QString::fromUtf8(word).toUtf8(), word) << line;  // not half a character
    subject += word;
  }
  EXPECT_EQ(QString::fromUtf8(subject), sent);
  std::string to;
  for (const std::string& line : headerLines(headers, "To")) to += line;
  // Folding must neither lose an address nor cut a comma, so the joined lines still split into
  // twelve.
  EXPECT_EQ(QString::fromStdString(to).split(QLatin1Char(',')).size(), 12);

  // An HTTP title header: one line, cut.
  const Channel ntfy =
      test::channelsOf({{QStringLiteral("n"), {{"type", "ntfy"}, {"url", "https://n.example/t"}}}}).front();
  const HttpRequest request = channelRequest(ntfy, message, kNow);
  const auto title = std::find_if(request.headers.begin(), request.headers.end(),
                                  [](const std::string& h) { return h.rfind("Title: ", 0) == 0; });
  ASSERT_NE(title, request.headers.end());
  EXPECT_EQ(title->find_first_of("\r\n"), std::string::npos);
  // The whole title would take more than 5600 characters in Base64, so staying below this limit
  // means it was cut.
  EXPECT_LT(title->size(), 1000u);
  // Seven characters for "Title: ". What follows is a single encoded word, unwrapped with the same
  // ten and twelve as in the mail.
  const std::string value = title->substr(7);
  const QString decoded = QString::fromUtf8(
      QByteArray::fromBase64(QByteArray::fromStdString(value.substr(10, value.size() - 12))));
  EXPECT_TRUE(decoded.endsWith(QStringLiteral("…")));
  // Without the ellipsis, the rest must be an exact beginning of the title, so the cut did not
  // fall inside a character.
  EXPECT_TRUE(sent.startsWith(decoded.chopped(1))) << decoded.toStdString();
}

}  // namespace
}  // namespace corvaly
