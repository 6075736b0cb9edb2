// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_push_services.h"

#include <QCryptographicHash>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/settings.h"

namespace corvaly::test {

namespace {

using nlohmann::json;

// These values tie three steps together: keys() puts them into the channel's settings, check()
// wants them back in the request, and reply() repeats some of them in its errors. Using the
// constants in all three places keeps them in agreement when a value changes.
constexpr const char* kToken = "tokA1b2C3d4E5f6G7h8";
constexpr const char* kKey = "keyZ9y8X7w6V5u4T3s2";
constexpr const char* kSecret = "SETr21v1p8l5m2f3q5l5w33185680c5s2n9h3n4h9";
constexpr const char* kTelegramToken = "123456:tokA1b2C3d4E5f6G7h8";
constexpr const char* kChat = "-100200300";
// How long a stall lasts at most, should nobody end it.
constexpr int kLongestStallMs = 20000;

// Services with separate title and text fields are recorded in this joined form; those with a
// single text field are recorded as received.
std::string joinedText(const std::string& title, const std::string& text) { return title + "\n" + text; }

// The text of an RFC 2047 encoded word, or the value as it stands.
std::string decodedHeader(const std::string& value) {
  const std::string prefix = "=?UTF-8?B?";
  // The length test keeps the closing mark from overlapping the prefix: "=?UTF-8?B?=" starts and
  // ends correctly but has 11 characters, one short of the 12 needed, and the subtraction below
  // would wrap around.
  if (value.rfind(prefix, 0) != 0 || value.size() < prefix.size() + 2 ||
      value.substr(value.size() - 2) != "?=")
    return value;
  // For "=?UTF-8?B?aGk=?=" the prefix takes 10 of the 16 characters and the closing mark 2, so the
  // 4 in between, "aGk=", are decoded to "hi".
  return QByteArray::fromBase64(
             QByteArray::fromStdString(value.substr(prefix.size(), value.size() - prefix.size() - 2)))
      .toStdString();
}

}  // namespace

// Builds the HMAC from plain SHA-256 calls, as a value to compare the received signatures with.
// The result is the 32 raw bytes; check() turns them into base64 itself.
QByteArray referenceHmacSha256(const QByteArray& key, const QByteArray& message) {
  constexpr int kBlock = 64;
  // The key has to end up exactly 64 bytes long, because the loop below reads that many. A longer
  // key is first hashed down to 32 bytes, then zero bytes fill the rest; an empty key, as a
  // default QByteArray, becomes 64 zero bytes.
  QByteArray k = key.size() > kBlock ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
  k = k.leftJustified(kBlock, '\0');
  QByteArray inner(kBlock, '\0'), outer(kBlock, '\0');
  for (int i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(k[i] ^ 0x36);
    outer[i] = static_cast<char>(k[i] ^ 0x5c);
  }
  // The order matters: the inner digest is finished first, then its 32 bytes follow the 64 outer
  // ones into the second hash.
  return QCryptographicHash::hash(
      outer + QCryptographicHash::hash(inner + message, QCryptographicHash::Sha256),
      QCryptographicHash::Sha256);
}

// Turns plain name and key lists into channels by way of readChannels(), so a test gets its
// channels through the same reading code that takes them from Settings. Sections and keys keep the
// order given.
std::vector<Channel> channelsOf(
    const std::vector<std::pair<QString, std::vector<std::pair<std::string, std::string>>>>& sections) {
  Settings settings;
  settings.file = QStringLiteral("/test/corvaly.ini");
  for (const auto& [name, keys] : sections) {
    ChannelSection section{name, {}};
    // Each value becomes a list of exactly one string, so a value with commas in it, such as the
    // webhook body template, stays in one piece.
    for (const auto& [key, value] : keys)
      section.keys.emplace_back(QString::fromStdString(key), QStringList{QString::fromStdString(value)});
    settings.channelSections.push_back(section);
  }
  return readChannels(settings);
}

// The handlers are registered before the server starts, so no request can arrive without one. PUT
// and GET are accepted too, so that a wrong method reaches check() and is noted there.
FakePushService::FakePushService(ChannelType type, FakeAnswer answer) : type_(type), answer_(answer) {
  const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    // Checking comes before replying, so the request is already counted and its text recorded when
    // the client sees the answer, including when that answer is an error.
    check(request);
    reply(request, response);
  };
  server_.server().Post(".*", handle);
  server_.server().Put(".*", handle);
  server_.server().Get(".*", handle);
  server_.start();
}

