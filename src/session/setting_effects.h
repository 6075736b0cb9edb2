// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a changed setting takes effect in a running program: at once, for
// the watches started from then on (a running watch keeps what it started
// with), or at the next start (what is set up once: the pace, the quiet
// hours, the history, the update check). The one place that knows it.

#include <string_view>
#include <vector>

#include "core/settings.h"

namespace corvaly {

enum class SettingEffect { AtOnce, ForNewWatches, AtNextStart };

// A key of the settings file that is not one of these applies at once.
SettingEffect settingEffect(std::string_view key);

// The keys that changed and do not apply at once, as their names.
struct SettingsApplied {
  std::vector<std::string_view> forNewWatches;  // changed from what is in effect
  std::vector<std::string_view> atNextStart;    // different from what the program started with
};

SettingsApplied settingsAppliedBetween(const Settings& inEffect, const Settings& startedWith,
                                       const Settings& next);

}  // namespace corvaly
