// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/setting_effects.h"

#include <algorithm>
#include <array>

namespace corvaly {

namespace {

struct KeyEffect {
  std::string_view key;
  SettingEffect effect;
  bool (*differs)(const Settings& a, const Settings& b);
};

template <auto member>
bool differ(const Settings& a, const Settings& b) {
  return a.*member != b.*member;
}

template <auto member>
bool limitsDiffer(const Settings& a, const Settings& b) {
  return a.fetchLimits.*member != b.fetchLimits.*member;
}

bool quietHoursDiffer(const Settings& a, const Settings& b) {
  const auto text = [](const Settings& s) { return s.quietHours ? s.quietHours->text() : QString(); };
  return text(a) != text(b);
}

// Every key that waits: the watches take the site and the limits when they
// start; the scheduler, the history and the update check are set up at start.
constexpr std::array<KeyEffect, 12> kWaiting{{
    {"remainingTicketHost", SettingEffect::ForNewWatches, differ<&Settings::remainingTicketHost>},
    {"connectTimeoutSeconds", SettingEffect::ForNewWatches,
     limitsDiffer<&FetchLimits::connectTimeoutSeconds>},
    {"lowSpeedBytesPerSecond", SettingEffect::ForNewWatches,
     limitsDiffer<&FetchLimits::lowSpeedBytesPerSecond>},
    {"lowSpeedSeconds", SettingEffect::ForNewWatches, limitsDiffer<&FetchLimits::lowSpeedSeconds>},
    {"pageTimeoutSeconds", SettingEffect::ForNewWatches, limitsDiffer<&FetchLimits::pageTimeoutSeconds>},
    {"proxy", SettingEffect::ForNewWatches, limitsDiffer<&FetchLimits::proxy>},
    {"watchIntervalSeconds", SettingEffect::ForNewWatches, differ<&Settings::watchIntervalSeconds>},
    {"updateHost", SettingEffect::AtNextStart, differ<&Settings::updateHost>},
    {"maxRequestsPerMinute", SettingEffect::AtNextStart, differ<&Settings::maxRequestsPerMinute>},
    {"quietHours", SettingEffect::AtNextStart, quietHoursDiffer},
    {"historyFile", SettingEffect::AtNextStart, differ<&Settings::historyFile>},
    {"historyDays", SettingEffect::AtNextStart, differ<&Settings::historyDays>},
}};

}  // namespace

SettingEffect settingEffect(std::string_view key) {
  const auto* found =
      std::find_if(kWaiting.begin(), kWaiting.end(), [&](const KeyEffect& k) { return k.key == key; });
  return found == kWaiting.end() ? SettingEffect::AtOnce : found->effect;
}

SettingsApplied settingsAppliedBetween(const Settings& inEffect, const Settings& startedWith,
                                       const Settings& next) {
  SettingsApplied applied;
  for (const KeyEffect& k : kWaiting) {
    if (k.effect == SettingEffect::ForNewWatches && k.differs(inEffect, next))
      applied.forNewWatches.push_back(k.key);
    if (k.effect == SettingEffect::AtNextStart && k.differs(startedWith, next))
      applied.atNextStart.push_back(k.key);
  }
  return applied;
}

}  // namespace corvaly