// Runs before the members are destroyed, so a handler still waiting in a stall sees the flag
// within about one 10 ms step and does not hold up the server's end for the rest of the stall.
FakePushService::~FakePushService() { ending_ = true; }

// Gives the settings that lead a channel of this type to the local server. The addresses and
// credentials must match what check() expects for the same type.
std::vector<std::pair<std::string, std::string>> FakePushService::keys() const {
  const std::string base = server_.url("");
  const std::string type = channelTypeInfo(type_).name;
  switch (type_) {
    case ChannelType::Ntfy:
      return {{"type", type}, {"url", base + "/corvaly-" + kToken}};
    case ChannelType::Bark:
      return {{"type", type}, {"server", base}, {"key", kKey}};
    case ChannelType::ServerChan:
      return {{"type", type}, {"key", kKey}, {"server", base}};
    case ChannelType::PushPlus:
      // The base address ends in a slash here, yet check() wants the path to be exactly "/send",
      // so a sender that simply joins the two with another slash is noted as a fault.
      return {{"type", type}, {"token", kToken}, {"server", base + "/"}};
    case ChannelType::DingTalk:
      return {{"type", type}, {"url", base + "/robot/send?access_token=" + kToken}, {"secret", kSecret}};
    case ChannelType::Feishu:
      return {{"type", type}, {"url", base + "/open-apis/bot/v2/hook/" + kToken}, {"secret", kSecret}};
    case ChannelType::WeCom:
      return {{"type", type}, {"url", base + "/cgi-bin/webhook/send?key=" + kKey}};
    case ChannelType::Telegram:
      return {{"type", type}, {"token", kTelegramToken}, {"chat", kChat}, {"server", base}};
    case ChannelType::Slack:
      return {{"type", type}, {"url", base + "/services/T0001/B0002/" + kToken}};
    case ChannelType::Discord:
      return {{"type", type}, {"url", base + "/api/webhooks/4242/" + kToken}};
    // In the body template {title} and {text} stand inside quotes, but {json} does not, because
    // check() wants "alert" to be an object and not a string. The keyword "accepted" must stay the
    // word that reply() sends on success and must not occur in its rejection.
    case ChannelType::Webhook:
      return {{"type", type},
              {"url", base + "/hook/" + kToken},
              {"contentType", "application/json"},
              {"body", R"({"title":"{title}","text":"{text}","alert":{json}})"},
              {"successKeyword", "accepted"}};
    case ChannelType::Email:
      break;
  }
  return {};
}

// Needs a type for which keys() has settings: front() requires that readChannels() returned at
// least one channel.
Channel FakePushService::channel(const QString& name) const { return channelsOf({{name, keys()}}).front(); }

// All four are returned whatever the type. The Telegram token ends in kToken, so a text that shows
// only the part after the colon still contains one of the listed values.
std::vector<std::string> FakePushService::secrets() const { return {kToken, kKey, kSecret, kTelegramToken}; }

// Names the failure that reply() produces for ServiceError, so the two switches must change
// together. Where the HTTP status is named, a code in the body may differ: Ntfy answers with
// status 401 while its body says 40101.
std::string FakePushService::errorCode() const {
  switch (type_) {
    case ChannelType::Ntfy:
      return "HTTP status 401";
    case ChannelType::Bark:
      return "code 400";
    case ChannelType::ServerChan:
      return "code 40001";
    case ChannelType::PushPlus:
      return "code 903";
    case ChannelType::DingTalk:
      return "errcode 310000";
    case ChannelType::Feishu:
      return "code 19021";
    case ChannelType::WeCom:
      return "errcode 93000";
    case ChannelType::Telegram:
      return "error_code 401";
    case ChannelType::Slack:
      return "HTTP status 403";
    case ChannelType::Discord:
      return "HTTP status 401";
    case ChannelType::Webhook:
      return "success keyword";
    case ChannelType::Email:
      break;
  }
  return {};
}

