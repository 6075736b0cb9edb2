// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <variant>

#include "core/ini_edit.h"
#include "core/ini_lines.h"

namespace corvaly {

namespace {

// Builds a Settings value by laying the keys of an INI file over the demo defaults, throwing
// SettingsError at the first problem it meets. loadSettings chooses the source and
// readSettingsFile does the reading: syntax first, then unknown keys, then the values. The
// ...ValueProblem functions return an empty string for a good value, else the tail of a message,
// which readChecked completes with the place and the key. Keys inside sections are not judged
// here; those of the notify sections are only collected.
std::string demoHost(int portBase, DemoSite site) {
  return "127.0.0.1:" + std::to_string(portBase + static_cast<int>(site));
}

// The key's value as the reader takes it, or the fault that refuses it. A
// comma unquoted makes a list of the value, which no key takes.
std::variant<QString, SettingFault> checkedValue(const QSettings& ini, const SettingsKey& key) {
  const QVariant value = ini.value(QLatin1String(key.name));
  const bool list = value.typeId() == QMetaType::QStringList;
  // A secret's check tells no list apart, so that nothing of it is told.
  if (list && !key.secret) return SettingFault{&key, SettingProblem::HoldsList};
  const QString text = list ? QString() : value.toString().trimmed();
  if (std::optional<SettingFault> fault = valueFault(key, text)) return *fault;
  return text;
}

// The message names the place, the key and the value as written, but never
// a secret's value.
[[noreturn]] void refuse(const QString& path, const QByteArray& text, const QSettings& ini,
                         SettingFault fault) {
  const QString name = QLatin1String(fault.key->name);
  const std::optional<int> line = iniKeyLine(text, name);
  fault.line = line.value_or(0);
  const QString reason = QString::fromStdString(englishText(fault));
  QString message;
  if (fault.key->secret) {
    message = QStringLiteral("%1: key \"%2\": %3").arg(iniPlace(path, line), name, reason);
  } else {
    message = QStringLiteral("%1: key \"%2\" %3").arg(iniPlace(path, line), name, reason);
    const QString value = ini.value(name).toString().trimmed();
    if (fault.problem != SettingProblem::HoldsList && !value.isEmpty())
      message += QStringLiteral(": \"%1\"").arg(value);
  }
  throw SettingsError(message.toStdString(), fault);
}

constexpr const char* kChannelSectionPrefix = "notify.";

// QSettings keeps the later of two lines that set one key and drops the
// other in silence; in our sections the user is told to keep one.
void refuseRepeatedKey(const QString& path, const QByteArray& text) {
  for (const RepeatedIniKey& repeated : IniEdit(text).repeatedKeys()) {
    QString key = QStringLiteral("key \"%1\"").arg(repeated.key);
    if (!repeated.section.isEmpty()) {
      // Other sections are not ours.
      if (!repeated.section.startsWith(QLatin1String(kChannelSectionPrefix))) continue;
      key = QStringLiteral("[%1] %2").arg(repeated.section, key);
    }
    throw SettingsError(QStringLiteral("%1: %2 is set twice, first at line %3; keep one of the two lines")
                            .arg(iniPlace(path, repeated.againLine), key)
                            .arg(repeated.firstLine)
                            .toStdString());
  }
}

// Takes the settings non-const because beginGroup and endGroup change the prefix under which keys
// are looked up.
std::vector<ChannelSection> readChannelSections(QSettings& ini) {
  std::vector<ChannelSection> sections;
  for (const QString& group : ini.childGroups()) {
    if (!group.startsWith(QLatin1String(kChannelSectionPrefix))) continue;
    // The prefix has seven characters, so "notify.mail" gives the name "mail".
    ChannelSection section{group.mid(static_cast<int>(qstrlen(kChannelSectionPrefix))), {}};
    ini.beginGroup(group);
    for (const QString& key : ini.childKeys()) {
      const QVariant value = ini.value(key);
      // A single value becomes a list of one, so readers of a section meet one form: "a" gives one
      // entry, an unquoted "a, b" gives two.
      const QStringList values =
          value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
      section.keys.emplace_back(key, values);
    }
    // Must match beginGroup: otherwise the next group, and later the top-level keys, would be
    // looked up inside this one.
    ini.endGroup();
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

Settings Settings::demoDefaults(int portBase) {
  Settings s;
  s.remainingTicketHost = demoHost(portBase, DemoSite::RemainingTicket);
  s.timetableHost = demoHost(portBase, DemoSite::Timetable);
  s.resaleHost58 = demoHost(portBase, DemoSite::Resale58);
  s.resaleLinkHost58 = demoHost(portBase, DemoSite::Resale58);
  s.resaleHostHuoche = demoHost(portBase, DemoSite::Huoche);
  s.resaleHostHuochepiao = demoHost(portBase, DemoSite::Huochepiao);
  s.fallbackAddress = "http://" + demoHost(portBase, DemoSite::Huoche) + "/";
  s.updateHost = demoHost(portBase, DemoSite::Update);
  s.homePage = "http://" + demoHost(portBase, DemoSite::Home) + "/";
  return s;
}

Settings readSettingsFile(const QString& path, std::span<const SettingsKey> keys) {
  const QFileInfo info(path);
  if (!info.exists()) throw SettingsError(QStringLiteral("%1: no such file").arg(path).toStdString());
  if (!info.isReadable() || !info.isFile())
    throw SettingsError(QStringLiteral("%1: cannot be read").arg(path).toStdString());

  // Messages name the line to correct; QSettings itself tells no lines.
  QByteArray text;
  if (QFile file(path); file.open(QIODevice::ReadOnly))
    text = file.readAll();
  else
    throw SettingsError(QStringLiteral("%1: cannot be read").arg(path).toStdString());
  // QSettings keeps what it read of a file and reads it again only when its
  // size or time has changed: a file saved anew within that time, at the
  // same size, would read as before. So it reads these very bytes, from a
  // copy of a name it has never seen (the user's alone, gone at once).
  QTemporaryFile copy;
  if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
    throw SettingsError(QStringLiteral("%1: cannot be read: no room for a copy in %2")
                            .arg(path, QDir::tempPath())
                            .toStdString());
  QSettings ini(copy.fileName(), QSettings::IniFormat);
  // QSettings reads the file on first use; its status tells nothing before.
  const QStringList allKeys = ini.allKeys();
  const auto at = [&](const QString& key) { return iniPlace(path, iniKeyLine(text, key)); };
  if (ini.status() == QSettings::FormatError)
    throw SettingsError(QStringLiteral("%1: not a valid INI line (want key=value or [section])")
                            .arg(iniPlace(path, firstMalformedIniLine(text)))
                            .toStdString());
  if (ini.status() == QSettings::AccessError)
    throw SettingsError(QStringLiteral("%1: cannot be read").arg(path).toStdString());
  refuseRepeatedKey(path, text);

  Settings s = Settings::demoDefaults();
  s.file = info.absoluteFilePath();
  s.othersCanRead = (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) != 0;
  s.channelSections = readChannelSections(ini);
  for (const QString& key : allKeys) {
    // Keys at the top of the file land in [General]; other sections are not ours.
    if (key.contains(QLatin1Char('/'))) continue;
    if (!settingsKeyNamed(keys, key))
      throw SettingsError(QStringLiteral("%1: unknown key \"%2\"").arg(at(key), key).toStdString());
  }
  s.historyFile = defaultHistoryFile();
  for (const SettingsKey& key : keys) {
    if (!ini.contains(QLatin1String(key.name))) continue;
    std::variant<QString, SettingFault> value = checkedValue(ini, key);
    if (auto* fault = std::get_if<SettingFault>(&value)) refuse(path, text, ini, *fault);
    key.store(s, std::get<QString>(value));
  }
  return s;
}

QString defaultHistoryFile() {
  // The generic location leaves out the application's name, so programs with different names get
  // the same file.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/corvaly/history.sqlite");
}

QString userSettingsFile() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/corvaly/corvaly.ini");
}

Settings loadSettings(const std::optional<QString>& configFile) {
  // A file named by the caller or the environment goes straight to the reader, which throws if it
  // is missing, so a wrong name never falls through to the next source.
  if (configFile) return readSettingsFile(*configFile);
  const QByteArray env = qgetenv("CORVALY_CONFIG");
  // A variable set to nothing counts as unset.
  if (!env.isEmpty()) return readSettingsFile(QString::fromLocal8Bit(env));
  const QString userFile = userSettingsFile();
  // Unlike a named file, the user's own may be absent; if it exists but is faulty, the reader
  // still throws.
  if (!userFile.isEmpty() && QFileInfo::exists(userFile)) return readSettingsFile(userFile);
  Settings s = Settings::demoDefaults();
  // Added here because demoDefaults keeps no history; file stays empty, which marks the built-in
  // defaults.
  s.historyFile = defaultHistoryFile();
  return s;
}

}  // namespace corvaly
