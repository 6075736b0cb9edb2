// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/setting_effects.h"

#include <algorithm>

namespace corvaly {

// Finds when a changed key takes effect by reading the settings table, and sorts the changed keys
// by that. Keys that apply at once land in neither list.
SettingApplies settingApplies(std::string_view key) {
  const auto keys = settingsKeys();
  const auto found = std::find_if(keys.begin(), keys.end(), [&](const SettingsKey& k) { return k.name == key; });
  return found == keys.end() ? SettingApplies::Now : found->applies;
}

SettingsApplied settingsAppliedBetween(const Settings& inEffect, const Settings& startedWith,
                                       const Settings& next) {
  SettingsApplied applied;
  // A key differs when the file would write it otherwise.
  for (const SettingsKey& k : settingsKeys()) {
    if (k.applies == SettingApplies::ForNewWatches && k.valueIn(inEffect) != k.valueIn(next))
      applied.forNewWatches.push_back(k.name);
    // Measured from the start, not from the last change: a value started at 5, set to 8 and then
    // back to 5 is no longer listed.
    if (k.applies == SettingApplies::AtNextStart && k.valueIn(startedWith) != k.valueIn(next))
      applied.atNextStart.push_back(k.name);
  }
  return applied;
}

}  // namespace corvaly
