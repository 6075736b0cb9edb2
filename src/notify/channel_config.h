// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alert channels of the settings: each [notify.NAME] section is one
// channel with a type and the keys of that type. Every key has one check,
// shared by the settings reader and any editor of the settings, that returns
// why a value is refused ("" when it is fine) and never repeats the value.

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace corvaly {

enum class ChannelType {
  Ntfy,
  Bark,
  ServerChan,
  PushPlus,
  DingTalk,
  Feishu,
  WeCom,
  Telegram,
  Slack,
  Discord,
  Webhook,
  Email
};

enum class FieldKind {
  WebAddress,       // http:// or https://, may hold a secret in its path or query
  AddressTemplate,  // a WebAddress whose query may hold {title}, {text}, {json}
  MailServer,       // smtp:// or smtps:// with a host
  Secret,           // a token, key, password or signing secret
  Line,             // one line of text
  Method,           // POST, PUT or GET
  MailAddress,      // one address
  MailList,         // one or more addresses
  Template,         // the webhook's body, with {title}, {text}, {json}
  OnOff,            // on or off
};

// Secrets, and every web address (a robot's address is its credential).
inline bool neverShown(FieldKind kind) {
  return kind == FieldKind::Secret || kind == FieldKind::WebAddress || kind == FieldKind::AddressTemplate;
}

struct ChannelKey {
  const char* name;
  FieldKind kind;
  bool required = false;
  const char* defaultValue = "";
};

struct ChannelTypeInfo {
  ChannelType type;
  const char* name;  // as written after type=
  std::vector<ChannelKey> keys;
};

const std::vector<ChannelTypeInfo>& channelTypes();
const ChannelTypeInfo& channelTypeInfo(ChannelType type);
// Null for a name no type has.
const ChannelTypeInfo* channelTypeNamed(std::string_view name);

struct Channel {
  QString name;
  ChannelType type = ChannelType::Webhook;
  bool enabled = true;
  std::map<std::string, QStringList> values;  // every key of the type, defaults filled in

  const char* typeName() const { return channelTypeInfo(type).name; }
  // The key's value; a list's items joined by ", ".
  QString value(const std::string& key) const;
  // Values that must never be shown: secrets, and every web address (a
  // robot's address is its credential).
  QStringList secrets() const;
};

// Why the value is refused for the key ("" when fine); never quotes it.
std::string channelFieldProblem(const ChannelKey& key, const QStringList& value);
// Why the name after "notify." is refused ("" when fine).
std::string channelNameProblem(const QString& name);
// Why the section's type= is refused ("" when fine).
std::string channelTypeProblem(const QString& type);
// Why the section's enabled= is refused ("" when fine).
std::string channelEnabledProblem(const QString& enabled);

// The channels of the settings' [notify.NAME] sections; throws SettingsError
// naming the file, the section and the key.
std::vector<Channel> readChannels(const Settings& settings);

// A warning when the settings file holds a secret that other users may
// read, naming the file and the fix; "" otherwise.
std::string secretsExposedWarning(const Settings& settings, const std::vector<Channel>& channels);

}  // namespace corvaly
