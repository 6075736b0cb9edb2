// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_fields.h"

namespace corvaly {

namespace {

using Takes = SettingTakesEffect;

// The check for settings that take free text, such as the commands and the history file. An empty
// result means "fine", so no value is refused, not even an empty one.
std::string anyText(const QString&) { return {}; }

// SettingsField::valueIn is a plain function pointer and cannot carry which member to read. Naming
// the member as a template argument makes a separate function for each setting, which fits the
// pointer.
template <std::string Settings::*field>
QString textOf(const Settings& s) {
  return QString::fromStdString(s.*field);
}

// The same for the numbers nested in Settings::fetchLimits. Only members of type long fit; the
// proxy, a string in the same struct, has a lambda of its own in the table.
template <long FetchLimits::*field>
QString limitOf(const Settings& s) {
  return QString::number(s.fetchLimits.*field);
}

// Headings that the rows below share. Rows of one group stand next to each other in the table;
// keep a new row beside its group.
const char* const kSites = "网站地址";
const char* const kLimits = "抓取限制";
const char* const kNetwork = "网络";
const char* const kAlerts = "有票提醒";
const char* const kPace = "访问频率";
const char* const kHistory = "历史记录";

// The values are positional, in the order of SettingsField's members. The last three are
// unsetWhenEmpty, secret and takesEffect, so a row that needs only takesEffect must still spell
// out both flags before it. A row that stops after valueIn, like timetableHost, gets false, false
// and Now; proxy, with true, true, loses its key when emptied and is shown masked. The lambdas
// must stay without captures, or they no longer convert to function pointers.
const std::vector<SettingsField> kFields = {
    {"remainingTicketHost", kSites, "余票网站", hostValueProblem, textOf<&Settings::remainingTicketHost>, false,
     false, Takes::ForNewWatches},
    {"timetableHost", kSites, "时刻表网站", hostValueProblem, textOf<&Settings::timetableHost>},
    {"resaleHost58", kSites, "转让网站一", hostValueProblem, textOf<&Settings::resaleHost58>},
    {"resaleLinkHost58", kSites, "转让网站一（页面主机名）", hostValueProblem,
     textOf<&Settings::resaleLinkHost58>},
    {"resaleHostHuoche", kSites, "转让网站二", hostValueProblem, textOf<&Settings::resaleHostHuoche>},
    {"resaleHostHuochepiao", kSites, "转让网站三", hostValueProblem, textOf<&Settings::resaleHostHuochepiao>},
    {"fallbackAddress", kSites, "转让网站备用页面", webAddressValueProblem, textOf<&Settings::fallbackAddress>},
    {"updateHost", kSites, "更新服务器", hostValueProblem, textOf<&Settings::updateHost>, false, false,
     Takes::AtNextStart},
    {"homePage", kSites, "官方网站", webAddressValueProblem, textOf<&Settings::homePage>},
    {"connectTimeoutSeconds", kLimits, "连接超时（秒）", fetchLimitValueProblem,
     limitOf<&FetchLimits::connectTimeoutSeconds>, false, false, Takes::ForNewWatches},
    {"lowSpeedBytesPerSecond", kLimits, "最低速度（字节/秒）", fetchLimitValueProblem,
     limitOf<&FetchLimits::lowSpeedBytesPerSecond>, false, false, Takes::ForNewWatches},
    {"lowSpeedSeconds", kLimits, "低速持续（秒）", fetchLimitValueProblem, limitOf<&FetchLimits::lowSpeedSeconds>,
     false, false, Takes::ForNewWatches},
    {"pageTimeoutSeconds", kLimits, "页面超时（秒）", fetchLimitValueProblem,
     limitOf<&FetchLimits::pageTimeoutSeconds>, false, false, Takes::ForNewWatches},
    {"proxy", kNetwork, "代理", proxyProblem, [](const Settings& s) { return QString::fromStdString(s.fetchLimits.proxy); },
     true, true, Takes::ForNewWatches},
    {"watchIntervalSeconds", kAlerts, "查询间隔（秒）", watchIntervalValueProblem,
     [](const Settings& s) { return QString::number(s.watchIntervalSeconds); }, false, false,
     Takes::ForNewWatches},
    {"alertCommand", kAlerts, "提醒命令", anyText, textOf<&Settings::alertCommand>, true},
    {"ringCommand", kAlerts, "响铃命令", anyText, textOf<&Settings::ringCommand>, true},
    // The scheduler and the history are set up once, at start.
    {"maxRequestsPerMinute", kPace, "每个网站每分钟最多请求", requestBudgetValueProblem,
     [](const Settings& s) { return QString::number(s.maxRequestsPerMinute); }, false, false, Takes::AtNextStart},
    {"quietHours", kPace, "静默时段（如 23:00-06:00）", quietHoursValueProblem,
     [](const Settings& s) { return s.quietHours ? s.quietHours->text() : QString(); }, true, false,
     Takes::AtNextStart},
    {"historyFile", kHistory, "历史记录文件（留空不记录）", anyText,
     [](const Settings& s) { return s.historyFile; }, false, false, Takes::AtNextStart},
    {"historyDays", kHistory, "历史记录保留天数", historyDaysValueProblem,
     [](const Settings& s) { return QString::number(s.historyDays); }, false, false, Takes::AtNextStart},
};

}  // namespace

// The reference stays good for the whole run. The table is filled during static initialization, so
// a static object in another source file must not call this from its constructor: the table may
// still be empty then.
const std::vector<SettingsField>& settingsFields() { return kFields; }

}  // namespace corvaly
