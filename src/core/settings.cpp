// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <arpa/inet.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <iterator>

#include "core/ini_edit.h"
#include "core/ini_lines.h"

namespace corvaly {

namespace {

std::string demoHost(int portBase, DemoSite site) {
  return "127.0.0.1:" + std::to_string(portBase + static_cast<int>(site));
}

struct Key {
  const char* name;
  std::string Settings::*field;
  std::string (*problemOf)(const QString&);
  const char* expected;
};

constexpr const char* kOneHost = "one host";
constexpr const char* kOneAddress = "one address";

const Key kKeys[] = {
    {"remainingTicketHost", &Settings::remainingTicketHost, hostValueProblem, kOneHost},
    {"timetableHost", &Settings::timetableHost, hostValueProblem, kOneHost},
    {"resaleHost58", &Settings::resaleHost58, hostValueProblem, kOneHost},
    {"resaleLinkHost58", &Settings::resaleLinkHost58, hostValueProblem, kOneHost},
    {"resaleHostHuoche", &Settings::resaleHostHuoche, hostValueProblem, kOneHost},
    {"resaleHostHuochepiao", &Settings::resaleHostHuochepiao, hostValueProblem, kOneHost},
    {"fallbackAddress", &Settings::fallbackAddress, webAddressValueProblem, kOneAddress},
    {"updateHost", &Settings::updateHost, hostValueProblem, kOneHost},
    {"homePage", &Settings::homePage, webAddressValueProblem, kOneAddress},
};

struct LimitKey {
  const char* name;
  long FetchLimits::*field;
};

const LimitKey kLimitKeys[] = {
    {"connectTimeoutSeconds", &FetchLimits::connectTimeoutSeconds},
    {"lowSpeedBytesPerSecond", &FetchLimits::lowSpeedBytesPerSecond},
    {"lowSpeedSeconds", &FetchLimits::lowSpeedSeconds},
    {"pageTimeoutSeconds", &FetchLimits::pageTimeoutSeconds},
};

// The keys the reader knows, in the order corvaly-cli --help and its manual
// page describe them; a key missing here is refused as unknown.
const SettingsKey kSettingsKeys[] = {
    {"remainingTicketHost", "host of the remaining-ticket site"},
    {"timetableHost", "host of the timetable site"},
    {"resaleHost58", "host the first resale board's listing addresses are built on"},
    {"resaleLinkHost58", "host name the first resale board's pages are asked for under"},
    {"resaleHostHuoche", "host of the second resale board"},
    {"resaleHostHuochepiao", "host of the third resale board"},
    {"fallbackAddress",
     "page (a full address) a resale board fetches when no train and no pair of stations is given"},
    {"updateHost", "host of the update server, asked once at start for a newer release"},
    {"homePage", "home page (a full address) opened from the tray menu"},
    {"connectTimeoutSeconds", "a connection not made within this many seconds fails (default 15)"},
    {"lowSpeedBytesPerSecond",
     "a transfer averaging under this many bytes per second over lowSpeedSeconds fails (default 100)"},
    {"lowSpeedSeconds", "the span lowSpeedBytesPerSecond is measured over, in seconds (default 30)"},
    {"pageTimeoutSeconds", "a page not complete this many seconds after its request fails (default 60)"},
    {"watchIntervalSeconds",
     "seconds between two passes of a seat watch, at least 15 (default 60; varied by a fifth either way, "
     "doubled after each failed pass up to 10 minutes)"},
    {"alertCommand",
     "program and its arguments, separated by blanks (no shell), run for each alert with the alert as one "
     "JSON object on its standard input (default none)"},
    {"ringCommand",
     "program and its arguments, separated by blanks (no shell), played again and again while a ringing "
     "watch's notice waits (default canberra-gtk-play --id=alarm-clock-elapsed; the desktop bell when it "
     "cannot be run)"},
    {"maxRequestsPerMinute",
     "automatic requests (watch and resale collection passes) per site and minute, spread evenly (default "
     "20)"},
    {"quietHours",
     "HH:MM-HH:MM, may pass midnight: no automatic fetch in this daily window; queries you start still go "
     "(default none)"},
    {"askBeforeQuit",
     "true or false: whether closing the window asks first while watches or a collection run (default true)"},
    {"historyFile",
     "the history file (SQLite) of seat counts, resale posts and alerts; empty keeps none (default "
     "$XDG_DATA_HOME/corvaly/history.sqlite)"},
    {"historyDays", "days a row of the history is kept (default 60)"},
    {"longerPairs",
     "wider pairs of a train (from a stop before, to a stop after) a longer-ticket search asks for, nearest "
     "first (default 6)"},
    {"proxy",
     "http://, https://, socks5:// or socks5h:// proxy with host and port for every fetch (default: the "
     "http_proxy, https_proxy, all_proxy and no_proxy environment variables)"},
};

constexpr const char* kWatchIntervalKey = "watchIntervalSeconds";
constexpr const char* kAlertCommandKey = "alertCommand";
constexpr const char* kRingCommandKey = "ringCommand";
constexpr const char* kProxyKey = "proxy";
constexpr const char* kAskBeforeQuitKey = "askBeforeQuit";
constexpr const char* kHistoryFileKey = "historyFile";
constexpr const char* kHistoryDaysKey = "historyDays";
constexpr const char* kLongerPairsKey = "longerPairs";
constexpr const char* kMaxRequestsKey = "maxRequestsPerMinute";
constexpr const char* kQuietHoursKey = "quietHours";

bool isKnownKey(const QString& key) {
  return std::any_of(std::begin(kSettingsKeys), std::end(kSettingsKeys),
                     [&key](const SettingsKey& known) { return key == QLatin1String(known.name); });
}

// The key's text, one value (a comma unquoted makes a list of it).
QString readText(const QSettings& ini, const QString& place, const char* name, const char* expected) {
  const QVariant value = ini.value(QLatin1String(name));
  if (value.typeId() == QMetaType::QStringList)
    throw SettingsError(QStringLiteral("%1: key \"%2\" holds a list, expected %3")
                            .arg(place, QLatin1String(name), QLatin1String(expected))
                            .toStdString());
  return value.toString().trimmed();
}

// The key's text, refused with the place, the key and the value (none of
// these keys holds a secret) when the check finds a problem.
QString readChecked(const QSettings& ini, const QString& place, const char* name, const char* expected,
                    std::string (*problemOf)(const QString&)) {
  const QString text = readText(ini, place, name, expected);
  const std::string problem = problemOf(text);
  if (problem.empty()) return text;
  QString message =
      QStringLiteral("%1: key \"%2\" %3").arg(place, QLatin1String(name), QString::fromStdString(problem));
  if (!text.isEmpty()) message += QStringLiteral(": \"%1\"").arg(text);
  throw SettingsError(message.toStdString());
}

// A whole number from least up, the only form the number keys take.
std::string wholeNumberProblem(const QString& text, int least, const std::string& wanted) {
  if (const std::string problem = plainValueProblem(text); !problem.empty()) return problem;
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value >= least ? std::string() : wanted;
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

std::vector<ChannelSection> readChannelSections(QSettings& ini) {
  std::vector<ChannelSection> sections;
  for (const QString& group : ini.childGroups()) {
    if (!group.startsWith(QLatin1String(kChannelSectionPrefix))) continue;
    ChannelSection section{group.mid(static_cast<int>(qstrlen(kChannelSectionPrefix))), {}};
    ini.beginGroup(group);
    for (const QString& key : ini.childKeys()) {
      const QVariant value = ini.value(key);
      const QStringList values =
          value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
      section.keys.emplace_back(key, values);
    }
    ini.endGroup();
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

std::span<const SettingsKey> settingsKeys() { return kSettingsKeys; }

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

Settings readSettingsFile(const QString& path) {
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
  const QStringList keys = ini.allKeys();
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
  for (const QString& key : keys) {
    // Keys at the top of the file land in [General]; other sections are not ours.
    if (key.contains(QLatin1Char('/'))) continue;
    if (!isKnownKey(key))
      throw SettingsError(QStringLiteral("%1: unknown key \"%2\"").arg(at(key), key).toStdString());
  }
  for (const Key& k : kKeys) {
    if (!ini.contains(QLatin1String(k.name))) continue;
    const QByteArray bytes =
        readChecked(ini, at(QLatin1String(k.name)), k.name, k.expected, k.problemOf).toUtf8();
    s.*(k.field) = std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  for (const LimitKey& k : kLimitKeys) {
    if (!ini.contains(QLatin1String(k.name))) continue;
    const QString text =
        readChecked(ini, at(QLatin1String(k.name)), k.name, "one number", fetchLimitValueProblem);
    const int value = text.toInt();
    s.fetchLimits.*(k.field) = value;
  }
  if (ini.contains(QLatin1String(kWatchIntervalKey))) {
    const int value = readChecked(ini, at(QLatin1String(kWatchIntervalKey)), kWatchIntervalKey, "one number",
                                  watchIntervalValueProblem)
                          .toInt();
    s.watchIntervalSeconds = value;
  }
  if (ini.contains(QLatin1String(kMaxRequestsKey)))
    s.maxRequestsPerMinute = readChecked(ini, at(QLatin1String(kMaxRequestsKey)), kMaxRequestsKey,
                                         "one number", requestBudgetValueProblem)
                                 .toInt();
  if (ini.contains(QLatin1String(kQuietHoursKey)))
    s.quietHours = QuietHours::read(readChecked(ini, at(QLatin1String(kQuietHoursKey)), kQuietHoursKey,
                                                "one time span", quietHoursValueProblem));
  if (ini.contains(QLatin1String(kAlertCommandKey)))
    s.alertCommand = readText(ini, at(QLatin1String(kAlertCommandKey)), kAlertCommandKey,
                              "one command line (quote it when it holds a comma)")
                         .toStdString();
  if (ini.contains(QLatin1String(kRingCommandKey)))
    s.ringCommand = readText(ini, at(QLatin1String(kRingCommandKey)), kRingCommandKey,
                             "one command line (quote it when it holds a comma)")
                        .toStdString();
  if (ini.contains(QLatin1String(kProxyKey))) {
    // The value is never repeated in a message: it may hold a password.
    const QVariant value = ini.value(QLatin1String(kProxyKey));
    const QString text = value.typeId() == QMetaType::QStringList ? QString() : value.toString().trimmed();
    const std::string problem = proxyProblem(text);
    if (!problem.empty())
      throw SettingsError(
          QStringLiteral("%1: key \"%2\": %3")
              .arg(at(QLatin1String(kProxyKey)), QLatin1String(kProxyKey), QString::fromStdString(problem))
              .toStdString());
    s.fetchLimits.proxy = text.toStdString();
  }
  if (ini.contains(QLatin1String(kAskBeforeQuitKey))) {
    const QString text =
        readChecked(ini, path, kAskBeforeQuitKey, "true or false", plainValueProblem).toLower();
    if (text != QLatin1String("true") && text != QLatin1String("false"))
      throw SettingsError(QStringLiteral("%1: key \"%2\" wants true or false: \"%3\"")
                              .arg(path, QLatin1String(kAskBeforeQuitKey), text)
                              .toStdString());
    s.askBeforeQuit = text == QLatin1String("true");
  }
  s.historyFile = defaultHistoryFile();
  if (ini.contains(QLatin1String(kHistoryFileKey))) {
    // Empty turns the history off; a relative name is taken from the settings file's folder.
    const QString text = readText(ini, at(QLatin1String(kHistoryFileKey)), kHistoryFileKey, "one file name");
    s.historyFile = text.isEmpty() ? QString() : info.absoluteDir().absoluteFilePath(text);
  }
  if (ini.contains(QLatin1String(kHistoryDaysKey)))
    s.historyDays = readChecked(ini, at(QLatin1String(kHistoryDaysKey)), kHistoryDaysKey, "one number",
                                historyDaysValueProblem)
                        .toInt();
  if (ini.contains(QLatin1String(kLongerPairsKey)))
    s.longerPairs = readChecked(ini, at(QLatin1String(kLongerPairsKey)), kLongerPairsKey, "one number",
                                longerPairsValueProblem)
                        .toInt();
  return s;
}

std::string plainValueProblem(const QString& text) {
  if (text.trimmed().isEmpty()) return "is empty";
  if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'))) return "holds blanks";
  return {};
}

namespace {

constexpr const char* kWantsBareHost = "wants a host without scheme or path, e.g. 127.0.0.1:17811";
constexpr const char* kWantsHost = "wants a host name or IP address, e.g. www.example.cn or 127.0.0.1";
constexpr const char* kWantsPort = "wants a port from 1 to 65535";

bool isIpAddress(int family, const QString& text) {
  unsigned char address[16];
  return inet_pton(family, text.toLatin1().constData(), address) == 1;
}

bool isDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// A name of labels (letters of any script, digits, - and _) between dots,
// one dot allowed at the end; a name whose last label is a number is an
// IPv4 address and must be a whole one, as 127.0.0. is not.
bool isHostName(const QString& name) {
  QStringList labels = name.split(QLatin1Char('.'));
  const bool rooted = labels.size() > 1 && labels.back().isEmpty();
  if (rooted) labels.removeLast();
  if (isDigits(labels.back())) return !rooted && isIpAddress(AF_INET, name);
  return std::all_of(labels.begin(), labels.end(), [](const QString& label) {
    return !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar c) {
      return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
  });
}

// Inside the brackets: an IPv6 address, with its interface after % if any.
bool isBracketedIpv6(const QString& inside) {
  const qsizetype percent = inside.indexOf(QLatin1Char('%'));
  if (percent < 0) return isIpAddress(AF_INET6, inside);
  const QString zone = inside.mid(percent + 1);
  const auto zoneChar = [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
  };
  return isIpAddress(AF_INET6, inside.left(percent)) && !zone.isEmpty() &&
         std::all_of(zone.begin(), zone.end(), zoneChar);
}

bool isPort(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return isDigits(text) && text.size() <= 5 && ok && port >= 1 && port <= 65535;
}

}  // namespace

std::string hostValueProblem(const QString& text) {
  if (const std::string problem = plainValueProblem(text); !problem.empty()) return problem;
  if (text.contains(QLatin1String("://")) || text.contains(QLatin1Char('/')) ||
      text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#')))
    return kWantsBareHost;
  QString host = text;
  std::optional<QString> port;
  if (text.startsWith(QLatin1Char('['))) {
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0 || !isBracketedIpv6(text.mid(1, close - 1))) return kWantsHost;
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':'))) return kWantsHost;
    if (!rest.isEmpty()) port = rest.mid(1);
  } else {
    // More than one colon is an IPv6 address, which wants its brackets here.
    if (text.count(QLatin1Char(':')) > 1) return kWantsHost;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      host = text.left(colon);
      port = text.mid(colon + 1);
    }
    if (!isHostName(host)) return kWantsHost;
  }
  return !port || isPort(*port) ? std::string() : kWantsPort;
}

std::string webAddressValueProblem(const QString& text) {
  if (const std::string problem = plainValueProblem(text); !problem.empty()) return problem;
  const char* wanted = "wants an http:// or https:// address";
  qsizetype start = -1;
  for (const char* scheme : {"http://", "https://"})
    if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
      start = static_cast<qsizetype>(qstrlen(scheme));
  if (start < 0) return wanted;
  qsizetype end = start;
  while (end < text.size() && !QStringView(u"/?#").contains(text[end])) ++end;
  // Whatever a user name before @ holds, the host follows it.
  const QString authority = text.mid(start, end - start);
  const QString host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
  return host.isEmpty() ? wanted : hostValueProblem(host);
}

std::string fetchLimitValueProblem(const QString& text) {
  // 0 would tell libcurl "no limit", which is what these keys exist to prevent.
  return wholeNumberProblem(text, 1, "wants a whole number from 1 up");
}

std::string watchIntervalValueProblem(const QString& text) {
  return wholeNumberProblem(
      text, Settings::kLeastWatchIntervalSeconds,
      "wants a whole number of seconds from " + std::to_string(Settings::kLeastWatchIntervalSeconds) + " up");
}

std::string requestBudgetValueProblem(const QString& text) {
  return wholeNumberProblem(text, 1, "wants a whole number from 1 up");
}

std::string quietHoursValueProblem(const QString& text) {
  if (const std::string problem = plainValueProblem(text); !problem.empty()) return problem;
  return QuietHours::read(text) ? std::string() : "wants two different times HH:MM-HH:MM, e.g. 23:00-06:00";
}

std::string historyDaysValueProblem(const QString& text) {
  return wholeNumberProblem(text, 1, "wants a whole number of days from 1 up");
}

std::string longerPairsValueProblem(const QString& text) {
  return wholeNumberProblem(text, 1, "wants a whole number of pairs from 1 up");
}

QString defaultHistoryFile() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/corvaly/history.sqlite");
}

std::string proxyProblem(const QString& address) {
  const char* wanted = "wants http://, https://, socks5:// or socks5h:// with a host and a port";
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool knownScheme = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h");
  if (!url.isValid() || !knownScheme || url.host().isEmpty() || url.port() < 1) return wanted;
  if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
    return "holds more than scheme, host and port";
  // libcurl would read the text only up to a zero byte or take a blank as its end.
  if (address.contains(QChar(0)) || address.contains(QLatin1Char(' '))) return wanted;
  return {};
}

QString userSettingsFile() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/corvaly/corvaly.ini");
}

Settings loadSettings(const std::optional<QString>& configFile) {
  if (configFile) return readSettingsFile(*configFile);
  const QByteArray env = qgetenv("CORVALY_CONFIG");
  if (!env.isEmpty()) return readSettingsFile(QString::fromLocal8Bit(env));
  const QString userFile = userSettingsFile();
  if (!userFile.isEmpty() && QFileInfo::exists(userFile)) return readSettingsFile(userFile);
  Settings s = Settings::demoDefaults();
  s.historyFile = defaultHistoryFile();
  return s;
}

}  // namespace corvaly
