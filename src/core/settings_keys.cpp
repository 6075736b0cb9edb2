// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/settings.h"
#include "core/settings_key.h"

namespace corvaly {

namespace {

using F = SettingForm;
using Applies = SettingApplies;

// Reads one std::string field of Settings as the text the file would hold. The field is a template
// argument, not a function argument, so that each use, such as textOf<&Settings::homePage>, is a
// plain function of its own whose address fits SettingsKey::valueIn; a lambda that captured the
// field would not convert to that pointer.
template <std::string Settings::*field>
QString textOf(const Settings& s) {
  // fromStdString decodes UTF-8, the reverse of toUtf8 in storeText, so a text stored and then
  // read comes out unchanged.
  return QString::fromStdString(s.*field);
}
// The counterpart of textOf for SettingsKey::store. It takes the value as it stands, without
// trimming it or checking a host or an address: store is handed only a value that passed the check
// of the row's form. An empty value makes the field empty.
template <std::string Settings::*field>
void storeText(Settings& s, const QString& value) {
  // Named so that the bytes live until the copy is made; constData points into this array.
  const QByteArray bytes = value.toUtf8();
  // The length is passed too, so the copy does not end at a zero byte. It counts bytes, not
  // characters: 余票 is two characters and six bytes. QByteArray's size is signed, hence the cast.
  s.*field = std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
// The same pattern for the long fields of FetchLimits, which sits inside Settings as fetchLimits.
// Only a pointer to a long member fits the template; the proxy, a text in the same struct,
// therefore has lambdas of its own in its row.
template <long FetchLimits::*field>
QString limitOf(const Settings& s) {
  // Plain decimal digits, whatever the locale and with no grouping, so that toInt can read the
  // result back: 1500 gives "1500", not "1,500".
  return QString::number(s.fetchLimits.*field);
}
// Expects a whole number already found to be no less than the row's least. The function does not
// know that bound, which stands in the row, so it cannot enforce it.
template <long FetchLimits::*field>
void storeLimit(Settings& s, const QString& value) {
  // toInt gives 0 for a text that is no number or is outside the range of int, such as 3000000000,
  // so the check has to turn these away first. The int widens to the field's long without loss.
  s.fetchLimits.*field = value.toInt();
}
// For the int fields that stand in Settings itself: watchIntervalSeconds, maxRequestsPerMinute and
// historyDays. limitOf cannot serve them, since a pointer to member carries both the struct and
// the field's type, and here both differ.
template <int Settings::*field>
QString numberOf(const Settings& s) {
  return QString::number(s.*field);
}
// Stores the bare number and converts no units: 60 means 60 seconds in watchIntervalSeconds and 60
// days in historyDays, as the unit of each row says.
template <int Settings::*field>
void storeNumber(Settings& s, const QString& value) {
  // As in storeLimit, a text that toInt cannot read would end up as 0 and raise no error.
  s.*field = value.toInt();
}

const SettingsGroup kSites{"网站地址", "网站",
                           "Sites (host name or IP address, optionally :port; no http://)"};
// "From 1 up" in the heading rests on the rows of this group leaving least at its default of 1. A
// row with another least would need the heading changed as well.
const SettingsGroup kLimits{"抓取限制", "抓取", "Limits of every fetch (whole numbers from 1 up)"};
// Names the same page as kPace, so a page renamed here has to be renamed there too. In this group
// watchIntervalSeconds takes its least from Settings::kLeastWatchIntervalSeconds, while the 15 in
// its about and exampleNote is typed by hand and must follow a change of that constant.
const SettingsGroup kAlerts{"有票提醒", "有票提醒与访问频率", "Seat watch and alerts"};
// askBeforeQuit stands in this group although it paces nothing. Its null label keeps it out of 设置,
// and its example note opens with '\n', so that a blank line sets it apart from quietHours above
// it.
const SettingsGroup kPace{"访问频率", "有票提醒与访问频率", "Pace of automatic fetching"};
// Both rows of this group are AtNextStart: a running program does not take up a new file name or a
// new number of days.
const SettingsGroup kHistory{"历史记录", "历史记录", "History"};
// A box of its own on the page that kLimits uses. Its proxy is kept in fetchLimits beside those
// limits and, like them, does not reach a seat watch already running. It is the one row marked
// secret, since the address may carry a password.
const SettingsGroup kNetwork{"网络", "抓取", "Network"};
// The one row of this group, serveAddress, has a null label, so the page named here gets no field
// from it; what a user sees of the group is its heading in the example file.
const SettingsGroup kServer{"网页服务", "抓取", "Web page of corvaly-cli serve"};

// The help and the example file follow the order of the rows. lowSpeedSeconds has no exampleNote
// because the note of lowSpeedBytesPerSecond covers both, so these two must stay together in this
// order. Within a row the designated initializers have to follow the order of SettingsKey's
// members. Members left out take their defaults: timetableHost, for one, applies Now. A row that
// leaves out valueIn or store still compiles and holds a null pointer there.
const SettingsKey kKeys[] = {
    {.name = "remainingTicketHost",
     .form = F::Host,
     .group = &kSites,
     .label = "余票网站",
     .about = "host of the remaining-ticket site",
     .valueIn = textOf<&Settings::remainingTicketHost>,
     .store = storeText<&Settings::remainingTicketHost>,
     .applies = Applies::ForNewWatches,
     .exampleNote = "remaining-ticket site (余票)"},
    {.name = "timetableHost",
     .form = F::Host,
     .group = &kSites,
     .label = "时刻表网站",
     .about = "host of the timetable site",
     .valueIn = textOf<&Settings::timetableHost>,
     .store = storeText<&Settings::timetableHost>,
     .exampleNote = "timetable site (时刻表)"},
    {.name = "resaleHost58",
     .form = F::Host,
     .group = &kSites,
     .label = "转让网站一",
     .about = "host the first resale board's listing addresses are built on",
     .valueIn = textOf<&Settings::resaleHost58>,
     .store = storeText<&Settings::resaleHost58>,
     .exampleNote = "first resale board: the host its listing addresses are built on"},
    {.name = "resaleLinkHost58",
     .form = F::Host,
     .group = &kSites,
     .label = "转让网站一（页面主机名）",
     .about = "host name the first resale board's pages are asked for under",
     .valueIn = textOf<&Settings::resaleLinkHost58>,
     .store = storeText<&Settings::resaleLinkHost58>,
     .exampleNote = "first resale board: the host name its pages are asked for under"},
    {.name = "resaleHostHuoche",
     .form = F::Host,
     .group = &kSites,
     .label = "转让网站二",
     .about = "host of the second resale board",
     .valueIn = textOf<&Settings::resaleHostHuoche>,
     .store = storeText<&Settings::resaleHostHuoche>,
     .exampleNote = "second resale board"},
    {.name = "resaleHostHuochepiao",
     .form = F::Host,
     .group = &kSites,
     .label = "转让网站三",
     .about = "host of the third resale board",
     .valueIn = textOf<&Settings::resaleHostHuochepiao>,
     .store = storeText<&Settings::resaleHostHuochepiao>,
     .exampleNote = "third resale board"},
    {.name = "fallbackAddress",
     .form = F::WebAddress,
     .group = &kSites,
     .label = "转让网站备用页面",
     .about = "page (a full address) a resale board fetches when no train and no pair of stations is given",
     .valueIn = textOf<&Settings::fallbackAddress>,
     .store = storeText<&Settings::fallbackAddress>,
     .exampleNote = "page fetched by a resale board when no train and no pair of stations is given\n"
                    "(a full address)"},
    {.name = "updateHost",
     .form = F::Host,
     .group = &kSites,
     .label = "更新服务器",
     .about = "host of the update server, asked once at start for a newer release",
     .valueIn = textOf<&Settings::updateHost>,
     .store = storeText<&Settings::updateHost>,
     .applies = Applies::AtNextStart,
     .exampleNote = "update server, asked once at start for a newer release"},
    {.name = "homePage",
     .form = F::WebAddress,
     .group = &kSites,
     .label = "官方网站",
     .about = "home page (a full address) opened from the tray menu",
     .valueIn = textOf<&Settings::homePage>,
     .store = storeText<&Settings::homePage>,
     .exampleNote = "home page opened from the tray menu (a full address)"},
    // 0 would tell libcurl "no limit", which is what these keys exist to prevent.
    {.name = "connectTimeoutSeconds",
     .form = F::WholeNumber,
     .group = &kLimits,
     .label = "连接超时（秒）",
     .about = "a connection not made within this many seconds fails (default 15)",
     .valueIn = limitOf<&FetchLimits::connectTimeoutSeconds>,
     .store = storeLimit<&FetchLimits::connectTimeoutSeconds>,
     .applies = Applies::ForNewWatches,
     .exampleNote = "a connection not made within this many seconds fails"},
    {.name = "lowSpeedBytesPerSecond",
     .form = F::WholeNumber,
     .group = &kLimits,
     .label = "最低速度（字节/秒）",
     .about =
         "a transfer averaging under this many bytes per second over lowSpeedSeconds fails (default 100)",
     .valueIn = limitOf<&FetchLimits::lowSpeedBytesPerSecond>,
     .store = storeLimit<&FetchLimits::lowSpeedBytesPerSecond>,
     .applies = Applies::ForNewWatches,
     .exampleNote = "a transfer averaging under lowSpeedBytesPerSecond bytes per second over\n"
                    "lowSpeedSeconds seconds fails"},
    {.name = "lowSpeedSeconds",
     .form = F::WholeNumber,
     .group = &kLimits,
     .label = "低速持续（秒）",
     .about = "the span lowSpeedBytesPerSecond is measured over, in seconds (default 30)",
     .valueIn = limitOf<&FetchLimits::lowSpeedSeconds>,
     .store = storeLimit<&FetchLimits::lowSpeedSeconds>,
     .applies = Applies::ForNewWatches},
    {.name = "pageTimeoutSeconds",
     .form = F::WholeNumber,
     .group = &kLimits,
     .label = "页面超时（秒）",
     .about = "a page not complete this many seconds after its request fails (default 60)",
     .valueIn = limitOf<&FetchLimits::pageTimeoutSeconds>,
     .store = storeLimit<&FetchLimits::pageTimeoutSeconds>,
     .applies = Applies::ForNewWatches,
     .exampleNote = "a page not complete this many seconds after its request fails"},
    {.name = "watchIntervalSeconds",
     .form = F::WholeNumber,
     .group = &kAlerts,
     .label = "查询间隔（秒）",
     .about = "seconds between two passes of a seat watch, at least 15 (default 60; varied by a fifth either "
              "way, doubled after each failed pass up to 10 minutes)",
     .valueIn = numberOf<&Settings::watchIntervalSeconds>,
     .store = storeNumber<&Settings::watchIntervalSeconds>,
     .least = Settings::kLeastWatchIntervalSeconds,
     .unit = SettingUnit::Seconds,
     .applies = Applies::ForNewWatches,
     .exampleNote = "seconds between two passes of a seat watch (at least 15; varied by a fifth\n"
                    "either way, doubled after each failed pass up to 10 minutes)"},
    {.name = "alertCommand",
     .form = F::CommandLine,
     .group = &kAlerts,
     .label = "提醒命令",
     .about =
         "program and its arguments, separated by blanks (no shell), run for each alert with the alert as "
         "one JSON object on its standard input (default none)",
     .valueIn = textOf<&Settings::alertCommand>,
     .store = storeText<&Settings::alertCommand>,
     .exampleNote = "program and its arguments, separated by blanks (no quoting, no shell), run\n"
                    "for each alert with the alert as one JSON object on its standard input;\n"
                    "unset: no command. Example:",
     .exampleValue = "/home/me/bin/corvaly-alert --to phone",
     .unsetWhenEmpty = true},
    {.name = "ringCommand",
     .form = F::CommandLine,
     .group = &kAlerts,
     .label = "响铃命令",
     .about = "program and its arguments, separated by blanks (no shell), played again and again while a "
              "ringing watch's notice waits (default canberra-gtk-play --id=alarm-clock-elapsed; the desktop "
              "bell when it cannot be run)",
     .valueIn = textOf<&Settings::ringCommand>,
     .store = storeText<&Settings::ringCommand>,
     .exampleNote = "program and its arguments that play a ringing watch's sound once (a watch\n"
                    "rings when its 响铃提醒 is on); it is run again every few seconds until\n"
                    "the notice is acknowledged. Unset: the desktop's sound theme.",
     .exampleValue = Settings::kDefaultRingCommand,
     .unsetWhenEmpty = true},
    // The scheduler and the history are set up once, at start.
    {.name = "maxRequestsPerMinute",
     .form = F::WholeNumber,
     .group = &kPace,
     .label = "每个网站每分钟最多请求",
     .about = "automatic requests (watch and resale collection passes) per site and minute, spread evenly "
              "(default 20)",
     .valueIn = numberOf<&Settings::maxRequestsPerMinute>,
     .store = storeNumber<&Settings::maxRequestsPerMinute>,
     .applies = Applies::AtNextStart,
     .exampleNote = "at most this many automatic requests (seat watch passes, resale collection\n"
                    "passes; each page of a query counts) per site and minute, spread evenly. A\n"
                    "query you start goes at once and counts too. A site that refuses (status\n"
                    "403, 429 or 503, or three failed connections in a row) gets no automatic\n"
                    "request for 1 minute, doubled after each further refusal up to 30 minutes,\n"
                    "back to normal after a page comes."},
    {.name = "quietHours",
     .form = F::TimeSpan,
     .group = &kPace,
     .label = "静默时段（如 23:00-06:00）",
     .about = "HH:MM-HH:MM, may pass midnight: no automatic fetch in this daily window; queries you start "
              "still go (default none)",
     .valueIn = [](const Settings& s) { return s.quietHours ? s.quietHours->text() : QString(); },
     .store = [](Settings& s, const QString& value) { s.quietHours = QuietHours::read(value); },
     .applies = Applies::AtNextStart,
     .exampleNote = "no automatic fetch in this daily window (HH:MM-HH:MM, may pass midnight);\n"
                    "queries you start still go. Unset: none. Example:",
     .exampleValue = "23:00-06:00",
     .unsetWhenEmpty = true},
    {.name = "askBeforeQuit",
     .form = F::TrueOrFalse,
     .group = &kPace,
     .label = nullptr,
     .about = "true or false: whether closing the window asks first while watches or a collection run "
              "(default true)",
     .valueIn =
         [](const Settings& s) { return s.askBeforeQuit ? QStringLiteral("true") : QStringLiteral("false"); },
     .store = [](Settings& s,
                 const QString& value) { s.askBeforeQuit = value.toLower() == QLatin1String("true"); },
     .exampleNote = "\n"
                    "whether closing the window asks first while seat watches or a resale\n"
                    "collection run (true or false; default true)",
     .exampleValue = "false"},
    {.name = "historyFile",
     .form = F::FileName,
     .group = &kHistory,
     .label = "历史记录文件（留空不记录）",
     .about = "the history file (SQLite) of seat counts, resale posts and alerts; empty keeps none (default "
              "$XDG_DATA_HOME/corvaly/history.sqlite)",
     .valueIn = [](const Settings& s) { return s.historyFile; },
     // Empty turns the history off; a relative name is taken from the settings file's folder.
     .store =
         [](Settings& s, const QString& value) {
           // s.file must be set before this runs, since it supplies the folder: with s.file at
           // /home/me/conf/settings, the value h.sqlite becomes /home/me/conf/h.sqlite. An
           // absolute value is kept as it is. The empty value needs its own branch, because
           // absoluteFilePath would turn it into the path of the folder itself. valueIn later
           // gives the full path, not the relative name that was typed.
           s.historyFile =
               value.isEmpty() ? QString() : QFileInfo(s.file).absoluteDir().absoluteFilePath(value);
         },
     .applies = Applies::AtNextStart,
     .exampleNote = "the file (SQLite) that keeps the seat counts of every remaining-ticket\n"
                    "result, the resale posts collected and the alerts; empty keeps none.\n"
                    "Default: $XDG_DATA_HOME/corvaly/history.sqlite",
     .exampleValue = ""},
    {.name = "historyDays",
     .form = F::WholeNumber,
     .group = &kHistory,
     .label = "历史记录保留天数",
     .about = "days a row of the history is kept (default 60)",
     .valueIn = numberOf<&Settings::historyDays>,
     .store = storeNumber<&Settings::historyDays>,
     .unit = SettingUnit::Days,
     .applies = Applies::AtNextStart,
     .exampleNote = "days a row of the history is kept (default 60)"},
    {.name = "proxy",
     .form = F::Proxy,
     .group = &kNetwork,
     .label = "代理",
     .about = "http://, https://, socks5:// or socks5h:// proxy with host and port for every fetch (default: "
              "the http_proxy, https_proxy, all_proxy and no_proxy environment variables)",
     .valueIn = [](const Settings& s) { return QString::fromStdString(s.fetchLimits.proxy); },
     .store = [](Settings& s, const QString& value) { s.fetchLimits.proxy = value.toStdString(); },
     .applies = Applies::ForNewWatches,
     .exampleNote = "proxy for every fetch: http://, https://, socks5:// or socks5h:// with host\n"
                    "and port; unset: the http_proxy, https_proxy, all_proxy and no_proxy\n"
                    "environment variables apply. Example:",
     .exampleValue = "socks5h://127.0.0.1:1080",
     .secret = true,
     .unsetWhenEmpty = true},
    // Set in the file only: the desktop program does not serve the page.
    {.name = "serveAddress",
     .form = F::Host,
     .group = &kServer,
     .label = nullptr,
     .about = "host:port (or [IPv6]:port) that corvaly-cli serve listens on (default 127.0.0.1:17890); an "
              "address other machines reach needs a password or token (serve --set-password, --new-token)",
     .valueIn = textOf<&Settings::serveAddress>,
     .store = storeText<&Settings::serveAddress>,
     .applies = Applies::AtNextStart,
     .exampleNote = "where corvaly-cli serve listens (host:port or [IPv6]:port). Only this machine\n"
                    "reaches 127.0.0.1; another address needs a login first: corvaly-cli serve\n"
                    "--set-password or --new-token"},
};

}  // namespace

// The span only refers to kKeys, which has static storage, so it and pointers to its rows stay
// valid while the program runs. Its length comes from the array, so a new row needs no count
// changed.
std::span<const SettingsKey> settingsKeys() { return kKeys; }

// Searches the keys it is given, not always the full table, so a caller with a shorter list gets
// null for a key outside it.
const SettingsKey* settingsKeyNamed(std::span<const SettingsKey> keys, const QString& name) {
  // The comparison is exact and minds case: "proxy" is found, "Proxy" is not. If two rows had the
  // same name, the first would win and the second could not be reached.
  const auto found = std::find_if(keys.begin(), keys.end(),
                                  [&](const SettingsKey& key) { return name == QLatin1String(key.name); });
  // An empty span has begin equal to end and so gives null too. The pointer leads into the array
  // behind the span, not into a copy, and is good for as long as that array lives.
  return found == keys.end() ? nullptr : &*found;
}

}  // namespace corvaly
