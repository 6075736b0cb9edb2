// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Addresses of the outside sites and the limits of every fetch. Read once at
// start from an INI file and passed to what needs them.

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/fetch_limits.h"
#include "core/quiet_hours.h"
#include "core/settings_fault.h"
#include "core/settings_key.h"

namespace corvaly {

// One alert channel's section, [notify.NAME], as written: what its keys mean
// is for the alert channels to judge. A value the INI splits at commas is a
// list of several.
struct ChannelSection {
  QString name;  // after "notify."
  std::vector<std::pair<QString, QStringList>> keys;
};

struct Settings {
  // The file these were read from (absolute); empty for the built-in defaults.
  QString file;

  // Hosts may carry ":port"; they are GBK/ASCII bytes as the adapters use them.
  std::string remainingTicketHost;
  std::string timetableHost;
  std::string resaleHost58;
  std::string resaleLinkHost58;
  std::string resaleHostHuoche;
  std::string resaleHostHuochepiao;
  std::string fallbackAddress;
  std::string updateHost;
  std::string homePage;

  FetchLimits fetchLimits;  // whole numbers from 1 up, and the proxy

  // Seconds between the passes of a seat watch, before jitter and back-off.
  int watchIntervalSeconds = kDefaultWatchIntervalSeconds;
  static constexpr int kDefaultWatchIntervalSeconds = 60;
  static constexpr int kLeastWatchIntervalSeconds = 15;
  // Automatic fetches (watch and collection passes) per host and minute, spread evenly.
  int maxRequestsPerMinute = kDefaultMaxRequestsPerMinute;
  static constexpr int kDefaultMaxRequestsPerMinute = 20;
  // No automatic fetch in this daily window; none by default.
  std::optional<QuietHours> quietHours;
  // The program and its arguments, separated by blanks, run for each alert;
  // empty: none.
  std::string alertCommand;
  // The program and its arguments that play a ringing watch's sound once.
  std::string ringCommand = kDefaultRingCommand;
  static constexpr const char* kDefaultRingCommand = "canberra-gtk-play --id=alarm-clock-elapsed";
  // Whether closing the window asks first while watches or a collection run.
  bool askBeforeQuit = true;
  // The [notify.NAME] sections, in the order of their names.
  std::vector<ChannelSection> channelSections;
  // Users other than the owner may read the file.
  bool othersCanRead = false;

  // The history of seat counts, posts and alerts (SQLite); empty: none is
  // kept. demoDefaults() keeps none; a settings file, or none at all, puts
  // it at defaultHistoryFile() unless the key says otherwise.
  QString historyFile;
  // Days a row of the history is kept.
  int historyDays = kDefaultHistoryDays;
  static constexpr int kDefaultHistoryDays = 60;

  // Where `corvaly-cli serve` listens: host:port, [v6]:port.
  std::string serveAddress = kDefaultServeAddress;
  static constexpr const char* kDefaultServeAddress = "127.0.0.1:17890";

  // The bundled demo sites on 127.0.0.1, one port per site from portBase on.
  static Settings demoDefaults(int portBase = kDemoPortBase);
  static constexpr int kDemoPortBase = 17810;
};

// Port offsets of the demo sites, shared with corvaly-demo-sites.
enum class DemoSite : int {
  Home = 0,
  RemainingTicket = 1,
  Timetable = 2,
  Resale58 = 3,
  Huoche = 4,
  Huochepiao = 5,
  Update = 6
};

class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const std::string& message, std::optional<SettingFault> fault = std::nullopt)
      : std::runtime_error(message), fault(fault) {}
  // The value refused, when the message is about one key's value.
  std::optional<SettingFault> fault;
};

// --config FILE, else $CORVALY_CONFIG, else $XDG_CONFIG_HOME/corvaly/corvaly.ini
// (when it exists), else the demo defaults. A file that is named but missing,
// unreadable or malformed throws SettingsError naming the file (and key).
Settings loadSettings(const std::optional<QString>& configFile);

// $XDG_CONFIG_HOME/corvaly/corvaly.ini, whether it exists or not; empty
// when there is no configuration folder.
QString userSettingsFile();
// $XDG_DATA_HOME/corvaly/history.sqlite (~/.local/share/...).
QString defaultHistoryFile();

// Reads one INI file over the defaults; throws SettingsError. keys are the
// ones it accepts at the top of the file.
Settings readSettingsFile(const QString& path, std::span<const SettingsKey> keys = settingsKeys());

}  // namespace corvaly
