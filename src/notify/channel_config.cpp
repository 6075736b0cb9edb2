// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_config.h"

#include <QUrl>
#include <algorithm>

namespace corvaly {

namespace {

using K = FieldKind;

// Turns the [notify.NAME] sections of the settings into checked channels. This table drives the
// work: for each type it lists the keys with their kind, whether they are required, and their
// default. readChannels() passes each section to readChannel(), which finds the type's row,
// refuses keys the row does not list, fills in defaults and has channelFieldProblem() judge each
// value by its kind. The checks return "" or the end of a sentence, and refuse() puts file,
// section and key in front and throws.
const std::vector<ChannelTypeInfo> kTypes = {
    {ChannelType::Ntfy, "ntfy", {{"url", K::WebAddress, true}}},
    {ChannelType::Bark,
     "bark",
     {{"server", K::WebAddress, false, "https://api.day.app"}, {"key", K::Secret, true}}},
    {ChannelType::ServerChan,
     "serverchan",
     {{"key", K::Secret, true}, {"server", K::WebAddress, false, "https://sctapi.ftqq.com"}}},
    {ChannelType::PushPlus,
     "pushplus",
     {{"token", K::Secret, true}, {"server", K::WebAddress, false, "https://www.pushplus.plus"}}},
    {ChannelType::DingTalk, "dingtalk", {{"url", K::WebAddress, true}, {"secret", K::Secret}}},
    {ChannelType::Feishu, "feishu", {{"url", K::WebAddress, true}, {"secret", K::Secret}}},
    {ChannelType::WeCom, "wecom", {{"url", K::WebAddress, true}}},
    {ChannelType::Telegram,
     "telegram",
     {{"token", K::Secret, true},
      {"chat", K::Line, true},
      {"server", K::WebAddress, false, "https://api.telegram.org"}}},
    {ChannelType::Slack, "slack", {{"url", K::WebAddress, true}}},
    {ChannelType::Discord, "discord", {{"url", K::WebAddress, true}}},
    {ChannelType::Webhook,
     "webhook",
     {{"url", K::AddressTemplate, true},
      {"method", K::Method, false, "POST"},
      {"contentType", K::Line, false, "application/json"},
      {"body", K::Template, false, "{json}"},
      {"successKeyword", K::Line}}},
    {ChannelType::Email,
     "email",
     {{"server", K::MailServer, true},
      {"user", K::Line},
      {"password", K::Secret},
      {"from", K::MailAddress, true},
      {"to", K::MailList, true},
      {"tls", K::OnOff, false, "on"}}},
};

// The texts a webhook address may hold; addressTemplateProblem() limits them to the query.
constexpr const char* kPlaceholders[] = {"{title}", "{text}", "{json}"};

// These two keys belong to the section itself and stand in no row of kTypes, so readChannel()
// reads them apart and skips them when it looks for unknown keys.
constexpr const char* kTypeKey = "type";
constexpr const char* kEnabledKey = "enabled";

bool hasLineBreakOrZero(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

// Gives back the whole of wanted for whatever is wrong. The scheme is compared in lower case, and
// text without a scheme, such as a bare host name, is refused because its scheme is empty.
std::string addressProblem(const QString& text, std::initializer_list<const char*> schemes,
                           const char* wanted) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool known =
      std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return scheme == QLatin1String(s); });
  if (!url.isValid() || !known || url.host().isEmpty() || text.contains(QLatin1Char(' ')) ||
      hasLineBreakOrZero(text))
    return wanted;
  return {};
}

// A mail address as it goes into MAIL FROM, RCPT TO and the header: one
// line, nothing that would end the address or the command early.
bool plainMailAddress(const QString& text) {
  const int at = static_cast<int>(text.indexOf(QLatin1Char('@')));
  // Something must stand on both sides of the @: "@b" has it at 0 and "a@" at the last place, and
  // both are refused.
  if (at < 1 || at == text.size() - 1 || hasLineBreakOrZero(text)) return false;
  return std::none_of(text.begin(), text.end(), [](QChar c) {
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') || c.isSpace();
  });
}

// The fills are percent-encoded into the query, where they cannot change
// the host, the path or the query's own structure.
std::string addressTemplateProblem(QString text) {
  // In "/send?t={title}" the ? is at 5 and the placeholder at 8, which passes; in "/{title}?t=1"
  // the placeholder at 1 comes before the ? at 8 and is refused. One after a # is refused too,
  // since the query ends there.
  const qsizetype query = text.indexOf(QLatin1Char('?'));
  const qsizetype fragment = text.indexOf(QLatin1Char('#'));
  for (const char* placeholder : kPlaceholders)
    for (qsizetype at = text.indexOf(QLatin1String(placeholder)); at >= 0;
         at = text.indexOf(QLatin1String(placeholder), at + 1))
      if (query < 0 || at < query || (fragment >= 0 && at > fragment))
        return "takes {title}, {text} and {json} only in its query, after ?";
  // Strict parsing refuses bare braces, so the check sees a letter in place of each placeholder.
  // text is a copy, and the channel's value keeps its placeholders.
  for (const char* placeholder : kPlaceholders) text.replace(QLatin1String(placeholder), QLatin1String("x"));
  return addressProblem(text, {"http", "https"}, "wants an http:// or https:// address");
}

