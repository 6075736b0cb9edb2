// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a changed setting means in a running program, as the settings table
// says each key applies: at once, for the watches started from then on (a
// running watch keeps what it started with), or at the next start (what is
// set up once: the pace, the quiet hours, the history, the update check).

#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/settings_key.h"

namespace corvaly {

// The table's word for `key`; a key of the settings file that is not in
// the table (an alert channel's) applies at once.
SettingApplies settingApplies(std::string_view key);

// The keys that changed and do not apply at once, as their names.
struct SettingsApplied {
  std::vector<std::string_view> forNewWatches;  // changed from what is in effect
  std::vector<std::string_view> atNextStart;    // different from what the program started with
};

SettingsApplied settingsAppliedBetween(const Settings& inEffect, const Settings& startedWith,
                                       const Settings& next);

}  // namespace corvaly
