// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_request.h"

#include <QUrl>
#include <nlohmann/json.hpp>

#include "notify/channel_signing.h"
#include "notify/header_text.h"

namespace corvaly {

namespace {

using nlohmann::json;

// A title header long enough for any title but one that names a long watch.
constexpr int kHeaderTitleChars = 200;

// Builds the HTTP request for one alert and one channel, without sending it or keeping any state.
// channelRequest() chooses by channel type where the credentials, title and text go: into the
// address, a header, a form or a JSON body. The small helpers do the encoding each of these places
// needs, and the webhook type goes through fillBodyTemplate(). The current time matters only to
// DingTalk and Feishu, and only when the channel has a signing secret.
std::string utf8(const QString& text) { return text.toStdString(); }

// Leaves only letters, digits and "-._~" as they are, so "a+b&c" becomes "a%2Bb%26c" and cannot
// break a query or form apart.
std::string percent(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }

// The message as one text: the title, then the lines.
QString titledText(const AlertMessage& message) { return message.title + QLatin1Char('\n') + message.text; }

// The address without a trailing slash, so that a path can follow.
std::string base(const Channel& channel, const char* key) {
  // All trailing slashes go: "host//" and "/push" join as "host/push".
  QString address = channel.value(key);
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  return utf8(address);
}

HttpRequest jsonPost(std::string address, const json& body) {
  return {"POST", std::move(address), {"Content-Type: application/json; charset=utf-8"}, body.dump()};
}

// A header value outside ASCII as an RFC 2047 encoded word.
std::string headerText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Control characters fail the test as well, so a line break in a title is encoded and cannot
  // begin another header. A title of "é" becomes "=?UTF-8?B?w6k=?=".
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  return ascii ? bytes.toStdString() : "=?UTF-8?B?" + bytes.toBase64().toStdString() + "?=";
}

std::string withQuery(const QString& address, const std::string& query) {
  // An address that already has a query, such as "robot?id=1", is continued with "&"; a second "?"
  // would become part of the last value.
  return utf8(address) + (address.contains(QLatin1Char('?')) ? "&" : "?") + query;
}

// Safe in XML and HTML text and in attribute values of either quote.
std::string markupEscaped(const QString& text) {
  return utf8(text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;")));
}

// dump() returns the text in quotes; they are cut off because the template brings its own. The
// text say "hi" comes out as say \"hi\".
std::string jsonEscaped(const QString& text) {
  const std::string quoted = json(utf8(text)).dump();
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

std::string fillBodyTemplate(const QString& bodyTemplate, const QString& contentType,
                             const AlertMessage& message) {
  const QString type = contentType.toLower();
  const bool jsonType = type.contains(QLatin1String("json"));
  const bool form = type.contains(QLatin1String("x-www-form-urlencoded"));
  const bool markup = type.contains(QLatin1String("xml")) || type.contains(QLatin1String("html"));
  const auto escaped = [&](const QString& text) {
    return jsonType ? jsonEscaped(text) : form ? percent(text) : markup ? markupEscaped(text) : utf8(text);
  };
  const std::pair<QString, std::string> fills[] = {
      {QStringLiteral("{title}"), escaped(message.title)},
      {QStringLiteral("{text}"), escaped(message.text)},
      {QStringLiteral("{json}"),
       jsonType ? message.json.toStdString() : escaped(QString::fromUtf8(message.json))}};
  // One pass from left to right, so that a filled-in text is never read as a placeholder.
  std::string out;
  const std::string source = utf8(bodyTemplate);
  size_t i = 0;
  while (i < source.size()) {
    bool filled = false;
    for (const auto& [name, value] : fills) {
      const std::string placeholder = utf8(name);
      if (source.compare(i, placeholder.size(), placeholder) == 0) {
        out += value;
        i += placeholder.size();
        filled = true;
        break;
      }
    }
    if (!filled) out += source[i++];
  }
  return out;
}

HttpRequest channelRequest(const Channel& channel, const AlertMessage& message, const QDateTime& now) {
  const QString text = titledText(message);
  switch (channel.type) {
    case ChannelType::Ntfy:
      return {"POST",
              utf8(channel.value("url")),
              {"Title: " + headerText(cutText(oneLine(message.title), kHeaderTitleChars)),
               "Content-Type: text/plain; charset=utf-8"},
              utf8(message.text)};
    case ChannelType::Bark:
      return jsonPost(base(channel, "server") + "/push", {{"device_key", utf8(channel.value("key"))},
                                                          {"title", utf8(message.title)},
                                                          {"body", utf8(message.text)},
                                                          {"group", "Corvaly"}});
    case ChannelType::ServerChan:
      return {"POST",
              base(channel, "server") + "/" + utf8(channel.value("key")) + ".send",
              {"Content-Type: application/x-www-form-urlencoded"},
              "title=" + percent(message.title) + "&desp=" + percent(message.text)};
    case ChannelType::PushPlus:
      return jsonPost(base(channel, "server") + "/send", {{"token", utf8(channel.value("token"))},
                                                          {"title", utf8(message.title)},
                                                          {"content", utf8(message.text)}});
    case ChannelType::DingTalk: {
      const QString secret = channel.value("secret");
      std::string address = utf8(channel.value("url"));
      if (!secret.isEmpty()) {
        const qint64 ms = now.toMSecsSinceEpoch();
        address = withQuery(channel.value("url"),
                            "timestamp=" + std::to_string(ms) + "&sign=" +
                                percent(QString::fromLatin1(dingTalkSignature(secret.toUtf8(), ms))));
      }
      return jsonPost(address, {{"msgtype", "text"}, {"text", {{"content", utf8(text)}}}});
    }
    case ChannelType::Feishu: {
      json body{{"msg_type", "text"}, {"content", {{"text", utf8(text)}}}};
      if (const QString secret = channel.value("secret"); !secret.isEmpty()) {
        const qint64 seconds = now.toSecsSinceEpoch();
        body["timestamp"] = std::to_string(seconds);
        body["sign"] = feishuSignature(secret.toUtf8(), seconds).toStdString();
      }
      return jsonPost(utf8(channel.value("url")), body);
    }
    case ChannelType::WeCom:
      return jsonPost(utf8(channel.value("url")), {{"msgtype", "text"}, {"text", {{"content", utf8(text)}}}});
    case ChannelType::Telegram:
      return jsonPost(base(channel, "server") + "/bot" + utf8(channel.value("token")) + "/sendMessage",
                      {{"chat_id", utf8(channel.value("chat"))}, {"text", utf8(text)}});
    case ChannelType::Slack:
      return jsonPost(utf8(channel.value("url")), {{"text", utf8(text)}});
    case ChannelType::Discord:
      return jsonPost(utf8(channel.value("url")), {{"content", utf8(text)}});
    case ChannelType::Webhook: {
      const QString method = channel.value("method").toUpper();
      const QString contentType = channel.value("contentType");
      // The settings let the fills stand only in the query, which takes them as a form does.
      std::string address = fillBodyTemplate(channel.value("url"),
                                             QStringLiteral("application/x-www-form-urlencoded"), message);
      if (method == QLatin1String("GET")) return {"GET", std::move(address), {}, {}};
      return {utf8(method),
              std::move(address),
              {"Content-Type: " + utf8(contentType)},
              fillBodyTemplate(channel.value("body"), contentType, message)};
    }
    case ChannelType::Email:
      break;
  }
  throw FetchError(FetchFailureKind::LocalFailure, "mail is not sent over HTTP");
}

}  // namespace corvaly