// Judges one item: channelFieldProblem() has already let an empty single value pass or refused it,
// and calls this for each entry of a list. An empty entry between two commas of a mail list
// therefore ends here and is refused as no mail address.
std::string valueProblem(FieldKind kind, const QString& text) {
  switch (kind) {
    case K::WebAddress:
      return addressProblem(text, {"http", "https"}, "wants an http:// or https:// address");
    case K::AddressTemplate:
      return addressTemplateProblem(text);
    case K::MailServer:
      return addressProblem(text, {"smtp", "smtps"}, "wants an smtp:// or smtps:// address with a host");
    case K::Secret:
    case K::Line:
      return hasLineBreakOrZero(text) ? "wants one line" : "";
    case K::Method: {
      // Methods are written in capitals, but "post" can only mean POST.
      const QString method = text.toUpper();
      // Only the check uses capitals. The channel keeps the text as it was written, so code that
      // reads "method" may meet "post".
      return method == QLatin1String("POST") || method == QLatin1String("PUT") ||
                     method == QLatin1String("GET")
                 ? ""
                 : "wants POST, PUT or GET";
    }
    case K::MailAddress:
    case K::MailList:
      return plainMailAddress(text) ? "" : "wants a mail address such as me@example.org";
    case K::Template:
      return text.contains(QChar(0)) ? "holds a zero byte" : "";
    case K::OnOff:
      return text == QLatin1String("on") || text == QLatin1String("off") ? "" : "wants on or off";
  }
  return {};
}

// Names the file, section and key but not the value, which may be a secret. A new problem text
// should leave the value out as well.
[[noreturn]] void refuse(const Settings& settings, const QString& channel, const QString& key,
                         const std::string& problem) {
  throw SettingsError(QStringLiteral("%1: [notify.%2] key \"%3\" %4")
                          .arg(settings.file, channel, key, QString::fromStdString(problem))
                          .toStdString());
}

// Null means the key is not in the section, which is different from a key given without a value.
// The pointer leads into the section and lasts no longer than it.
const QStringList* sectionValue(const ChannelSection& section, const char* key) {
  for (const auto& [name, values] : section.keys)
    if (name == QLatin1String(key)) return &values;
  return nullptr;
}

// The order matters: the type decides which keys are known, so it is read before the others are
// judged. The first problem throws, and no half-read channel comes out.
Channel readChannel(const Settings& settings, const ChannelSection& section) {
  Channel channel;
  channel.name = section.name;
  if (const std::string problem = channelNameProblem(section.name); !problem.empty())
    throw SettingsError(QStringLiteral("%1: a [notify.NAME] section %2")
                            .arg(settings.file, QString::fromStdString(problem))
                            .toStdString());
  const QStringList* type = sectionValue(section, kTypeKey);
  // A value with commas arrives as several parts. Joined again, "ntfy,bark" becomes "ntfy, bark",
  // which is no type name and is refused, as is the empty text of a missing type.
  const QString typeText = type ? type->join(QStringLiteral(", ")).trimmed() : QString();
  if (const std::string problem = channelTypeProblem(typeText); !problem.empty())
    refuse(settings, section.name, QLatin1String(kTypeKey), problem);
  // Not null here, since channelTypeProblem() refuses the names that channelTypeNamed() does not
  // find.
  const ChannelTypeInfo& info = *channelTypeNamed(typeText.toStdString());
  channel.type = info.type;
  // Without the key, enabled keeps the value a new Channel starts with.
  if (const QStringList* enabled = sectionValue(section, kEnabledKey)) {
    const QString text = enabled->join(QStringLiteral(", ")).trimmed();
    if (const std::string problem = channelEnabledProblem(text); !problem.empty())
      refuse(settings, section.name, QLatin1String(kEnabledKey), problem);
    channel.enabled = text == QLatin1String("true");
  }
  // Goes over the keys as given, so a misspelt key is an error and does not quietly leave its
  // default in force.
  for (const auto& [name, values] : section.keys) {
    if (name == QLatin1String(kTypeKey) || name == QLatin1String(kEnabledKey)) continue;
    const auto& given = name;  // clang 14 cannot capture a structured binding
    const auto known = std::find_if(info.keys.begin(), info.keys.end(),
                                    [&](const ChannelKey& k) { return given == QLatin1String(k.name); });
    if (known == info.keys.end())
      refuse(settings, section.name, name, std::string("is not a key of type ") + info.name);
  }
  // Goes over the type's keys and not the given ones, so values gets an entry for each of them,
  // left out or not.
  for (const ChannelKey& key : info.keys) {
    const QStringList* given = sectionValue(section, key.name);
    // For a mail list, the one quoted value "a@x, b@y" becomes two trimmed items; other kinds keep
    // their commas.
    QStringList values;
    // A list in double quotes reaches here as one value.
    if (given)
      for (const QString& v : *given)
        for (const QString& item :
             key.kind == FieldKind::MailList ? v.split(QLatin1Char(',')) : QStringList{v})
          values << item.trimmed();
    // An empty value counts as left out: "tls=" gives one empty item and so becomes "on".
    if (!given || (values.size() == 1 && values.front().isEmpty()))
      values = QStringList{QString::fromUtf8(key.defaultValue)};
    // Comes after trimming and defaults, so what is checked is exactly what is stored.
    if (const std::string problem = channelFieldProblem(key, values); !problem.empty())
      refuse(settings, section.name, QLatin1String(key.name), problem);
    channel.values[key.name] = values;
  }
  return channel;
}

}  // namespace