// The counters and lists are written on the server's threads while a test reads them, hence the
// lock here and in the two getters below, which hand out copies that later requests cannot change.
int FakePushService::requests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

std::vector<std::string> FakePushService::faults() const {
  std::lock_guard<std::mutex> hold(lock_);
  return faults_;
}

std::vector<std::string> FakePushService::texts() const {
  std::lock_guard<std::mutex> hold(lock_);
  return texts_;
}

// Takes the lock itself, and std::mutex is not recursive, so a caller must not already hold it.
void FakePushService::fault(const std::string& what) {
  std::lock_guard<std::mutex> hold(lock_);
  faults_.push_back(what);
}

// Compares one request with what the service expects. A mismatch is noted and checking goes on, so
// one request can leave several faults, and it still gets its reply.
void FakePushService::check(const httplib::Request& r) {
  {
    // The lock is confined to this block because fault(), called many times below, takes it again.
    std::lock_guard<std::mutex> hold(lock_);
    ++requests_;
  }
  const auto want = [&](bool holds, const std::string& what) {
    if (!holds) fault(what);
  };
  const auto wantPath = [&](const std::string& path) {
    want(r.path == path, "path " + r.path + ", wanted " + path);
  };
  // Only the start is compared, so "application/json; charset=utf-8" passes as well.
  const bool jsonType = r.get_header_value("Content-Type").rfind("application/json", 0) == 0;
  // With exceptions switched off, a malformed body gives a discarded value that is not an object;
  // each field() call then notes a missing field instead of throwing inside the handler.
  const json body = json::parse(r.body, nullptr, false);
  // Returns an empty string when the field is missing or not a string. A missing "device_key"
  // therefore leaves two faults, one from here and one from the comparison with kKey.
  const auto field = [&](const json& object, const char* name) {
    const bool present = object.is_object() && object.contains(name) && object[name].is_string();
    want(present, std::string("body field ") + name);
    return present ? object[name].get<std::string>() : std::string();
  };
  want(r.method == "POST", "method " + r.method);
  if (type_ != ChannelType::Ntfy && type_ != ChannelType::ServerChan) want(jsonType, "JSON content type");
  std::string received;
  switch (type_) {
    case ChannelType::Ntfy:
      wantPath(std::string("/corvaly-") + kToken);
      want(!decodedHeader(r.get_header_value("Title")).empty(), "Title header");
      received = joinedText(decodedHeader(r.get_header_value("Title")), r.body);
      break;
    case ChannelType::Bark:
      wantPath("/push");
      want(field(body, "device_key") == kKey, "device_key");
      want(!field(body, "group").empty(), "group");
      received = joinedText(field(body, "title"), field(body, "body"));
      break;
    case ChannelType::ServerChan:
      wantPath(std::string("/") + kKey + ".send");
      want(r.get_header_value("Content-Type") == "application/x-www-form-urlencoded", "form content type");
      want(r.has_param("title") && r.has_param("desp"), "form fields title and desp");
      received = joinedText(r.get_param_value("title"), r.get_param_value("desp"));
      break;
    case ChannelType::PushPlus:
      wantPath("/send");
      want(field(body, "token") == kToken, "token");
      received = joinedText(field(body, "title"), field(body, "content"));
      break;
    case ChannelType::DingTalk: {
      wantPath("/robot/send");
      want(r.get_param_value("access_token") == kToken, "access_token");
      const std::string timestamp = r.get_param_value("timestamp");
      // Here the secret is the key and "timestamp, newline, secret" is the message. The timestamp
      // is taken from the request itself, so the signature must fit the time that was sent with
      // it.
      const QByteArray expected =
          referenceHmacSha256(kSecret, QByteArray::fromStdString(timestamp) + "\n" + kSecret).toBase64();
      want(!timestamp.empty() && r.get_param_value("sign") == expected.toStdString(), "sign");
      want(field(body, "msgtype") == "text", "msgtype text");
      received = body.is_object() && body.contains("text") ? field(body["text"], "content") : "";
      break;
    }
    case ChannelType::Feishu: {
      wantPath(std::string("/open-apis/bot/v2/hook/") + kToken);
      const std::string timestamp = field(body, "timestamp");
      // The roles differ from DingTalk: "timestamp, newline, secret" is the key and the message is
      // empty. Timestamp and signature also travel in the body, not in the address.
      const QByteArray expected =
          referenceHmacSha256(QByteArray::fromStdString(timestamp) + "\n" + kSecret, {}).toBase64();
      want(field(body, "sign") == expected.toStdString(), "sign");
      want(field(body, "msg_type") == "text", "msg_type text");
      // The containing object is tested first because indexing a const json object with a missing
      // key is undefined; without it an empty text is recorded.
      received = body.is_object() && body.contains("content") ? field(body["content"], "text") : "";
      break;
    }
    case ChannelType::WeCom:
      wantPath("/cgi-bin/webhook/send");
      want(r.get_param_value("key") == kKey, "key");
      want(field(body, "msgtype") == "text", "msgtype text");
      received = body.is_object() && body.contains("text") ? field(body["text"], "content") : "";
      break;
    case ChannelType::Telegram:
      wantPath(std::string("/bot") + kTelegramToken + "/sendMessage");
      want(field(body, "chat_id") == kChat, "chat_id");
      received = field(body, "text");
      break;
    case ChannelType::Slack:
      wantPath(std::string("/services/T0001/B0002/") + kToken);
      received = field(body, "text");
      break;
    case ChannelType::Discord:
      wantPath(std::string("/api/webhooks/4242/") + kToken);
      received = field(body, "content");
      break;
    case ChannelType::Webhook:
      wantPath(std::string("/hook/") + kToken);
      // This holds only if the alert was inserted as bare JSON. A title or text whose quotes were
      // not escaped would spoil the whole body, and this check would fail along with the fields.
      want(body.is_object() && body.contains("alert") && body["alert"].is_object() &&
               body["alert"].contains("kind"),
           "alert object");
      received = joinedText(field(body, "title"), field(body, "text"));
      break;
    case ChannelType::Email:
      break;
  }
  std::lock_guard<std::mutex> hold(lock_);
  texts_.push_back(received);
}

