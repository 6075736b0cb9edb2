// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_example.h"

#include <QString>

#include "core/settings.h"

namespace corvaly {

namespace {

const char* const kOpening =
    "; Corvaly settings, with every key at its built-in default.\n"
    ";\n"
    "; Copy this file to ~/.config/corvaly/corvaly.ini (or pass it with\n"
    "; --config FILE, or name it in the environment variable CORVALY_CONFIG) and\n"
    "; change what you need. A key left out keeps its default; an unknown key, a\n"
    "; key given twice, an empty value, a value with blanks or a host that is not\n"
    "; one is reported and the program does not start. Lines starting with ';'\n"
    "; are comments.\n"
    ";\n"
    "; The defaults point at the demo sites on this machine: start them with\n"
    "; corvaly-demo-sites before the program.\n"
    "\n";

// The [notify.NAME] sections, whose keys are the alert channels' own.
const char* const kChannels =
    "\n"
    "; --- Alert channels ---\n"
    "\n"
    "; Each [notify.NAME] section is one channel that gets every alert (a seat\n"
    "; watch's hits, new transfer posts), besides alertCommand. type= names the\n"
    "; service; enabled=false turns the channel off. A delivery counts only when\n"
    "; the service says it arrived; otherwise it is tried again after 10 s, 1 min\n"
    "; and 5 min, then reported. Try the channels with: corvaly-cli notify-test\n"
    "; The addresses, keys, tokens and passwords below are secrets: keep this\n"
    "; file to yourself (chmod 600). Put a value holding a comma in double quotes.\n"
    "; Types and their keys (server= has the public address as its default):\n"
    ";   ntfy: url          bark: server, key          serverchan: key, server\n"
    ";   pushplus: token, server      dingtalk, feishu: url, secret (optional)\n"
    ";   wecom, slack, discord: url   telegram: token, chat, server\n"
    ";   webhook: url, method (POST, PUT or GET), contentType (application/json),\n"
    ";            body ({json}; {title}, {text} and {json} are filled in, escaped\n"
    ";            for the content type), successKeyword (optional)\n"
    ";   email: server (smtp://host:587 or smtps://host:465), user, password,\n"
    ";          from, to (one address or a comma list), tls (on: smtp:// sends\n"
    ";          only after STARTTLS; off is unsafe, the password goes unencrypted:\n"
    ";          only for a mail server on this machine)\n"
    "; Examples:\n"
    ";[notify.group]\n"
    ";type=dingtalk\n"
    ";url=https://oapi.dingtalk.com/robot/send?access_token=YOUR_TOKEN\n"
    ";secret=SEC0123456789abcdef\n"
    ";\n"
    ";[notify.phone]\n"
    ";type=bark\n"
    ";key=YOUR_DEVICE_KEY\n"
    ";\n"
    ";[notify.relay]\n"
    ";type=webhook\n"
    ";url=https://relay.example/hook\n"
    ";body=\"{\\\"title\\\":\\\"{title}\\\",\\\"text\\\":\\\"{text}\\\"}\"\n"
    ";successKeyword=ok\n";

// Each line of a note as a comment; an empty one stands blank.
QByteArray commentOf(const char* note) {
  QByteArray out;
  if (!*note) return out;
  for (const QByteArray& line : QByteArray(note).split('\n'))
    out += line.isEmpty() ? "\n" : "; " + line + "\n";
  return out;
}

}  // namespace

QByteArray exampleSettingsText(std::span<const SettingsKey> keys) {
  const Settings defaults = Settings::demoDefaults();
  QByteArray out = kOpening;
  out += "[General]\n";
  const SettingsGroup* group = nullptr;
  for (const SettingsKey& key : keys) {
    if (key.group != group) {
      group = key.group;
      out += QByteArray("\n; --- ") + group->exampleHeading + " ---\n\n";
    }
    out += commentOf(key.exampleNote);
    if (key.exampleValue)
      out += QByteArray(";") + key.name + '=' + key.exampleValue + '\n';
    else
      out += QByteArray(key.name) + '=' + key.valueIn(defaults).toUtf8() + '\n';
  }
  return out + kChannels;
}

}  // namespace corvaly