const std::vector<ChannelTypeInfo>& channelTypes() { return kTypes; }

// Relies on each ChannelType having a row in kTypes: the result of the search is used without a
// test, so a new type needs its row first.
const ChannelTypeInfo& channelTypeInfo(ChannelType type) {
  return *std::find_if(kTypes.begin(), kTypes.end(),
                       [&](const ChannelTypeInfo& t) { return t.type == type; });
}

// Capitals count: "Ntfy" is not found. The pointer leads into kTypes, and null means there is no
// such type.
const ChannelTypeInfo* channelTypeNamed(std::string_view name) {
  const auto found =
      std::find_if(kTypes.begin(), kTypes.end(), [&](const ChannelTypeInfo& t) { return name == t.name; });
  return found == kTypes.end() ? nullptr : &*found;
}

// A list comes back as one text, "a@x, b@y"; a key the channel does not hold gives an empty one.
QString Channel::value(const std::string& key) const {
  const auto found = values.find(key);
  return found == values.end() ? QString() : found->second.join(QStringLiteral(", "));
}

// neverShown() decides by kind which keys count. Empty values hide nothing, and a default stands
// in kTypes for anyone to read, so both are left out.
QStringList Channel::secrets() const {
  QStringList out;
  for (const ChannelKey& key : channelTypeInfo(type).keys)
    if (neverShown(key.kind))
      if (const QString v = value(key.name); !v.isEmpty() && v != QLatin1String(key.defaultValue)) out << v;
  return out;
}

// Several values for a key that takes one mean that a comma outside quotes split the text, so this
// is told before the parts are looked at. An empty value is a problem only for a required key; of
// several bad items the first is reported.
std::string channelFieldProblem(const ChannelKey& key, const QStringList& value) {
  if (value.size() > 1 && key.kind != FieldKind::MailList)
    return "holds a list: put the whole value in double quotes";
  const bool empty = value.isEmpty() || (value.size() == 1 && value.front().isEmpty());
  if (empty) return key.required ? "is empty" : "";
  for (const QString& item : value)
    if (std::string problem = valueProblem(key.kind, item); !problem.empty()) return problem;
  return {};
}

std::string channelNameProblem(const QString& name) {
  if (name.isEmpty()) return "wants a name after \"notify.\"";
  // QSettings would take a / for a section within the section.
  if (hasLineBreakOrZero(name) || name.contains(QLatin1Char('/')))
    return "wants a name of one line without /";
  return {};
}

// The names come from kTypes in table order, so a new row shows up in the message by itself.
std::string channelTypeProblem(const QString& type) {
  if (channelTypeNamed(type.toStdString())) return {};
  std::string names;
  for (const ChannelTypeInfo& t : kTypes) names += (names.empty() ? "" : ", ") + std::string(t.name);
  return "wants one of " + names;
}

std::string channelEnabledProblem(const QString& enabled) {
  return enabled == QLatin1String("true") || enabled == QLatin1String("false") ? "" : "wants true or false";
}

// One refused section throws and no channel is returned. Disabled channels are checked just the
// same and stay in the list, so callers must look at enabled.
std::vector<Channel> readChannels(const Settings& settings) {
  std::vector<Channel> channels;
  for (const ChannelSection& section : settings.channelSections)
    channels.push_back(readChannel(settings, section));
  return channels;
}

// Disabled channels count too, since their secrets stand in the same file. Channels that hold only
// empty or default values give no warning.
std::string secretsExposedWarning(const Settings& settings, const std::vector<Channel>& channels) {
  if (!settings.othersCanRead) return {};
  const bool holdsSecret =
      std::any_of(channels.begin(), channels.end(), [](const Channel& c) { return !c.secrets().isEmpty(); });
  if (!holdsSecret) return {};
  const std::string file = settings.file.toStdString();
  return file +
         ": other users can read this file, which holds the secrets of alert channels; run chmod 600 " + file;
}

}  // namespace corvaly