// The first switch handles the chosen kind of answer and returns, except for Success, which leaves
// it for the second switch. The answer is loaded once per request, so a change made meanwhile
// applies to the next one.
void FakePushService::reply(const httplib::Request& request, httplib::Response& response) {
  const char* jsonType = "application/json";
  switch (answer_.load()) {
    case FakeAnswer::ServerError:
      response.status = 503;
      response.set_content("busy", "text/plain");
      return;
    case FakeAnswer::Garbage:
      response.set_content("<html>not what was asked", "text/html");
      return;
    case FakeAnswer::Stall:
      // Sleeping in 10 ms steps, at most 2000 of them, lets the destructor cut the wait short.
      for (int waited = 0; waited < kLongestStallMs && !ending_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      response.status = 503;
      return;
    case FakeAnswer::Success:
      break;
    case FakeAnswer::LongEcho: {
      // 200 bytes end one character before the secret does.
      const std::string secret = type_ == ChannelType::Bark       ? kKey
                                 : type_ == ChannelType::Telegram ? kTelegramToken
                                                                  : kToken;
      // With the 19 characters of kToken this gives 182 fillers, so the first 200 bytes hold 18
      // characters of it. A client that shortens the message to 200 bytes before looking for the
      // complete value would no longer find it.
      const std::string echo = std::string(200 - (secret.size() - 1), 'x') + secret + " is not known";
      response.status = 401;
      if (type_ == ChannelType::Bark)
        response.set_content(json{{"code", 400}, {"message", echo}}.dump(), jsonType);
      else if (type_ == ChannelType::Telegram)
        response.set_content(json{{"ok", false}, {"error_code", 401}, {"description", echo}}.dump(),
                             jsonType);
      else
        response.set_content(echo, "text/plain");
      return;
    }
    // Ntfy, Bark, Telegram, Slack and Discord set an error status here. The others leave it at the
    // default 200, so only the body tells the client that the message was refused.
    case FakeAnswer::ServiceError: {
      // Some services repeat the address or the key in their error.
      const std::string echo =
          request.target + (type_ == ChannelType::Bark ? std::string(" device key ") + kKey : "");
      switch (type_) {
        case ChannelType::Ntfy:
          response.status = 401;
          response.set_content(R"({"code":40101,"error":"unauthorized"})", jsonType);
          return;
        case ChannelType::Bark:
          response.status = 400;
          response.set_content(json{{"code", 400}, {"message", "failed to get device token: " + echo}}.dump(),
                               jsonType);
          return;
        case ChannelType::ServerChan:
          response.set_content(json{{"code", 40001}, {"message", "bad pushtoken " + echo}}.dump(), jsonType);
          return;
        case ChannelType::PushPlus:
          response.set_content(R"({"code":903,"msg":"无效的用户token"})", jsonType);
          return;
        case ChannelType::DingTalk:
          response.set_content(
              json{{"errcode", 310000}, {"errmsg", "sign not match, more: [" + echo + "]"}}.dump(), jsonType);
          return;
        case ChannelType::Feishu:
          response.set_content(
              R"({"code":19021,"msg":"sign match fail or timestamp is not within one hour from current time"})",
              jsonType);
          return;
        case ChannelType::WeCom:
          response.set_content(
              json{{"errcode", 93000}, {"errmsg", "invalid webhook url, hint: " + echo}}.dump(), jsonType);
          return;
        case ChannelType::Telegram:
          response.status = 401;
          response.set_content(R"({"ok":false,"error_code":401,"description":"Unauthorized"})", jsonType);
          return;
        case ChannelType::Slack:
          response.status = 403;
          response.set_content("invalid_token", "text/plain");
          return;
        case ChannelType::Discord:
          response.status = 401;
          response.set_content(R"({"message":"Invalid Webhook Token","code":50027})", jsonType);
          return;
        case ChannelType::Webhook:
          response.set_content("rejected " + echo, "text/plain");
          return;
        case ChannelType::Email:
          return;
      }
      return;
    }
  }
  // Only Success gets here. The codes for success differ: Bark and PushPlus use 200, while
  // ServerChan, Feishu, DingTalk and WeCom use 0.
  switch (type_) {
    case ChannelType::Ntfy:
      response.set_content(R"({"id":"x1","event":"message"})", jsonType);
      return;
    case ChannelType::Bark:
      response.set_content(R"({"code":200,"message":"success","timestamp":1})", jsonType);
      return;
    case ChannelType::ServerChan:
      response.set_content(R"({"code":0,"message":"","data":{"pushid":"1"}})", jsonType);
      return;
    case ChannelType::PushPlus:
      response.set_content(R"({"code":200,"msg":"请求成功","data":"1"})", jsonType);
      return;
    case ChannelType::DingTalk:
    case ChannelType::WeCom:
      response.set_content(R"({"errcode":0,"errmsg":"ok"})", jsonType);
      return;
    case ChannelType::Feishu:
      response.set_content(R"({"code":0,"msg":"success","data":{}})", jsonType);
      return;
    case ChannelType::Telegram:
      response.set_content(R"({"ok":true,"result":{"message_id":1}})", jsonType);
      return;
    case ChannelType::Slack:
      response.set_content("ok", "text/plain");
      return;
    case ChannelType::Discord:
      // Success without a body: a client that insists on status 200 or tries to parse the answer
      // would take this for a failure.
      response.status = 204;
      return;
    case ChannelType::Webhook:
      response.set_content("accepted", "text/plain");
      return;
    case ChannelType::Email:
      return;
  }
}

}  // namespace corvaly::test
